// The standard SGF reader alone, from memory: a collection of 2 000 games of 250 moves with
// players, results and a comment every 10 moves, read whole. The same games declared UTF-8 by CA,
// without CA (the reader then checks that the bytes are valid UTF-8), and in Shift_JIS with
// Japanese names and comments (the reader scans values by the set's lead bytes). Compare the
// first two against an older reader to see what the character-set handling costs plain files.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "board/sgf_tree.h"

#include <iconv.h>

namespace gowb {
namespace {

std::string collection(const std::string& ca, const std::string& name, const std::string& comment) {
  std::mt19937 rng(5);
  std::string text;
  for (int g = 0; g < 2000; ++g) {
    text += "(;GM[1]FF[4]" + ca + "SZ[19]KM[6.5]PB[" + name + "]PW[" + name + "]RE[" + (g % 2 ? "B" : "W") + "+R]\n";
    for (int m = 0; m < 250; ++m) {
      text += std::string(m % 2 ? ";W[" : ";B[") + char('a' + rng() % 19) + char('a' + rng() % 19) + "]";
      if (m % 10 == 9) text += "C[" + comment + "]";
      if (m % 12 == 11) text += "\n";
    }
    text += ")\n";
  }
  return text;
}

std::string shiftJis(const std::string& utf8) {
  const iconv_t cd = ::iconv_open("SHIFT_JIS", "UTF-8");
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t left = utf8.size(), room = out.size();
  char* o = out.data();
  ::iconv(cd, &in, &left, &o, &room);
  ::iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

void readAll(benchmark::State& state, const std::string& text) {
  long long moves = 0;
  for (auto _ : state) {
    SgfError error;
    const bool ok = readSgfGames(text, [&](SgfGame&& g) { moves += g.moves; }, error);
    if (!ok) state.SkipWithError(error.text().c_str());
  }
  benchmark::DoNotOptimize(moves);
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}

void BM_SgfReadUtf8WithCa(benchmark::State& state) {
  static const std::string text = collection("CA[UTF-8]", "random player", "a plain comment on the move");
  readAll(state, text);
}
BENCHMARK(BM_SgfReadUtf8WithCa)->Unit(benchmark::kMillisecond);

void BM_SgfReadWithoutCa(benchmark::State& state) {
  static const std::string text = collection("", "random player", "a plain comment on the move");
  readAll(state, text);
}
BENCHMARK(BM_SgfReadWithoutCa)->Unit(benchmark::kMillisecond);

void BM_SgfReadShiftJis(benchmark::State& state) {
  static const std::string text = shiftJis(collection("CA[Shift_JIS]", "本因坊秀策", "第十表ソ能の手"));
  readAll(state, text);
}
BENCHMARK(BM_SgfReadShiftJis)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gowb
