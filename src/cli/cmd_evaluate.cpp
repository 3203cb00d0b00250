// gowb-cli tree-test / suggest-test: how the decision tree and the move suggestion hold on games
// they were not built from.
//
// tree-test FIRST END [--window N0 N1] [--half] [--tree NNN] [-j N]: the rows of the sample files of games
// FIRST .. END − 1, read as `table build` reads them, classified by the tree files of TR/ (the
// latest, or number NNN) with the saved table TR/data/ giving the answers of inner and open nodes.
//
// suggest-test FIRST LAST [--moves K0 K1] [-j N] [--tsv FILE] [--sgf OUT]: every position of games
// FIRST .. LAST of kelvardo/ (or of the standard-SGF conversion OUT) after K0 .. K1 replay steps
// rated with RESUL/DT.dat as `suggest` rates it, and the move played next looked up among the
// candidates.
//
// Both take --by colour|handicap|moves (the figures split by the rows' facts) and --games-where
// EXPR (games chosen by their facts in a conversion's index.tsv).
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "common/cores.h"
#include "moves/move_learning.h"
#include "cli/cli.h"
#include "cli/games_where.h"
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

// The options of the rows' facts that tree-test and suggest-test share: --by colour|handicap|moves
// (repeated or joined by ",") and --games-where EXPR.
struct FactOptions {
  std::vector<SplitBy> by;
  GamesWhere where;
};

// Takes args[i] when it is one of the fact options; `taken` false when it is none of them.
bool takeFactOption(const Args& args, std::size_t& i, FactOptions& o, bool& taken, Streams& io,
                    const std::string& command, int& status) {
  taken = args[i] == "--by" || args[i] == "--games-where";
  if (args[i] == "--games-where") return takeGamesWhere(args, i, o.where, io, command, status);
  if (args[i] != "--by") return true;
  if (i + 1 >= args.size()) {
    status = usageError(io, command + ": --by wants colour, handicap or moves");
    return false;
  }
  const std::string value = args[++i];
  for (std::size_t from = 0; from <= value.size();) {
    const std::size_t comma = std::min(value.find(',', from), value.size());
    const std::optional<SplitBy> by = splitByNamed(value.substr(from, comma - from));
    if (!by) {
      status = usageError(io, command + ": --by wants colour, handicap or moves, not '" + value + "'");
      return false;
    }
    if (std::find(o.by.begin(), o.by.end(), *by) == o.by.end()) o.by.push_back(*by);
    from = comma + 1;
  }
  return true;
}

// The lines after a held-out run's figures: how many games the filter kept, the colour baseline and
// the splits asked for (which want a conversion's folder, where the rows' facts are known).
int printTreeFacts(const HeldOutTree& h, const FactOptions& o, Streams& io, const std::string& command) {
  if (const std::string kept = gamesWhereFigures(o.where); !kept.empty()) io.out << kept << "\n";
  for (const std::string& line : heldOutFactLines(h, o.by)) io.out << line << "\n";
  if (!o.by.empty() && !h.factsKnown) {
    io.err << "gowb-cli: " << command << ": --by wants the rows' facts from a conversion's index.tsv, and the "
              "working folder has none\n";
    return EXIT_FAILURE_IO;
  }
  return EXIT_OK;
}

// --games-where of suggest-test: games of the conversion --sgf OUT chosen by its index (the own
// collection's games carry no facts).
int chooseSuggestionGames(FactOptions& o, const std::string& sgf, long long first, long long last,
                          SuggestionRange& range, Streams& io, const std::string& command) {
  if (!o.where.given) return EXIT_OK;
  if (sgf.empty()) {
    io.err << "gowb-cli: " << command << ": --games-where chooses games by the facts of a conversion's index.tsv: "
              "give the conversion with --sgf OUT\n";
    return EXIT_FAILURE_IO;
  }
  SampleRowRange chosen;
  if (const int status = selectGamesWhere(o.where, first, last + 1, chosen, io, command, sgf); status != EXIT_OK)
    return status;
  range.keepGame = chosen.keepGame;
  return EXIT_OK;
}

