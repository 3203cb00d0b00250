// "Read go4go" (the compact one-line SGF form, the window's reader) and the collection's reader B
// over the same bytes as BB/001/pp/00.sgf (at most 130 moves, read by path from a private
// folder); the move list is replayed and written back by "Write SGF" to the same lines.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "move_list_checks.h"
#include "sampling/collection.h"
#include "sampling/sampling_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gowb;
  static const fuzz::FuzzFolder folder("compact_sgf");
  const std::string_view bytes = fuzz::inputText(data, size);

  const CompactSgfRead read = readCompactSgf(bytes);
  fuzz::require(!read.winner || *read.winner == 0 || *read.winner == 1, "a winner that is neither side");
  // One workbench for the run, as the program has one; each reader clears what it fills.
  static const auto wb = std::make_unique<BoardWorkbench>();
  prepareGameRead(*wb);
  storeCompactSgfRead(*wb, read);
  fuzz::replayAll(*wb);
  fuzz::checkOwnRoundTrip(read.lines);

  folder.clear();
  folder.write(numberedGamePath(1, 0), bytes);
  static const auto s = std::make_unique<SamplingState>();
  s->folder = folder.path();
  s->NumDir = 1;
  const CollectionRead numbered = readNumberedGame(*s, *wb);
  fuzz::require(numbered.opened, "the game file written was not read");
  fuzz::require(numbered.lines.size() <= std::size_t(NUMBERED_MAX_MOVES), "reader B read more than 130 moves");
  fuzz::replayAll(*wb);
  return 0;
}
