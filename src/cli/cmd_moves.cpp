// gowb-cli moves: the learned move model.
//
// moves learn OUT FIRST END [options]: games FIRST .. END - 1 of the conversion OUT, read back from
// their sources, replayed; the strengths of the move features fitted to the moves played, into
// RESUL/moves.dat. moves show [--top N]: the features by strength with their counts. moves suggest
// NTEK [--moves K] [--sgf OUT]: the model's three best moves of a position. moves fit TEAMS: the fit
// alone, on positions given as teams of feature numbers in a text file.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "common/cores.h"
#include "common/file_io.h"
#include "moves/move_learning.h"
#include "sampling/conversion_out.h"
#include "sampling/indexed_games.h"

namespace gowb::cli {

namespace {

using namespace gowb::moves;

// For figures meant to be read by eye; values that must read back exactly go through real17
// instead. The buffer bounds the text, so a result of more than 63 characters is cut short.
std::string fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Reads the value after args[i]: a whole number lo .. hi.
bool wholeOption(const Args& args, std::size_t& i, long long lo, long long hi, long long& v, Streams& io,
                 const std::string& command, int& status) {
  // A missing value and a bad one get the same message. `i` moves only on success, which leaves it
  // on the value just read: the caller's loop then steps to the next option, and a second call
  // reads the second value of a pair.
  if (i + 1 >= args.size() || !parseWholeNumber(args[i + 1], lo, hi, v)) {
    status = usageError(io, command + ": " + args[i] + " wants a whole number " + std::to_string(lo) + " .. " +
                                std::to_string(hi));
    return false;
  }
  ++i;
  return true;
}

// Reads the value after args[i] as a finite number of 0 or above, with the same handling of `i`
// and `status` as wholeOption.
bool realOption(const Args& args, std::size_t& i, double& v, Streams& io, const std::string& command, int& status) {
  char* end = nullptr;
  if (i + 1 < args.size()) v = std::strtod(args[i + 1].c_str(), &end);
  // The first test must stay first: without a value `end` is still null and args[i + 1] does not
  // exist. An unmoved `end` means no number at all, a character left at `end` means trailing text
  // ("0.1x"), and the isfinite test turns away "inf" and "nan", which strtod accepts.
  if (i + 1 >= args.size() || end == args[i + 1].c_str() || *end != '\0' || !std::isfinite(v) || v < 0) {
    status = usageError(io, command + ": " + args[i] + " wants a number 0 or above");
    return false;
  }
  ++i;
  return true;
}

std::string pointText(int p) {
  // PASS_POINT is no board point, so it must not reach xOf and yOf.
  if (p == PASS_POINT) return "pass";
  return std::string{char('a' + xOf(p)), char('a' + yOf(p))};
}

// Prints "\r<note> <done>/<total>" on the error stream every 200 ms while the work runs, when it is
// a terminal.
class ProgressLine {
 public:
  // The thread keeps `this` and reads `p` until it is joined, so the object must stay where it was
  // made and the WorkProgress must outlive it.
  ProgressLine(Streams& io, WorkProgress& p) : io_(io), p_(p) {
    // Without a terminal no thread is started; the empty jthread then has nothing to stop or join,
    // and a log file gets no progress text.
    if (!stderrIsTerminal(io)) return;
    thread_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        // The stop request is looked at only between sleeps, so ending the line can take up to
        // about 200 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The fit sets the total when it starts, after the stages have said what they do.
        const long long total = p_.total.load();
        // The blanks at the end cover what a longer earlier text left behind, since "\r" goes back
        // to the line's start without clearing it.
        if (total > 0) io_.err << "\r" << p_.note() << " " << p_.done.load() << "/" << total << "    " << std::flush;
      }
      // Leaves the progress line, so that whatever is written next starts on a line of its own.
      io_.err << "\n";
    });
  }

 private:
  Streams& io_;
  WorkProgress& p_;
  // Its destructor requests the stop and joins, which is what ends the display; no explicit call
  // is needed.
  std::jthread thread_;
};

