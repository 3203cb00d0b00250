// The SGF collection reader in every character set, and the conversion's play of each game it
// accepts. The first byte of the input chooses how the file starts (PREFIXES: as it stands, a
// byte-order mark, a CA naming one of the sets the reader knows or one it refuses); the rest of the
// input follows it. The two "widened" prefixes write a UTF-16 file whose units are the input's bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/sgf_charset.h"
#include "board/sgf_tree.h"
#include "fuzz_files.h"
#include "sampling/sample_files.h"
#include "sampling/sgf_sampling.h"

namespace {

using namespace gowb;

struct Prefix {
  const char* bytes;
  std::size_t size;
  int widen;  // 0 as it stands; 1 the rest as UTF-16LE units, 2 as UTF-16BE units
};

#define PREFIX(text) Prefix{text, sizeof(text) - 1, 0}
const std::array PREFIXES = {
    PREFIX(""),
    PREFIX("\xEF\xBB\xBF"),
    PREFIX("\xFF\xFE"),
    PREFIX("\xFE\xFF"),
    Prefix{"\xFF\xFE", 2, 1},
    Prefix{"\xFE\xFF", 2, 2},
    PREFIX("(;CA[UTF-8]"),
    PREFIX("(;CA[ISO-8859-1]"),
    PREFIX("(;CA[Shift_JIS]"),
    PREFIX("(;CA[Big5]"),
    PREFIX("(;CA[Big5-HKSCS]"),
    PREFIX("(;CA[GB2312]"),
    PREFIX("(;CA[GB18030]"),
    PREFIX("(;CA[EUC-KR]"),
    PREFIX("(;CA[EUC-JP]"),
    PREFIX("(;CA[windows-1251]"),
    PREFIX("(;CA[KOI8-R]"),
    PREFIX("(;CA[UTF-16]"),
    PREFIX("(;FF[4]GM[1]SZ[19]RE[B+R]CA[SJIS]"),
    PREFIX("(;FF[4]GM[1]SZ[19]RE[W+0.5]"),
};
#undef PREFIX

std::string fileOf(const std::uint8_t* data, std::size_t size) {
  const Prefix& p = PREFIXES[size == 0 ? 0 : data[0] % PREFIXES.size()];
  std::string file(p.bytes, p.size);
  const std::string_view rest = size == 0 ? std::string_view() : fuzz::inputText(data + 1, size - 1);
  if (p.widen == 0) return file + std::string(rest);
  for (char c : rest) {
    if (p.widen == 1) file += c, file += '\0';
    else file += '\0', file += c;
  }
  return file;
}

// What the reader promises of a game: an offset inside the file, text in UTF-8, and for a game
// without a problem every point on its board.
void checkGame(const SgfGame& g, std::size_t fileSize) {
  fuzz::require(g.offset < fileSize, "a game's offset lies past the end of the file");
  fuzz::require(isValidUtf8(g.result) && isValidUtf8(g.blackPlayer) && isValidUtf8(g.whitePlayer),
                "a text value is not UTF-8");
  fuzz::require(g.columns >= 1 && g.rows >= 1, "a board without points");
  int moves = 0;
  for (const SgfEvent& e : g.events) {
    moves += e.isMove();
    if (!g.problem.empty() || (e.isMove() && e.isPass())) continue;
    fuzz::require(e.x >= 0 && e.y >= 0 && e.x < g.columns && e.y < g.rows, "a point off the board");
    if (!e.isMove())
      fuzz::require(e.x2 >= e.x && e.y2 >= e.y && e.x2 < g.columns && e.y2 < g.rows, "a setup rectangle off the board");
  }
  fuzz::require(moves == g.moves, "the move count differs from the moves read");
}

// The conversion's play of a game it takes: one record per stone placed, under its mover's side.
void checkSampling(const SgfGame& g) {
  if (!sgfSkipReason(g).empty()) return;
  static SgfSampler sampler;
  static GameRecords records;
  sampleSgfGame(g, sampler, records);
  fuzz::require(records.won.size() == std::size_t(records.countWon) * SAMPLE_BYTES &&
                    records.lost.size() == std::size_t(records.countLost) * SAMPLE_BYTES,
                "the record bytes differ from the record counts");
  fuzz::require(records.countWon + records.countLost <= g.moves, "more records than moves");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fileOf(data, size);
  const SgfCollection c = readSgfCollection(file);
  fuzz::require(c.ok || c.error.offset <= file.size(), "an error offset lies past the end of the file");
  for (const SgfGame& g : c.games) {
    checkGame(g, file.size());
    checkSampling(g);
  }
  return 0;
}
