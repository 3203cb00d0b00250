// gowb-cli tree-test / suggest-test: how the decision tree and the move suggestion hold on games
// they were not built from.
//
// tree-test FIRST END [--window N0 N1] [--half] [--tree NNN]: the rows of the sample files of games
// FIRST .. END − 1, read as `table build` reads them, classified by the tree files of TR/ (the
// latest, or number NNN) with the saved table TR/data/ giving the answers of inner and open nodes.
//
// suggest-test FIRST LAST [--moves K0 K1] [-j N] [--tsv FILE] [--sgf OUT]: every position of games
// FIRST .. LAST of kelvardo/ (or of the standard-SGF conversion OUT) after K0 .. K1 replay steps
// rated with RESUL/DT.dat as `suggest` rates it, and the move played next looked up among the
// candidates.
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "common/cores.h"
#include "cli/cli.h"
#include "sampling/conversion_out.h"
#include "sampling/indexed_games.h"
#include "tables/evaluation.h"
#include "tables/model.h"
#include "tables/move_suggestion.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"
#include "tables/table_io.h"

namespace gowb::cli {

namespace {

// Reads the value after args[i] into `value`; false (and the message written) when it is missing or
// not a whole number within lo .. hi.
// `option` names it in the messages (the second value of a pair is read after the first).
bool optionValue(const Args& args, std::size_t& i, const std::string& option, long long lo, long long hi,
                 long long& value, Streams& io, const std::string& command, int& status) {
  if (i + 1 >= args.size()) {
    status = usageError(io, command + ": " + option + " wants a value");
    return false;
  }
  const std::string& text = args[++i];
  if (!parseWholeNumber(text, lo, hi, value)) {
    status = usageError(io, command + ": " + option + " wants a whole number " + std::to_string(lo) + " .. " +
                                std::to_string(hi) + ", not '" + text + "'");
    return false;
  }
  return true;
}

void reportProblems(Streams& io, const std::string& command, const std::vector<std::string>& problems) {
  for (const std::string& p : problems) io.err << "gowb-cli: " << command << ": " << p << "\n";
}

}  // namespace

int cmdTreeTest(const Args& args, Streams& io) {
  const std::string command = "tree-test";
  if (args.size() < 2)
    return usageError(io, command + ": use 'tree-test FIRST END [--window N0 N1] [--half] [--tree NNN]'");
  long long first = 0, end = 0, n0 = 10, n1 = 60, tree = -1;
  bool half = false;
  if (!parseWholeNumber(args[0], 0, 999999, first))
    return usageError(io, command + ": FIRST wants a whole number 0 .. 999999, not '" + args[0] + "'");
  if (!parseWholeNumber(args[1], 0, 1000000, end))
    return usageError(io, command + ": END wants a whole number 0 .. 1000000, not '" + args[1] + "'");
  int status = EXIT_OK;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--half") half = true;
    else if (args[i] == "--window") {
      if (!optionValue(args, i, "--window", 0, 2147483647, n0, io, command, status) ||
          !optionValue(args, i, "--window", 0, 2147483647, n1, io, command, status))
        return status;
    } else if (args[i] == "--tree") {
      if (!optionValue(args, i, "--tree", 0, 999, tree, io, command, status)) return status;
    } else return usageError(io, command + ": unknown option '" + args[i] + "'");
  }

  // Ranges that take nothing are refused as table build refuses them.
  if (first >= end)
    return usageError(io, command + ": FIRST " + args[0] + " is not below END " + args[1] + ": no game to read");
  if (n0 >= n1)
    return usageError(io, command + ": --window " + std::to_string(n0) + " " + std::to_string(n1) +
                              " takes no record (N0 must be below N1)");

  SampleRowRange range;
  range.firstGame = int(first);
  range.endGame = int(end);
  range.firstRecord = int(n0);
  range.endRecord = int(n1);
  range.halfOnly = half;
  std::string failure;
  const std::optional<HeldOutTree> h = evaluateSavedTree({}, int(tree), range, failure);
  if (!h) {
    io.err << "gowb-cli: " << command << ": " << failure << "\n";
    return EXIT_FAILURE_IO;
  }
  if (h->filesFound == 0 && h->problems.empty()) {
    io.err << "gowb-cli: " << command << ": no sample files of games " << first << " .. " << end - 1
           << " (go_0/, go_0u/, go_1/, go_1u/) in the working folder\n";
    return EXIT_FAILURE_IO;
  }
  for (const std::string& line : heldOutTreeLines(*h)) io.out << line << "\n";
  if (h->rows == 0) io.err << "gowb-cli: " << command << ": no held-out rows in games " << first << " .. " << end - 1 << "\n";
  reportProblems(io, command, h->problems);
  return h->problems.empty() ? EXIT_OK : EXIT_FAILURE_IO;
}

