// gowb-cli table / model / tree: the second window's table, model and tree commands over the same
// core, for scripts and for comparing results with other implementations.
#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

#include "cli/cli.h"
#include "cli/games_where.h"
#include "common/random.h"
#include "tables/model.h"
#include "tables/random_tables.h"
#include "tables/shard_counts.h"
#include "tables/table_commands.h"
#include "tables/table_files.h"

namespace gowb::cli {

namespace {

// Options of one subcommand: flags without a value and options with one integer in a range.
struct Options {
  const std::string command;
  Streams& io;
  int status = EXIT_OK;  // EXIT_USAGE once an error was written

  // Only the first error is written, since a later call finds status already set and stays silent.
  // The false it gives lets number() hand the result straight back, while the subcommands drop it
  // with a comma expression and return status.
  bool fail(const std::string& message) {
    if (status == EXIT_OK) status = usageError(io, command + ": " + message);
    return false;
  }
  // Reads the value after args[i] into `value` when it lies in lo .. hi; `name` is what the value
  // is called in messages (the option itself when empty).
  bool number(const Args& args, std::size_t& i, long long lo, long long hi, long long& value,
              const std::string& name = "") {
    // Copied before args[++i] below moves i on to the value; taken afterwards, the message would
    // name the value instead of the option.
    const std::string what = name.empty() ? args[i] : name;
    if (i + 1 >= args.size()) return fail(what + " wants a value");
    const std::string& text = args[++i];
    // Both ends of the range are allowed: with lo 0 and hi 100, 100 passes and 101 is refused.
    if (!parseWholeNumber(text, value) || value < lo || value > hi)
      return fail(what + " wants a whole number " + std::to_string(lo) + " .. " + std::to_string(hi) +
                  ", not '" + text + "'");
    return true;
  }
};

bool makeFolder(const std::string& name, Streams& io, const std::string& command) {
  std::error_code ec;
  // A folder that already exists is no error here, so each run can call this without looking
  // first. The error_code form reports a failure through ec instead of throwing.
  std::filesystem::create_directories(name, ec);
  if (ec) io.err << "gowb-cli: " << command << ": cannot make the folder '" << name << "'\n";
  return !ec;
}

// A fresh state whose writers wait, saying so, while another process replaces the same files.
std::unique_ptr<TablesState> freshState(Streams& io, const std::string& command) {
  auto s = std::make_unique<TablesState>();
  // The state outlives this call, so command is captured by value. io is captured by reference and
  // must live at least as long as the state that is returned.
  s->onLockWait = [&io, command](const std::string& folder) {
    io.err << "gowb-cli: " << command << ": another process is replacing the files in " << folder
           << "; waiting for it\n";
    // Flushed at once so that the user sees the reason before the wait begins, not after it.
    io.err.flush();
  };
  return s;
}

// Writes the status of a failed step and returns EXIT_FAILURE_IO.
int ioFailure(Streams& io, const std::string& command, const TablesView& v) {
  io.err << "gowb-cli: " << command << ": " << v.status.value_or("failed") << "\n";
  return EXIT_FAILURE_IO;
}

// Shared end of both table subcommands. The folder has to exist before saveTable writes, and the
// line with rows and columns goes to standard output only once the save has succeeded, so a script
// that sees it can rely on the files.
int saveAndReport(TablesState& s, Streams& io, const std::string& command) {
  if (!makeFolder("TR/data", io, command)) return EXIT_FAILURE_IO;
  const TablesView saved = saveTable(s);
  if (!saved.ok) return ioFailure(io, command, saved);
  io.out << "rows " << s.nra << " columns " << s.nCol << "\n";
  return EXIT_OK;
}

// Why a range of games gave no row: none of their sample files holds a record in the window.
std::string noRowsIn(long long first, long long end, long long n0, long long n1) {
  // END and N1 are exclusive, so the last game and record named are one less. FIRST 0, END 100 and
  // window 10 60 give "games 0 .. 99 hold no record 10 .. 59 (--window 10 60)".
  return "no row: games " + std::to_string(first) + " .. " + std::to_string(end - 1) + " hold no record " +
         std::to_string(n0) + " .. " + std::to_string(n1 - 1) + " (--window " + std::to_string(n0) + " " +
         std::to_string(n1) + ")";
}

// The arguments are checked in full before a state is made, and the table is assembled in memory
// before anything is saved. Each refusal on the way returns ahead of saveAndReport, which is what
// keeps the previously saved table in place.
int tableBuild(const Args& args, int workers, Streams& io) {
  Options o{"table build", io};
  // args[0] is still the word "build", so fewer than three entries means that FIRST or END is
  // missing.
  if (args.size() < 3)
    return o.fail("use 'table build FIRST END [--window N0 N1] [--half] [--games-where EXPR]'"), o.status;
  // Without --window the records 10 .. 59 of each game are asked for, because n1 is exclusive.
  long long first = 0, end = 0, n0 = 10, n1 = 60;
  bool half = false;
  GamesWhere where;
  if (!parseWholeNumber(args[1], first) || first < 0 || first > 999999)
    return o.fail("FIRST wants a whole number 0 .. 999999, not '" + args[1] + "'"), o.status;
  if (!parseWholeNumber(args[2], end) || end < 0 || end > 1000000)
    return o.fail("END wants a whole number 0 .. 1000000, not '" + args[2] + "'"), o.status;
  for (std::size_t i = 3; i < args.size() && o.status == EXIT_OK; ++i) {
    if (args[i] == "--half") half = true;
    else if (args[i] == "--window") {
      // N1 is read only when N0 was accepted. Each call steps i forward by one, so after "--window
      // 10 60" i rests on the 60 and the loop goes on with the next option.
      if (o.number(args, i, 0, 2147483647, n0, "--window N0")) o.number(args, i, 0, 2147483647, n1, "--window N1");
    } else if (args[i] == "--games-where") takeGamesWhere(args, i, where, io, "table build", o.status);
    else o.fail("unknown option '" + args[i] + "'");
  }
  // Ranges that take nothing would only replace the saved table with an empty one.
  if (o.status == EXIT_OK && first >= end)
    o.fail("FIRST " + std::to_string(first) + " is not below END " + std::to_string(end) + ": no game to read");
  if (o.status == EXIT_OK && n0 >= n1)
    o.fail("--window " + std::to_string(n0) + " " + std::to_string(n1) + " takes no record (N0 must be below N1)");
  if (o.status != EXIT_OK) return o.status;

  auto s = freshState(io, "table build");
  s->workers = workers;
  // The narrowing casts lose nothing: the checks above hold games to at most 1000000 and window
  // bounds to 2147483647.
  s->NtpNAC = int(first);
  s->NtpCON = int(end);
  s->NNN0 = int(n0);
  s->NNN1 = int(n1);
  s->halfOnly = half ? 1 : 0;
  SampleRowRange chosen;
  if (const int status = selectGamesWhere(where, first, end, chosen, io, "table build"); status != EXIT_OK)
    return status;
  s->keepGame = chosen.keepGame;
  const TablesView v = assembleSampleTable(*s);
  // Looked at before v.ok, so a single unreadable file stops the build even if the rest gave rows.
  if (!v.problems.empty()) {
    // The saved table is not replaced by one that silently lacks games.
    for (const std::string& p : v.problems) io.err << "gowb-cli: table build: " << p << "\n";
    io.err << "gowb-cli: table build: " << v.problems.size() << (v.problems.size() == 1 ? " file" : " files")
           << " could not be read; the saved table is unchanged\n";
    return EXIT_FAILURE_IO;
  }
  // A result that is not ok has two meanings, told apart by the row count. Below NRAMAX the
  // assembly failed and nothing is saved; at NRAMAX the table is merely full, and the code goes on
  // to save the rows that fitted.
  if (!v.ok && s->nra < NRAMAX) {
    io.err << "gowb-cli: table build: " << v.status.value_or("failed") << "; the saved table is unchanged\n";
    return EXIT_FAILURE_IO;
  }
  if (s->nra == 0) {
    // An empty table would replace the saved one and give an empty model and tree after it.
    io.err << "gowb-cli: table build: " << noRowsIn(first, end, n0, n1) << "; the saved table is unchanged\n";
    return EXIT_FAILURE_IO;
  }
  if (!v.ok) io.err << "gowb-cli: table build: " << v.status.value_or("") << "\n";  // full: saved all the same
  const int status = saveAndReport(*s, io, "table build");
  if (const std::string kept = gamesWhereFigures(where); !kept.empty()) io.out << kept << "\n";
  // A full table is saved but still ends in EXIT_FAILURE_IO, so a script can tell a cut-off table
  // from a complete one. A failed save takes precedence.
  return status != EXIT_OK ? status : (v.ok ? EXIT_OK : EXIT_FAILURE_IO);
}

// Fills a table from one of three fixed trees instead of from games. Tree, mode, ppor and row
// count must all be in the state before generateRandomTable runs, as it is given only the state
// and the generator.
int tableRandom(const Args& args, Streams& io) {
  Options o{"table random", io};
  long long mode = 2, ppor = 20, rows = 2048, seed = 1;
  std::string tree;
  for (std::size_t i = 1; i < args.size() && o.status == EXIT_OK; ++i) {
    if (args[i] == "--tree") {
      if (i + 1 >= args.size()) o.fail("--tree wants A, B or C");
      else tree = args[++i];
      if (o.status == EXIT_OK && tree != "A" && tree != "B" && tree != "C")
        o.fail("--tree wants A, B or C, not '" + tree + "'");
    } else if (args[i] == "--mode") o.number(args, i, 0, 3, mode);
    else if (args[i] == "--ppor") o.number(args, i, 0, 100, ppor);
    else if (args[i] == "--rows") o.number(args, i, 1, NRAMAX, rows);  // no rows: nothing to save
    else if (args[i] == "--seed") o.number(args, i, 0, 4294967295LL, seed);
    else o.fail("unknown option '" + args[i] + "'");
  }
  // --tree is the one option without a default, so leaving it out brings the usage text.
  if (o.status == EXIT_OK && tree.empty()) o.fail("use 'table random --tree A|B|C [--mode 0..3] [--ppor P] [--rows N] [--seed S]'");
  if (o.status != EXIT_OK) return o.status;

  auto s = freshState(io, "table random");
  if (tree == "A") {  // "test"
    setColumnCount(*s, 32);
    loadFixedTreeA(*s);
  } else if (tree == "B") {  // "Sluc. reg."
    loadFixedTreeB(*s);
    numberGeneratorTests(*s);
  } else {  // "1 - 2"
    loadFixedTreeC(*s);
  }
  setProbabilityMode(*s, ProbabilityMode(mode));
  s->ppor = std::int16_t(ppor);
  setRowCount(*s, int(rows));
  RandomSource rng;
  // The option's upper limit 4294967295 is the largest 32-bit value, so the cast keeps each
  // accepted seed distinct.
  seedRandom(rng, std::uint32_t(seed));
  const TablesView v = generateRandomTable(*s, rng);
  // A refusal is reported as a usage error, not an I/O failure, because it comes before anything
  // is saved. o.status is still EXIT_OK at this point, so fail() does write the message.
  if (!v.ok) return o.fail(v.status.value_or("refused")), o.status;
  return saveAndReport(*s, io, "table random");
}

// Reads the saved table; on failure writes the message and gives EXIT_FAILURE_IO. A table without
// rows (saved by an earlier version) is refused as well: what is made of it would be empty.
int loadSaved(TablesState& s, Streams& io, const std::string& command, const std::string& written) {
  // `written` is the end of the message, telling the user what the command did not produce, such
  // as "no model is written".
  const TablesView v = loadTable(s);
  if (!v.ok) return ioFailure(io, command, v);
  if (s.nra > 0) return EXIT_OK;
  io.err << "gowb-cli: " << command << ": the saved table TR/data holds no rows; " << written << "\n";
  return EXIT_FAILURE_IO;
}

}  // namespace

int cmdTable(const Args& line, Streams& io) {
  // A copy that takeWorkersOption can change; tableBuild has no branch for a workers option and
  // would refuse one left in the list.
  Args args = line;
  int workers = 1, status = EXIT_OK;
  if (!args.empty() && args[0] == "build") {
    if (!takeWorkersOption(args, workers, io, "table build", status)) return status;
    return tableBuild(args, workers, io);
  }
  if (!args.empty() && args[0] == "random") return tableRandom(args, io);
  return usageError(io, "table: use 'table build FIRST END ...' or 'table random --tree A|B|C ...'");
}

// The model comes either from counts files or from the saved table. On both roads the input is
// read and checked before RESUL is made, so refused input leaves the working folder as it was.
int cmdModel(const Args& line, Streams& io) {
  Options o{"model", io};
  Args args = line;
  int workers = 1;
  if (!takeWorkersOption(args, workers, io, "model", o.status)) return o.status;
  long long corr = 1, ggg3 = 1;
  bool half = false, scores = false, fromCounts = false;
  std::vector<std::string> countsFiles;
  for (std::size_t i = 0; i < args.size() && o.status == EXIT_OK; ++i) {
    if (args[i] == "--counts") {
      // Takes each argument up to the next one starting with "--": "--counts a b --half" gives a
      // and b. A file whose own name starts that way has to be given as "./--name". Repeating the
      // option adds to the same list.
      fromCounts = true;
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) countsFiles.push_back(args[++i]);
      if (countsFiles.empty()) o.fail("--counts wants one or more counts files");
      for (const std::string& f : countsFiles)
        if (f.empty()) o.fail("--counts: an empty path is no counts file");
    } else if (args[i] == "--corr") o.number(args, i, 0, 1, corr);
    else if (args[i] == "--half") half = true;
    else if (args[i] == "--scores") scores = true;
    else if (args[i] == "--ggg3") o.number(args, i, -2147483647LL - 1, 2147483647, ggg3);
    else o.fail("unknown option '" + args[i] + "'");
  }
  if (o.status != EXIT_OK) return o.status;

