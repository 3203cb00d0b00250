#include "common/test_hooks.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace gowb {

namespace {

// One variable's point: its name and the time it is reached at (1 when "#N" is not given).
struct HookPoint {
  std::string name;
  long when = 1;
  long reached = 0;
  bool parse(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return false;
    name = value;
    if (const auto hash = name.find('#'); hash != std::string::npos) {
      when = std::strtol(name.c_str() + hash + 1, nullptr, 10);
      name.resize(hash);
    }
    return when >= 1;
  }
};

struct Hooks {
  HookPoint kill, pause;
  bool killSet = false, pauseSet = false;
  std::mutex m;
  Hooks() {
    killSet = kill.parse("GOWB_TEST_KILL_AT");
    pauseSet = pause.parse("GOWB_TEST_PAUSE_AT");
  }
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

}  // namespace

void testHookPoint(const char* name) {
  Hooks& h = hooks();
  if (!h.killSet && !h.pauseSet) return;  // the ordinary case: one test of two flags
  bool pause = false;
  {
    std::lock_guard lock(h.m);
    if (h.killSet && h.kill.name == name && ++h.kill.reached == h.kill.when) {
      ::kill(::getpid(), SIGKILL);
      std::this_thread::sleep_for(std::chrono::seconds(60));  // the signal is on its way
    }
    pause = h.pauseSet && h.pause.name == name && ++h.pause.reached == h.pause.when;
  }
  if (pause) std::this_thread::sleep_for(std::chrono::seconds(60));
}

}  // namespace gowb
