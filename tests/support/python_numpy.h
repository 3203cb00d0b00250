// A python3 that imports NumPy, for the tests that read the program's files with NumPy.
#pragma once

#include <cstdlib>
#include <string>

namespace gowb::test {

// The python3 on PATH when it imports numpy, else the system's; "" when neither does.
inline std::string pythonWithNumpy() {
  for (const std::string candidate : {"python3", "/usr/bin/python3"})
    if (std::system((candidate + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0) return candidate;
  return "";
}

}  // namespace gowb::test