  auto s = freshState(io, "model");
  s->workers = workers;
  s->corrOn = int(corr);
  s->halfOnly = half ? 1 : 0;
  s->GGG3 = int(ggg3);
  TablesView v;
  if (fromCounts) {
    const CountsRead total = readAndAddCounts(countsFiles);
    if (!total.ok()) {
      io.err << "gowb-cli: model: " << total.error << "; no model is written\n";
      return EXIT_FAILURE_IO;
    }
    // Only the sum matters: counts with rows in just one of the two classes go on.
    if (total.counts.rows1 + total.counts.rows0 == 0) {
      io.err << "gowb-cli: model: the counts hold no rows; no model is written\n";
      return EXIT_FAILURE_IO;
    }
    if (const std::string e = modelFileRangeError(total.counts); !e.empty()) {
      io.err << "gowb-cli: model: " << e << "\n";
      return EXIT_FAILURE_IO;
    }
    if (!makeFolder("RESUL", io, "model")) return EXIT_FAILURE_IO;
    v = computeModelFromCounts(*s, total.counts);
  } else {
    if (const int status = loadSaved(*s, io, "model", "no model is written"); status != EXIT_OK) return status;
    if (!makeFolder("RESUL", io, "model")) return EXIT_FAILURE_IO;
    v = computeModel(*s);
  }
  const ModelState& m = s->model;
  const int best[3] = {m.best1, m.best2, m.best3};
  // These lines are printed before v.ok is looked at, so a caller must go by the exit status and
  // not by the presence of output.
  for (int k = 0; k < 3; ++k)
    io.out << "best" << k + 1 << " " << best[k] << " " << s->stats.colPercent[best[k]] << " "
           << real17(m.columnScore[best[k]]) << "\n";
  if (scores)
    for (int c = 1; c < s->nCol; ++c) io.out << c << " " << real17(m.columnScore[c]) << "\n";
  return v.ok ? EXIT_OK : ioFailure(io, "model", v);
}