int cmdSuggestTest(const Args& args, Streams& io) {
  const std::string command = "suggest-test";
  if (args.size() < 2)
    return usageError(io, command + ": use 'suggest-test FIRST LAST [--moves K0 K1] [-j N] [--tsv FILE] [--sgf OUT]'");
  long long first = 0, last = 0, k0 = 0, k1 = 100000, threads = 0;
  std::string tsv, sgf;
  if (!parseWholeNumber(args[0], 0, 999999, first))
    return usageError(io, command + ": FIRST wants a whole number 0 .. 999999, not '" + args[0] + "'");
  if (!parseWholeNumber(args[1], 0, 999999, last))
    return usageError(io, command + ": LAST wants a whole number 0 .. 999999, not '" + args[1] + "'");
  int status = EXIT_OK;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--moves") {
      if (!optionValue(args, i, "--moves", 0, 100000, k0, io, command, status) ||
          !optionValue(args, i, "--moves", 0, 100000, k1, io, command, status))
        return status;
    } else if (args[i] == "-j") {
      if (!optionValue(args, i, "-j", 1, 256, threads, io, command, status)) return status;
    } else if (args[i] == "--tsv") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return usageError(io, command + ": --tsv wants a file name");
      tsv = args[++i];
    } else if (args[i] == "--sgf") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return usageError(io, command + ": --sgf wants a folder");
      sgf = args[++i];
    } else return usageError(io, command + ": unknown option '" + args[i] + "'");
  }
  if (last < first) return usageError(io, command + ": LAST " + args[1] + " comes before FIRST " + args[0]);
  if (k1 < k0) return usageError(io, command + ": --moves K1 comes before K0");

  if (const std::string unfinished = unfinishedConversion({}); !unfinished.empty()) {
    io.err << "gowb-cli: " << command << ": " << unfinished << "\n";
    return EXIT_FAILURE_IO;
  }
  auto t = std::make_unique<TablesState>();
  if (const TablesView read = readModelFile(*t); !read.ok) {
    io.err << "gowb-cli: " << command << ": " << read.status.value_or("the model could not be read") << "\n";
    return EXIT_FAILURE_IO;
  }
  setColumnCount(*t, SAMPLE_MODEL_COLUMNS);
  recomputeWholeModel(*t);

  ConversionIndex conversion;
  if (std::string error; !sgf.empty() && !readConversionIndex(sgf, first, last, conversion, error)) {
    io.err << "gowb-cli: " << command << ": " << error << "\n";
    return EXIT_FAILURE_IO;
  }

  SuggestionRange range;
  range.conversion = sgf.empty() ? nullptr : &conversion;
  range.firstGame = int(first);
  range.lastGame = int(last);
  range.firstMove = int(k0);
  range.lastMove = int(k1);
  range.threads = threads > 0 ? int(threads) : usableCores();
  // On a terminal, the games done so far, as count shows them: a long test is not silent.
  const bool progress = stderrIsTerminal(io);
  auto shown = std::chrono::steady_clock::now();
  if (progress)
    range.afterBatch = [&](int done, int games) {
      if (std::chrono::steady_clock::now() - shown < std::chrono::milliseconds(200) && done < games) return;
      shown = std::chrono::steady_clock::now();
      io.err << "\rgame " << done << "/" << games << std::flush;
    };
  const SuggestionEvaluation e = evaluateSuggestion(*t, {}, range);
  if (progress) io.err << "\r\033[K" << std::flush;

  int result = EXIT_OK;
  if (!tsv.empty() && !tableio::writeWhole(tsv, suggestionTsv(e))) {
    io.err << "gowb-cli: " << command << ": cannot write '" << tsv << "'\n";
    result = EXIT_FAILURE_IO;
  }
  io.out << suggestionLine(e.total) << "\n";
  reportProblems(io, command, e.problems);
  return e.problems.empty() ? result : EXIT_FAILURE_IO;
}

}  // namespace gowb::cli
