// "Read SGF": the own move-list files, rich text (RTF) or plain text, as the command reads them,
// then stored and replayed, and written back by "Write SGF" to the same lines.
#include <cstdint>
#include <memory>

#include "move_list_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gowb;
  const std::string_view bytes = fuzz::inputText(data, size);
  const OwnRead read = readOwnFormat(bytes);
  fuzz::require(read.richText == isRichText(bytes), "rich text taken for plain text or the other way");
  if (read.richText) fuzz::require(read.lines == readRtfLines(bytes), "Read SGF differs from the RTF reader");
  // One workbench for the run, as the program has one; each reader clears what it fills.
  static const auto wb = std::make_unique<BoardWorkbench>();
  const int length = storeOwnRead(*wb, read);
  fuzz::require(length >= 0 && wb->moves.moveCount == length / MOVE_RECORD_STRIDE, "moveCount is not the text's length / 7");
  fuzz::replayAll(*wb);
  fuzz::checkOwnRoundTrip(read.lines);
  return 0;
}