void printSuggestionFacts(const SuggestionEvaluation& e, const FactOptions& o, Streams& io) {
  if (const std::string kept = gamesWhereFigures(o.where); !kept.empty()) io.out << kept << "\n";
  for (SplitBy by : o.by)
    for (const std::string& line : suggestionSplitLines(e, by)) io.out << line << "\n";
}

// The command line of suggest-test.
struct SuggestTestLine {
  long long first = 0, last = 0, k0 = 0, k1 = 100000, threads = 0;
  std::string tsv, sgf, method = "suggestion";
  FactOptions facts;
  int workers() const { return threads > 0 ? int(threads) : usableCores(); }
};

// Takes the options after FIRST LAST; EXIT_OK or the usage error written.
int parseSuggestTestOptions(const Args& args, SuggestTestLine& l, Streams& io, const std::string& command) {
  int status = EXIT_OK;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--moves") {
      if (!optionValue(args, i, "--moves", 0, 100000, l.k0, io, command, status) ||
          !optionValue(args, i, "--moves", 0, 100000, l.k1, io, command, status))
        return status;
    } else if (args[i] == "-j") {
      if (!optionValue(args, i, "-j", 1, 256, l.threads, io, command, status)) return status;
    } else if (args[i] == "--tsv") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return usageError(io, command + ": --tsv wants a file name");
      l.tsv = args[++i];
    } else if (args[i] == "--sgf") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return usageError(io, command + ": --sgf wants a folder");
      l.sgf = args[++i];
    } else if (args[i] == "--method") {
      if (i + 1 >= args.size() || (args[i + 1] != "suggestion" && args[i + 1] != "moves"))
        return usageError(io, command + ": --method wants 'suggestion' or 'moves'");
      l.method = args[++i];
    } else if (bool taken = false; !takeFactOption(args, i, l.facts, taken, io, command, status) || taken) {
      if (status != EXIT_OK) return status;
    } else return usageError(io, command + ": unknown option '" + args[i] + "'");
  }
  return EXIT_OK;
}

// The whole command line; EXIT_OK or the usage error written.
int parseSuggestTestLine(const Args& args, SuggestTestLine& l, Streams& io, const std::string& command) {
  if (args.size() < 2)
    return usageError(io, command + ": use 'suggest-test FIRST LAST [--moves K0 K1] [-j N] [--tsv FILE] [--sgf OUT] "
                                    "[--by colour|handicap|moves] [--games-where EXPR] [--method suggestion|moves]'");
  if (!parseWholeNumber(args[0], 0, 999999, l.first))
    return usageError(io, command + ": FIRST wants a whole number 0 .. 999999, not '" + args[0] + "'");
  if (!parseWholeNumber(args[1], 0, 999999, l.last))
    return usageError(io, command + ": LAST wants a whole number 0 .. 999999, not '" + args[1] + "'");
  if (const int status = parseSuggestTestOptions(args, l, io, command); status != EXIT_OK) return status;
  if (l.last < l.first) return usageError(io, command + ": LAST " + args[1] + " comes before FIRST " + args[0]);
  if (l.k1 < l.k0) return usageError(io, command + ": --moves K1 comes before K0");
  if (l.method == "moves" && (!l.facts.by.empty() || l.facts.where.given))
    return usageError(io, command + ": --by and --games-where split and choose the figures of the default method, "
                                    "not of --method moves");
  return EXIT_OK;
}

// Figures of no position would read as a method that is never right: said, and --tsv not written.
int noPositionEvaluated(const SuggestTestLine& l, const std::vector<std::string>& problems, Streams& io,
                        const std::string& command) {
  reportProblems(io, command, problems);
  io.err << "gowb-cli: " << command << ": no position of games " << l.first << " .. " << l.last << " after " << l.k0
         << " .. " << l.k1 << " moves (--moves " << l.k0 << " " << l.k1 << "); nothing is evaluated"
         << (l.tsv.empty() ? "" : ", '" + l.tsv + "' is not written") << "\n";
  return EXIT_FAILURE_IO;
}

