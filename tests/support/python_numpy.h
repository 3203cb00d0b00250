// A python3 that imports NumPy, for the tests that read the program's files with NumPy.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_limited.h"

namespace gowb::test {

// The python3 on PATH when it imports numpy, else the system's; "" when neither does.
inline std::string pythonWithNumpy() {
  for (const std::string candidate : {"python3", "/usr/bin/python3"})
    if (systemWithLimit(candidate + " -c 'import numpy' >/dev/null 2>&1", 60) == 0) return candidate;
  return "";
}

// True when the run asks for every tool the tests need (GOWB_REQUIRE_TOOLS=1, as `make test` sets
// once scripts/setup.sh has installed them): a missing tool then fails its tests instead of
// skipping them, so that a broken setup is not taken for a pass.
inline bool toolsRequired() {
  const char* value = std::getenv("GOWB_REQUIRE_TOOLS");
  return value != nullptr && std::string(value) == "1";
}

}  // namespace gowb::test

// In a test body: skips the test, saying why, when `python` (from pythonWithNumpy) is "", or fails
// it when the run requires its tools.
#define GOWB_SKIP_WITHOUT_NUMPY(python)                                                                \
  do {                                                                                                  \
    if (!(python).empty()) break;                                                                       \
    if (::gowb::test::toolsRequired()) GTEST_FAIL() << "no python3 with numpy, and GOWB_REQUIRE_TOOLS=1"; \
    GTEST_SKIP() << "no python3 with numpy (scripts/setup.sh installs python3-numpy)";                  \
  } while (false)
