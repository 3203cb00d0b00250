// The second window shown over a fresh state whose tables live in a temporary folder of their own,
// for the window tests of the tables: init() calls startTablesWindow(), cleanup() stopTablesWindow().
#pragma once

#include <memory>

#include "support/app_under_test.h"
#include "sampling/sampling_fixture.h"  // TempFolder

namespace gowb::test {

struct TablesWindowUnderTest : AppUnderTest {
  std::unique_ptr<TempFolder> folder;

  void startTablesWindow() {
    folder = std::make_unique<TempFolder>();
    start([this](ProgramState& s) { s.tables.folder = folder->path(); });
    windows.form2->show();
  }

  void stopTablesWindow() {
    stop();
    folder.reset();
  }
};

}  // namespace gowb::test
