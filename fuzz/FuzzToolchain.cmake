# The compiler and flags of `make fuzz`: Clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer from Debian (clang-14, libclang-rt-14-dev; llvm-14 gives the
# symbolizer that turns the reports' addresses into lines). The core gets the fuzzer's coverage
# counters (fuzzer-no-link); each target links libFuzzer's main (fuzz/CMakeLists.txt).
include(CheckCXXSourceCompiles)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  gowb_missing("Clang (the fuzzers build with clang++-14, not ${CMAKE_CXX_COMPILER_ID})" clang-14)
  return()
endif()

set(GOWB_FUZZ_SANITIZERS address,undefined)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,${GOWB_FUZZ_SANITIZERS}")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,${GOWB_FUZZ_SANITIZERS}")
check_cxx_source_compiles("
  #include <cstddef>
  #include <cstdint>
  extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }"
  GOWB_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT GOWB_HAVE_LIBFUZZER)
  gowb_missing("libFuzzer and the sanitizer runtimes of Clang" libclang-rt-14-dev)
endif()
find_program(GOWB_LLVM_SYMBOLIZER NAMES llvm-symbolizer-14 llvm-symbolizer)
if(NOT GOWB_LLVM_SYMBOLIZER)
  gowb_missing("llvm-symbolizer (source lines in the fuzzers' reports)" llvm-14)
endif()

# Asserts stay on (no NDEBUG); -O1 as the sanitizers' documentation advises for fuzzing.
set(CMAKE_CXX_FLAGS_FUZZ "-O1 -g")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Fuzz)
endif()
add_compile_options(-fsanitize=fuzzer-no-link,${GOWB_FUZZ_SANITIZERS} -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${GOWB_FUZZ_SANITIZERS})