// The shape thresholds default to the learning's own.
struct LearnArgs {
  std::string out;
  // Whole numbers are long long because the ranged parseWholeNumber fills that type; learnOptions
  // narrows them after parseLearn has checked their limits. `end` is exclusive while `k1` is the
  // last move count included, and `workers` 0 means that -j was not given.
  long long first = 0, end = 0, workers = 0, k0 = 0, k1 = 100000, iterations = 100,
            min3 = (long long)MoveLearnOptions{}.minShape3, minDiamond = (long long)MoveLearnOptions{}.minDiamond,
            minLocal = (long long)MoveLearnOptions{}.minLocal, minLocal3 = (long long)MoveLearnOptions{}.minLocal3;
  double tolerance = moves::DEFAULT_FIT_TOLERANCE;
};

// Fills `a` from the arguments and leaves the defaults of options not given. On false the usage
// error is already written and `status` holds its exit code, so the caller only returns it.
bool parseLearn(const Args& args, LearnArgs& a, Streams& io, int& status) {
  const std::string command = "moves learn";
  if (args.size() < 3) {
    status = usageError(io, command + ": use 'moves learn OUT FIRST END [-j N] [--moves K0 K1] [--iterations N] "
                                      "[--tolerance T] [--min-shape3 N] [--min-diamond N] [--min-local N] "
                                      "[--min-local3 N]'");
    return false;
  }
  a.out = args[0];
  // FIRST stops at 999999 and END at 1000000 because END is exclusive: 999999 1000000 selects just
  // the last game. Equal numbers would select nothing and are refused.
  if (!parseWholeNumber(args[1], 0, 999999, a.first) || !parseWholeNumber(args[2], 0, 1000000, a.end) ||
      a.first >= a.end) {
    status = usageError(io, command + ": FIRST and END want whole numbers 0 .. 1000000, FIRST below END");
    return false;
  }
  for (std::size_t i = 3; i < args.size(); ++i) {
    bool ok = true;
    // For --moves the K0 just read becomes the lower limit of K1, so "--moves 30 20" is refused
    // while "--moves 30 30" takes the single count 30. The && keeps K1 from being read after a bad
    // K0.
    if (args[i] == "-j") ok = wholeOption(args, i, 1, 256, a.workers, io, command, status);
    else if (args[i] == "--moves")
      ok = wholeOption(args, i, 0, 100000, a.k0, io, command, status) &&
           wholeOption(args, i, a.k0, 100000, a.k1, io, command, status);
    else if (args[i] == "--iterations") ok = wholeOption(args, i, 0, 100000, a.iterations, io, command, status);
    else if (args[i] == "--tolerance") ok = realOption(args, i, a.tolerance, io, command, status);
    else if (args[i] == "--min-shape3") ok = wholeOption(args, i, 1, 1LL << 40, a.min3, io, command, status);
    else if (args[i] == "--min-diamond") ok = wholeOption(args, i, 1, 1LL << 40, a.minDiamond, io, command, status);
    else if (args[i] == "--min-local") ok = wholeOption(args, i, 1, 1LL << 40, a.minLocal, io, command, status);
    else if (args[i] == "--min-local3") ok = wholeOption(args, i, 1, 1LL << 40, a.minLocal3, io, command, status);
    else {
      status = usageError(io, command + ": unknown option '" + args[i] + "'");
      return false;
    }
    if (!ok) return false;
  }
  return true;
}

// The fit's options from the command line; each iteration printed on io.out with its seconds.
MoveLearnOptions learnOptions(const LearnArgs& a, int workers, WorkProgress& progress, Streams& io,
                              std::chrono::steady_clock::time_point& start) {
  // The options returned keep pointers and references to `progress`, `io` and `start`, so all
  // three must live until the learning is over.
  MoveLearnOptions o;
  // The casts cannot lose anything: move counts and iterations are at most 100000, and the
  // thresholds lie within 1 .. 2^40.
  o.firstMove = int(a.k0), o.lastMove = int(a.k1);
  o.minShape3 = std::uint64_t(a.min3), o.minDiamond = std::uint64_t(a.minDiamond);
  o.minLocal = std::uint64_t(a.minLocal), o.minLocal3 = std::uint64_t(a.minLocal3);
  o.workers = workers;
  o.fit.maxIterations = int(a.iterations);
  o.fit.tolerance = a.tolerance;
  o.fit.progress = &progress;
  o.fit.onStep = [&io, &start](const MoveFitStep& s) {
    // `start` is shared with the stage callback in learn, which also resets it. The seconds
    // therefore cover one iteration, or for the first one the time since the last stage was
    // announced, not the whole run.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    io.out << "iteration " << s.iteration << " loglikelihood " << real17(s.logLikelihood) << " mean "
           << fixed(s.logLikelihood / double(std::max(s.positions, 1LL)), 6) << " objective " << real17(s.objective)
           << " seconds " << fixed(seconds, 2) << "\n" << std::flush;
    // Restarted after the printing, so the time spent writing the line is not counted in the next
    // iteration.
    start = std::chrono::steady_clock::now();
    return true;
  };
  return o;
}