// suggest-test --method moves: the learned move model RESUL/moves.dat on the same positions.
int moveModelTest(const SuggestTestLine& l, Streams& io, const std::string& command) {
  moves::MoveModelInUse m;
  ConversionIndex conversion;
  std::string error;
  if (!moves::loadMoveModel(moves::MOVE_MODEL_FILE, m, error) ||
      (!l.sgf.empty() && !readConversionIndex(l.sgf, l.first, l.last, conversion, error))) {
    io.err << "gowb-cli: " << command << ": " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  std::vector<std::string> problems;
  const std::vector<moves::MoveGame> games = moves::readMoveGames(
      l.sgf.empty() ? nullptr : &conversion, {}, l.first, l.last - l.first + 1, l.workers(), problems);
  const moves::MoveModelEvaluation e = moves::evaluateMoveModel(m, games, int(l.k0), int(l.k1), l.workers());
  if (e.total.positions == 0) return noPositionEvaluated(l, problems, io, command);
  int result = EXIT_OK;
  if (!l.tsv.empty() && !tableio::writeWhole(l.tsv, moves::moveModelTsv(e))) {
    io.err << "gowb-cli: " << command << ": cannot write '" << l.tsv << "'\n";
    result = EXIT_FAILURE_IO;
  }
  io.out << moves::moveModelLine(e.total) << "\n";
  if (e.cutGames > 0)
    io.err << "gowb-cli: " << command << ": " << e.cutGames << " games stop at a move the board refuses\n";
  reportProblems(io, command, problems);
  return problems.empty() ? result : EXIT_FAILURE_IO;
}

// RESUL/DT.dat as the suggestion rates with it; false with the reason written.
bool loadSuggestionModel(TablesState& t, Streams& io, const std::string& command) {
  if (const std::string unfinished = unfinishedConversion({}); !unfinished.empty()) {
    io.err << "gowb-cli: " << command << ": " << unfinished << "\n";
    return false;
  }
  if (const TablesView read = readModelFile(t); !read.ok) {
    io.err << "gowb-cli: " << command << ": " << read.status.value_or("the model could not be read") << "\n";
    return false;
  }
  setColumnCount(t, SAMPLE_MODEL_COLUMNS);
  recomputeWholeModel(t);
  return true;
}

// On a terminal, the games done so far, as count shows them: a long test is not silent.
void showGamesDone(SuggestionRange& range, Streams& io) {
  if (!stderrIsTerminal(io)) return;
  auto shown = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
  range.afterBatch = [shown, &io](int done, int games) {
    if (std::chrono::steady_clock::now() - *shown < std::chrono::milliseconds(200) && done < games) return;
    *shown = std::chrono::steady_clock::now();
    io.err << "\rgame " << done << "/" << games << std::flush;
  };
}

// suggest-test with the default method: RESUL/DT.dat's suggestion.
int suggestionTest(SuggestTestLine& l, Streams& io, const std::string& command) {
  auto t = std::make_unique<TablesState>();
  if (!loadSuggestionModel(*t, io, command)) return EXIT_FAILURE_IO;
  ConversionIndex conversion;
  if (std::string error; !l.sgf.empty() && !readConversionIndex(l.sgf, l.first, l.last, conversion, error)) {
    io.err << "gowb-cli: " << command << ": " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  SuggestionRange range;
  range.conversion = l.sgf.empty() ? nullptr : &conversion;
  range.firstGame = int(l.first);
  range.lastGame = int(l.last);
  range.firstMove = int(l.k0);
  range.lastMove = int(l.k1);
  range.threads = l.workers();
  if (const int chosen = chooseSuggestionGames(l.facts, l.sgf, l.first, l.last, range, io, command); chosen != EXIT_OK)
    return chosen;
  showGamesDone(range, io);
  const SuggestionEvaluation e = evaluateSuggestion(*t, {}, range);
  if (range.afterBatch) io.err << "\r\033[K" << std::flush;
  if (e.total.positions == 0) return noPositionEvaluated(l, e.problems, io, command);
  int result = EXIT_OK;
  if (!l.tsv.empty() && !tableio::writeWhole(l.tsv, suggestionTsv(e))) {
    io.err << "gowb-cli: " << command << ": cannot write '" << l.tsv << "'\n";
    result = EXIT_FAILURE_IO;
  }
  io.out << suggestionLine(e.total) << "\n";
  printSuggestionFacts(e, l.facts, io);
  reportProblems(io, command, e.problems);
  return e.problems.empty() ? result : EXIT_FAILURE_IO;
}

}  // namespace

int cmdTreeTest(const Args& line, Streams& io) {
  const std::string command = "tree-test";
  Args args = line;
  int workers = 1, status = EXIT_OK;
  if (!takeWorkersOption(args, workers, io, command, status)) return status;
  if (args.size() < 2)
    return usageError(io, command + ": use 'tree-test FIRST END [--window N0 N1] [--half] [--tree NNN] [--by colour|handicap|moves] [--games-where EXPR] [-j N]'");
  long long first = 0, end = 0, n0 = 10, n1 = 60, tree = -1;
  bool half = false;
  FactOptions facts;
  if (!parseWholeNumber(args[0], 0, 999999, first))
    return usageError(io, command + ": FIRST wants a whole number 0 .. 999999, not '" + args[0] + "'");
  if (!parseWholeNumber(args[1], 0, 1000000, end))
    return usageError(io, command + ": END wants a whole number 0 .. 1000000, not '" + args[1] + "'");
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--half") half = true;
    else if (args[i] == "--window") {
      if (!optionValue(args, i, "--window", 0, 2147483647, n0, io, command, status) ||
          !optionValue(args, i, "--window", 0, 2147483647, n1, io, command, status))
        return status;
    } else if (args[i] == "--tree") {
      if (!optionValue(args, i, "--tree", 0, 999, tree, io, command, status)) return status;
    } else if (bool taken = false; !takeFactOption(args, i, facts, taken, io, command, status) || taken) {
      if (status != EXIT_OK) return status;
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
  if (const int chosen = selectGamesWhere(facts.where, first, end, range, io, command); chosen != EXIT_OK)
    return chosen;
  std::string failure;
  const std::optional<HeldOutTree> h = evaluateSavedTree({}, int(tree), range, failure, {}, workers);
  if (!h) {
    io.err << "gowb-cli: " << command << ": " << failure << "\n";
    return EXIT_FAILURE_IO;
  }
  if (h->filesFound == 0 && h->problems.empty()) {
    io.err << "gowb-cli: " << command << ": no sample files of games " << first << " .. " << end - 1
           << " (go_0/, go_0u/, go_1/, go_1u/) in the working folder\n";
    return EXIT_FAILURE_IO;
  }
  reportProblems(io, command, h->problems);
  if (h->rows == 0) {
    // Figures of no rows would read as a tree that answers nothing right.
    io.err << "gowb-cli: " << command << ": no held-out rows: games " << first << " .. " << end - 1
           << " hold no record " << n0 << " .. " << n1 - 1 << " (--window " << n0 << " " << n1
           << "); nothing is evaluated\n";
    return EXIT_FAILURE_IO;
  }
  for (const std::string& line : heldOutTreeLines(*h)) io.out << line << "\n";
  const int factStatus = printTreeFacts(*h, facts, io, command);
  return h->problems.empty() ? factStatus : EXIT_FAILURE_IO;
}

int cmdSuggestTest(const Args& args, Streams& io) {
  const std::string command = "suggest-test";
  SuggestTestLine line;
  if (const int status = parseSuggestTestLine(args, line, io, command); status != EXIT_OK) return status;
  return line.method == "moves" ? moveModelTest(line, io, command) : suggestionTest(line, io, command);
}

}  // namespace gowb::cli
