// What the targets of the tables' files share: one tables state for the whole run (as the program
// has one; it is big), put back before each input to what a fresh one holds where the readers and
// commands write, and a small table of sample rows to save as the valid example of the files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tables/tables_state.h"

namespace gowb::fuzz {

// The run's tables state with `folder` and the values a fresh state has in the fields the targets
// use; nothing it does writes the model file (isZap off).
TablesState& freshTables(const std::filesystem::path& folder);

// Rows 0 .. 5 of 17 columns (class byte and 16 bits) with both classes.
void fillSmallTable(TablesState& s);

}  // namespace gowb::fuzz
