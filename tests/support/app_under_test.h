// The program's windows over a fresh state, answered by the scripted dialog seam, for window
// tests. A test class derives from it, calls start() in init() and stop() in cleanup().
#pragma once

#include <functional>
#include <memory>

#include "app/application.h"
#include "toolkit/ui_seam.h"

namespace gowb::test {

struct AppUnderTest {
  std::unique_ptr<tk::ScriptedUi> seam;
  std::unique_ptr<ProgramState> state;
  Windows windows;

  // `configure` adjusts the fresh state before the windows are built on it.
  void start(const std::function<void(ProgramState&)>& configure = {}) {
    seam = std::make_unique<tk::ScriptedUi>();
    state = std::make_unique<ProgramState>();
    if (configure) configure(*state);
    windows = createWindows(*state, *seam);
  }

  void stop() {
    windows = {};
    state.reset();
    seam.reset();
  }
};

}  // namespace gowb::test
