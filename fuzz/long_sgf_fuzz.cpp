// "Read SGF (M)" (SGF with long property names, the window's reader with its 1 000-character words)
// and the collection's reader A over the same bytes as kelvardo/kelvardo000.sgf (40-character
// words, read by path from a private folder); the move list is replayed and written back by
// "Write SGF" to the same lines.
#include <cstdint>
#include <memory>

#include "fuzz_files.h"
#include "move_list_checks.h"
#include "sampling/collection.h"
#include "sampling/sampling_state.h"

namespace {

using namespace gowb;

void checkRead(const LongSgfRead& read, std::size_t wordBuffer) {
  fuzz::require(read.lines.size() <= std::size_t(LONG_SGF_MAX_WORDS), "more lines than words");
  for (const std::string& l : read.lines)
    fuzz::require(!l.empty() && l.size() <= 5 && (l[0] == 'B' || l[0] == 'W'), "a line that is no move record");
  fuzz::require(!read.resultComment || read.resultComment->size() <= 6, "a result longer than six characters");
  for (const auto& w : read.extraWords)
    fuzz::require(!w || w->size() < wordBuffer, "a comment word longer than the buffer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::FuzzFolder folder("long_sgf");
  const std::string_view bytes = fuzz::inputText(data, size);

  const LongSgfRead read = readLongSgf(bytes);
  checkRead(read, LONG_SGF_WORD_BUFFER);
  // One workbench for the run, as the program has one; each reader clears what it fills.
  static const auto wb = std::make_unique<BoardWorkbench>();
  prepareGameRead(*wb);
  storeLongSgfRead(*wb, read);
  fuzz::replayAll(*wb);
  fuzz::checkOwnRoundTrip(read.lines);

  folder.clear();
  folder.write(masterGamePath(0), bytes);
  static const auto s = std::make_unique<SamplingState>();
  s->folder = folder.path();
  const CollectionRead master = readMasterGame(*s, *wb);
  fuzz::require(master.opened, "the game file written was not read");
  fuzz::require(master.lines == readLongSgf(bytes, MASTER_WORD_BUFFER).lines, "reader A differs from its word reader");
  fuzz::replayAll(*wb);
  return 0;
}
