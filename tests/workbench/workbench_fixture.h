// A fresh workbench and tables state over a temporary folder that holds XXX/data/ and TRR/.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sampling/sampling_fixture.h"
#include "tables/tables_state.h"
#include "workbench/workbench.h"
#include "workbench/workbench_files.h"

namespace gowb::test {

class WorkbenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "XXX" / "data");
    std::filesystem::create_directories(dir.path() / "TRR");
    ws.folder = dir.path();
    ts->folder = dir.path();
  }

  // Sets nra rows of `cols` columns from row strings of digits, column 0 first ("1011").
  void setTable(const std::vector<std::string>& rows) {
    ts->nra = int(rows.size());
    ts->nCol = rows.empty() ? 1 : int(rows[0].size());
    for (int r = 0; r < int(rows.size()); ++r)
      for (int c = 0; c < int(rows[r].size()); ++c) ts->table.setCell(r, c, rows[r][c] == '1');
  }

  // Row r, columns 0 .. nCol − 1, as digits.
  std::string row(int r) const {
    std::string s;
    for (int c = 0; c < ts->nCol; ++c) s += ts->table.cell(r, c) ? '1' : '0';
    return s;
  }

  TempFolder dir;
  WorkbenchState ws;
  std::unique_ptr<TablesState> ts = std::make_unique<TablesState>();
};

}  // namespace gowb::test