int cmdTree(const Args& line, Streams& io) {
  Options o{"tree", io};
  Args args = line;
  int workers = 1;
  if (!takeWorkersOption(args, workers, io, "tree", o.status)) return o.status;
  long long levels = 6, corr = 1;
  bool half = false;
  for (std::size_t i = 0; i < args.size() && o.status == EXIT_OK; ++i) {
    if (args[i] == "--levels") o.number(args, i, 0, 25, levels);
    else if (args[i] == "--corr") o.number(args, i, 0, 1, corr);
    else if (args[i] == "--half") half = true;
    else o.fail("unknown option '" + args[i] + "'");
  }
  // Tested before the table is loaded, so that too deep a tree is refused at once. The node arrays
  // are bounded by NBRANC, and the printing loop at the end relies on this check to stay inside
  // them.
  if (o.status == EXIT_OK && !treeFits(int(levels)))
    o.fail("--levels " + std::to_string(levels) + " does not fit NBRANC = " + std::to_string(NBRANC) + " nodes");
  if (o.status != EXIT_OK) return o.status;

  auto s = freshState(io, "tree");
  s->workers = workers;
  if (const int status = loadSaved(*s, io, "tree", "no tree is written"); status != EXIT_OK) return status;
  s->NLEV = int(levels);
  s->corrOn = int(corr);
  s->halfOnly = half ? 1 : 0;
  listTable(*s);
  buildDecisionTree(*s);
  if (!makeFolder("TR", io, "tree")) return EXIT_FAILURE_IO;
  // Set before writeTreeFiles, which receives nothing but the state and so takes the number from
  // there.
  s->NumTr = nextUnusedTreeNumber(*s);  // each tree of the command line is kept, none saved before replaced
  const TablesView written = writeTreeFiles(*s);
  // Node count of a full binary tree with the root as level 0: levels 6 gives 2^7 - 1 = 127,
  // levels 0 gives 1. The limit of 25 levels gives 67108863, which still fits an int.
  const int nodes = int((1LL << (levels + 1)) - 1);
  // Nodes with code 0 are left out but n keeps its place in the array, so the printed numbers may
  // have gaps.
  for (int n = 0; n < nodes; ++n)
    if (s->tree.nodeCode[n] != 0) io.out << n << " " << s->tree.nodeCode[n] << " " << s->tree.nodeRows[n] << "\n";
  return written.ok ? EXIT_OK : ioFailure(io, "tree", written);
}

}  // namespace gowb::cli
