// The game-tree stream reader over collections as they are published. The first byte of the input
// chooses the way in: an even byte writes the rest as a file and reads it as a source (an archive,
// a compressed file or plain SGF, told by its bytes, through libarchive); an odd byte b hands the
// rest to the stream in pieces of b bytes with a small game bound, so that windows, games over the
// bound and long text outside the trees are reached with small inputs.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/sgf_stream.h"
#include "fuzz_files.h"
#include "sampling/source_reader.h"

namespace {

using namespace gowb;

constexpr std::size_t SMALL_BOUND = 4096;
constexpr std::size_t SOURCE_BOUND = std::size_t{1} << 20;

// Reads every game of `in`; each game starts after the one before and inside what was read.
void readAll(ByteStream& in, std::size_t bound) {
  SgfGameStream stream(in, bound);
  SgfGame game;
  SgfError error;
  std::size_t last = 0;
  bool first = true;
  while (stream.next(game, error) == 1) {
    fuzz::require(game.offset < stream.bytesRead(), "a game starts past the bytes read");
    fuzz::require(first || game.offset > last, "games out of order");
    fuzz::require(!game.oversized || game.moves == 0, "an oversized game with moves");
    last = game.offset;
    first = false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::FuzzFolder folder("game_stream");
  if (size == 0) return 0;
  const std::string_view rest = fuzz::inputText(data + 1, size - 1);
  if (data[0] % 2 == 1) {
    StringByteStream in(rest, data[0]);
    readAll(in, SMALL_BOUND);
    return 0;
  }
  folder.clear();
  folder.write("source", rest);
  readSourceUnit((folder.path() / "source").string(), [](const std::string&, ByteStream& bytes) {
    readAll(bytes, SOURCE_BOUND);
    return true;
  });
  return 0;
}