// Writes the learned model to RESUL/moves.dat and prints what it was learned from.
int saveLearned(MoveLearning& l, const LearnArgs& a, std::size_t games, Streams& io) {
  // A model fitted to no position would replace a useful one, so this check stands before anything
  // is written.
  if (l.model.positions == 0) {
    io.err << "gowb-cli: moves learn: no position after " << a.k0 << " .. " << a.k1 << " moves in games " << a.first
           << " .. " << a.end - 1 << "; " << MOVE_MODEL_FILE << " is left as it was\n";
    return EXIT_FAILURE_IO;
  }
  l.model.source = a.out;
  l.model.firstGame = a.first, l.model.endGame = a.end;
  std::error_code ec;
  // The error code is not looked at: an existing folder is no error, and a folder that could not
  // be made shows up as the failure of the write below.
  std::filesystem::create_directories("RESUL", ec);
  if (const FileStatus w = writeMoveModel(MOVE_MODEL_FILE, l.model); !w) {
    io.err << "gowb-cli: moves learn: " << w.error << "\n";
    return EXIT_FAILURE_IO;
  }
  io.out << "games " << games << " cut " << l.cutGames << " positions " << l.model.positions << " candidates "
         << l.model.candidates << " features " << l.model.features.size() << " teams " << l.teams << " references "
         << l.references << " bytes " << l.bytes << " iterations " << l.model.iterations
         << (l.model.converged ? " converged" : " not converged") << "\n";
  return EXIT_OK;
}

// Runs the whole chain: options, index of the conversion, games, fit, model file. A game that
// cannot be read does not stop it; the model is learned from the others and saved, but the exit
// status still reports the failure.
int learn(const Args& args, Streams& io) {
  LearnArgs a;
  int status = EXIT_OK;
  if (!parseLearn(args, a, io, status)) return status;
  const int workers = a.workers > 0 ? int(a.workers) : usableCores();
  ConversionIndex index;
  // The index takes an inclusive last game, while readMoveGames below takes a count: for FIRST 100
  // and END 200 they get 199 and 100.
  if (std::string error; !readConversionIndex(a.out, a.first, a.end - 1, index, error)) {
    io.err << "gowb-cli: moves learn: " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  std::vector<std::string> problems;
  const std::vector<MoveGame> games = readMoveGames(&index, {}, a.first, a.end - a.first, workers, problems);
  for (const std::string& p : problems) io.err << "gowb-cli: moves learn: " << p << "\n";
  if (games.empty()) {
    io.err << "gowb-cli: moves learn: no game of " << a.first << " .. " << a.end - 1 << " could be read\n";
    return EXIT_FAILURE_IO;
  }
  WorkProgress progress;
  progress.setNote("group updates");
  auto start = std::chrono::steady_clock::now();
  const MoveLearnOptions o = learnOptions(a, workers, progress, io, start);
  MoveLearning l;
  {
    // The block ends the progress thread before saveLearned prints, so the summary and the errors
    // do not mix with the progress line.
    ProgressLine line(io, progress);
    l = learnMoveModel(games, o, [&](const std::string& stage) {
      io.err << "gowb-cli: moves learn: " << stage << "\n" << std::flush;
      start = std::chrono::steady_clock::now();
    });
  }
  const int saved = saveLearned(l, a, games.size(), io);
  // A failed save comes first; otherwise problems met while reading decide the status.
  return saved != EXIT_OK ? saved : problems.empty() ? EXIT_OK : EXIT_FAILURE_IO;
}

int show(const Args& args, Streams& io) {
  // `top` 0 stands for no limit; the option itself accepts only 1 and above.
  long long top = 0, minPlayed = 0;
  int status = EXIT_OK;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--top") {
      if (!wholeOption(args, i, 1, 100000000, top, io, "moves show", status)) return status;
    } else if (args[i] == "--min-played") {
      if (!wholeOption(args, i, 0, 1LL << 50, minPlayed, io, "moves show", status)) return status;
    } else return usageError(io, "moves show: unknown option '" + args[i] + "'");
  }
  MoveModel m;
  if (std::string error; !readMoveModel(MOVE_MODEL_FILE, m, error)) {
    io.err << "gowb-cli: moves show: " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  // The model stores its end game as exclusive, hence the - 1 for a range that reads as first ..
  // last.
  io.out << "features " << m.featureSet << " source " << m.source << " games " << m.firstGame << " .. "
         << m.endGame - 1 << " moves " << m.firstMove << " .. " << m.lastMove << " positions " << m.positions
         << " iterations " << m.iterations << "\n";
  io.out << "rank\tstrength\tplayed\toffered\tplayed/offered\tname\n";
  long long shown = 0;
  const std::vector<int> order = featuresByStrength(m);
  // `r` runs over the full order and `shown` counts printed lines. Features dropped by
  // --min-played thus leave gaps in the ranks: if the second is dropped, --top 2 prints ranks 1
  // and 3.
  for (std::size_t r = 0; r < order.size() && (top == 0 || shown < top); ++r) {
    const MoveModelFeature& f = m.features[std::size_t(order[r])];
    // Skipped before `shown` is raised, so a dropped feature does not use up a place of --top.
    if (f.wins < minPlayed) continue;
    shown += 1;
    io.out << r + 1 << "\t" << fixed(f.strength, 4) << "\t" << f.wins << "\t" << f.candidates << "\t"
           << fixed(f.candidates > 0 ? double(f.wins) / double(f.candidates) : 0.0, 6) << "\t" << f.name << "\n";
  }
  return EXIT_OK;
}

