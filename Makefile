# make run   installs what is missing, builds, starts the program
# make test  installs what is missing, builds, runs every test
# make deb   the same build, then the Debian packages gowb_VERSION_ARCH.deb and gowb-distributed, checked
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)

.PHONY: setup build run test test-asan fuzz fuzz-build fuzz-smoke bench deb screenshots clean

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/gowb

# scripts/setup.sh has installed every tool the tests use (NumPy among them): GOWB_REQUIRE_TOOLS=1
# turns a test that would skip for a missing tool into a failure.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen GOWB_REQUIRE_TOOLS=1 ctest --output-on-failure -j $(JOBS)

# Core library and its tests under AddressSanitizer and UndefinedBehaviorSanitizer (no Qt needed).
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGOWB_CORE_ONLY=ON -DGOWB_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 GOWB_REQUIRE_TOOLS=1 \
	  ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets of fuzz/ with Clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (docs/fuzzing.md). `make fuzz` builds them; `make fuzz TARGET=NAME SECONDS=N` then runs one for
# N seconds (0 or none: until Ctrl-C). `make fuzz-smoke` runs every target over its seeds, then
# FUZZ_SECONDS (10) each.
fuzz-build:
	@scripts/setup.sh --fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DGOWB_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
ifdef TARGET
	scripts/fuzz.sh run $(FUZZ_BUILD) $(TARGET) $(or $(SECONDS),0)
endif

fuzz-smoke: fuzz-build
	scripts/fuzz.sh smoke $(FUZZ_BUILD) $(or $(FUZZ_SECONDS),10)

bench: build
	$(BUILD)/gowb-bench

# The packages of what `cmake --install` installs, into $(BUILD)/: gowb and gowb-distributed (the
# Dask driver); lintian and desktop-file-validate check them (their packages are installed for this
# target only).
deb: build
	@scripts/setup.sh --deb
	rm -f $(BUILD)/gowb_*.deb $(BUILD)/gowb-distributed_*.deb
	cd $(BUILD) && cpack -G DEB
	scripts/check-deb.sh $(BUILD)/gowb_*.deb $(BUILD)/gowb-distributed_*.deb

# The guide's screenshots (docs/guide/*.png), made afresh from the windows of this build.
screenshots: build
	scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