int suggest(const Args& args, Streams& io) {
  const std::string usage = "moves suggest: use 'moves suggest NTEK [--moves K] [--sgf OUT]'";
  long long ntek = 0, moves = 20;
  std::string sgf;
  if (args.empty() || !parseWholeNumber(args[0], 0, 999999, ntek)) return usageError(io, usage);
  int status = EXIT_OK;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--moves") {
      // `--sgf` without a folder name fails the condition of the next branch and ends in the usage
      // message, like an unknown option.
      if (!wholeOption(args, i, 0, 100000, moves, io, "moves suggest", status)) return status;
    } else if (args[i] == "--sgf" && i + 1 < args.size() && !args[i + 1].empty()) sgf = args[++i];
    else return usageError(io, usage);
  }
  MoveModelInUse m;
  ConversionIndex index;
  std::string error;
  // The || stops at the first failure, so `error` belongs to the step that failed. The index is
  // read for game NTEK alone, and only with --sgf.
  if (!loadMoveModel(MOVE_MODEL_FILE, m, error) ||
      (!sgf.empty() && !readConversionIndex(sgf, ntek, ntek, index, error))) {
    io.err << "gowb-cli: moves suggest: " << error << "\n";
    return EXIT_FAILURE_IO;
  }
  std::vector<std::string> problems;
  // Asks for one game with one worker; a null index means that the games do not come from a
  // conversion.
  const std::vector<MoveGame> games = readMoveGames(sgf.empty() ? nullptr : &index, {}, ntek, 1, 1, problems);
  std::vector<MoveChoice> best;
  if (games.empty() || !bestMoves(m, games[0], int(moves), best, error)) {
    io.err << "gowb-cli: moves suggest: " << (games.empty() ? problems.front() : error) << "\n";
    return EXIT_FAILURE_IO;
  }
  for (std::size_t r = 0; r < best.size(); ++r)
    io.out << "move " << r + 1 << " " << pointText(best[r].point) << " probability " << fixed(best[r].probability, 6)
           << "\n";
  // The same moves again on one line, as x and y numbers counted from 0 in place of letters: "dp"
  // above is "3 15" here.
  io.out << "suggest";
  for (const MoveChoice& c : best)
    io.out << (c.point == PASS_POINT ? " pass" : " " + std::to_string(xOf(c.point)) + " " + std::to_string(yOf(c.point)));
  io.out << "\n";
  return EXIT_OK;
}

// The text of `moves fit`: "groups G0 G1 ..." (the group of each feature), then one position a line:
// the number of the candidate played, then each candidate after a '|' as its feature numbers.
bool readTeams(const std::string& text, MoveTrainingSet& set, std::string& error) {
  // For example "groups 0 0 1" puts features 0 and 1 in group 0 and feature 2 in group 1; a
  // following "1|0 2|1" offers the candidates {0, 2} and {1}, with number 1 as the one played.
  // Each failing return sets `error` and yields false through the comma operator.
  std::istringstream in(text);
  std::string line;
  std::vector<int> groups;
  if (!std::getline(in, line) || line.rfind("groups", 0) != 0) return error = "line 1 is not 'groups ...'", false;
  std::istringstream g(line.substr(6));
  for (long long v; g >> v;) {
    if (v < 0 || v > 100000) return error = "a group number out of range", false;
    groups.push_back(int(v));
  }
  set = MoveTrainingSet(groups);
  for (int n = 2; std::getline(in, line); ++n) {
    std::vector<std::vector<int>> cands;
    const std::size_t bar = line.find('|');
    long long played = -1;
    for (std::size_t at = bar; at != std::string::npos;) {
      const std::size_t next = line.find('|', at + 1);
      cands.emplace_back();
      std::istringstream fs(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
      // The range is tested before the cast, since a number such as 4294967296 could otherwise
      // turn into a valid feature. One out of range becomes -1 and is passed on to addPosition.
      for (long long f; fs >> f;) cands.back().push_back(f >= 0 && f < (long long)groups.size() ? int(f) : -1);
      at = next;
    }
    // The text before the first bar must be the bare number: "1 |0" is refused for its blank, and
    // an empty line for having no number. In both cases `error` is still empty and the message
    // says "not a position".
    if (!parseWholeNumber(line.substr(0, bar), 0, 1000000, played) || !set.addPosition(cands, int(played), error))
      return error = "line " + std::to_string(n) + ": " + (error.empty() ? "not a position" : error), false;
  }
  return true;
}

int fit(const Args& args, Streams& io) {
  if (args.empty()) return usageError(io, "moves fit: use 'moves fit TEAMS [-j N] [--iterations N] [--tolerance T]'");
  // Unlike learn, which takes the usable cores, this runs with one worker unless -j says
  // otherwise.
  long long workers = 1, iterations = 100;
  double tolerance = moves::DEFAULT_FIT_TOLERANCE;
  int status = EXIT_OK;
  for (std::size_t i = 1; i < args.size(); ++i) {
    bool ok = true;
    if (args[i] == "-j") ok = wholeOption(args, i, 1, 256, workers, io, "moves fit", status);
    else if (args[i] == "--iterations") ok = wholeOption(args, i, 0, 100000, iterations, io, "moves fit", status);
    else if (args[i] == "--tolerance") ok = realOption(args, i, tolerance, io, "moves fit", status);
    else return usageError(io, "moves fit: unknown option '" + args[i] + "'");
    if (!ok) return status;
  }
  const FileRead text = readFile(args[0]);
  MoveTrainingSet set;
  std::string error;
  // The file is parsed only if it could be read; the message below makes the same distinction to
  // choose between the two error texts.
  if (!text || !readTeams(text.bytes, set, error)) {
    io.err << "gowb-cli: moves fit: " << (text ? args[0] + ": " + error : text.error) << "\n";
    return EXIT_FAILURE_IO;
  }
  MoveFitOptions o;
  o.workers = int(workers), o.maxIterations = int(iterations), o.tolerance = tolerance;
  o.onStep = [&](const MoveFitStep& s) {
    io.out << "iteration " << s.iteration << " loglikelihood " << real17(s.logLikelihood) << " objective "
           << real17(s.objective) << "\n";
    return true;
  };
  const MoveFit f = fitMoveModel(set, o);
  // The index is the feature's number, that is its place in the "groups" line, and real17 keeps
  // the strengths exact for comparison.
  for (std::size_t i = 0; i < f.strength.size(); ++i) io.out << "strength " << i << " " << real17(f.strength[i]) << "\n";
  return EXIT_OK;
}

}  // namespace

int cmdMoves(const Args& args, Streams& io) {
  // Drops the subcommand's name, so each function finds its own first argument at index 0. The
  // empty case is split off because begin() + 1 would then run past the end.
  const Args rest = args.empty() ? Args{} : Args(args.begin() + 1, args.end());
  if (!args.empty() && args[0] == "learn") return learn(rest, io);
  if (!args.empty() && args[0] == "show") return show(rest, io);
  if (!args.empty() && args[0] == "suggest") return suggest(rest, io);
  if (!args.empty() && args[0] == "fit") return fit(rest, io);
  return usageError(io, "moves: use 'moves learn|show|suggest|fit ...'");
}

}  // namespace gowb::cli
