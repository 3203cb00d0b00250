#include "sampling/sgf_sampling.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/text.h"
#include "sampling/position_passes.h"
#include "sampling/sample_files.h"

namespace gowb {

namespace fs = std::filesystem;

namespace {

// Tab, line breaks and "\" as "\t", "\n", "\r", "\\": a path or a text on one line of the index
// or of standard error.
std::string tsvField(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// A UTF-8 text for a message: at most `limit` bytes, cut between characters, on one line.
std::string shownText(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return tsvField(s);
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return tsvField(s.substr(0, cut)) + "...";
}

}  // namespace

std::string sgfSkipReason(const SgfGame& game) {
  if (!game.damage.empty()) return game.damage;
  if (!game.go) return "not a game of Go (GM[" + shownText(game.gameType, 20) + "])";
  if (game.columns != BOARD_SIZE || game.rows != BOARD_SIZE)
    return "board " + std::to_string(game.columns) + " x " + std::to_string(game.rows) + ", not 19 x 19";
  if (!game.problem.empty()) return game.problem;
  if (game.winner == 0) return game.result.empty() ? "no result" : "no winner in RE[" + shownText(game.result, 20) + "]";
  return "";
}

namespace {

// Removes the group of `color` at `p` when it has no liberty (a suicide) and gives the number of
// stones removed.
int removeSuicide(GoBoard& b, CaptureTracker& t, Point p, int color) {
  for (int d = 0; d < 4; ++d) {
    const int qx = p.x + NEIGHBOUR_DX[d], qy = p.y + NEIGHBOUR_DY[d];
    if (onBoard(qx, qy) && b.cells[qx][qy] == EMPTY) return 0;  // the usual case: a liberty next to it
  }
  Point stones[BOARD_SIZE * BOARD_SIZE];
  bool seen[BOARD_SIZE][BOARD_SIZE]{};
  int n = 0;
  stones[n++] = p;
  seen[p.x][p.y] = true;
  for (int k = 0; k < n; ++k)
    for (int d = 0; d < 4; ++d) {
      const int qx = stones[k].x + NEIGHBOUR_DX[d], qy = stones[k].y + NEIGHBOUR_DY[d];
      if (!onBoard(qx, qy)) continue;
      if (b.cells[qx][qy] == EMPTY) return 0;
      if (b.cells[qx][qy] == color && !seen[qx][qy]) {
        seen[qx][qy] = true;
        stones[n++] = Point{qx, qy};
      }
    }
  for (int k = 0; k < n; ++k) {
    b.cells[stones[k].x][stones[k].y] = EMPTY;
    t.snapshot[stones[k].x][stones[k].y] = EMPTY;  // the tracker stays in step with the board
  }
  return n;
}

}  // namespace

void sampleSgfGame(const SgfGame& game, SgfSampler& sampler, GameRecords& out) {
  out.won.clear();
  out.lost.clear();
  out.countWon = out.countLost = 0;
  GoBoard& b = sampler.board;
  b.clearCells();
  b.machineKo = b.playerKo = NO_POINT;
  b.machineCaptured = b.playerCaptured = 0;
  sampler.tracker.synced = false;  // a new board: the tracker looks at it afresh

  const std::size_t records = static_cast<std::size_t>(game.moves);
  out.won.reserve(records / 2 * SAMPLE_BYTES + SAMPLE_BYTES);
  out.lost.reserve(records / 2 * SAMPLE_BYTES + SAMPLE_BYTES);
  for (const SgfEvent& e : game.events) {
    if (!e.isMove()) {
      const std::uint8_t v = e.kind == SgfEvent::ADD_BLACK ? BLACK : e.kind == SgfEvent::ADD_WHITE ? WHITE : EMPTY;
      for (int x = e.x; x <= e.x2; ++x)
        for (int y = e.y; y <= e.y2; ++y)
          if (onBoard(x, y)) b.cells[x][y] = v;
      continue;
    }
    if (e.isPass() || !onBoard(e.x, e.y)) continue;
    const bool white = e.kind == SgfEvent::WHITE_MOVE;
    const int color = white ? WHITE : BLACK;
    b.cells[e.x][e.y] = static_cast<std::uint8_t>(color);
    removeCapturedTracked(b, sampler.tracker, Point{e.x, e.y}, white ? BLACK : WHITE);
    // A record is what was played: a suicide is not refused, its group is taken off the board.
    removeSuicide(b, sampler.tracker, Point{e.x, e.y}, color);
    const bool moverWon = (white ? 'W' : 'B') == game.winner;
    RecordBytes& file = moverWon ? out.won : out.lost;
    const std::size_t at = file.size();
    file.resize(at + SAMPLE_BYTES);
    encodePosition(b.cells, white, file.data() + at, sampler.orientation);
    (moverWon ? out.countWon : out.countLost) += 1;
  }
}

std::string sampleNumberName(long long k) {
  if (k >= 0 && k < 100) return pad3(static_cast<int>(k));
  return std::to_string(k);
}

namespace {

bool isSgfName(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".sgf";
}

struct FolderId {
  dev_t dev;
  ino_t ino;
  bool operator<(const FolderId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  bool operator==(const FolderId& o) const { return dev == o.dev && ino == o.ino; }
};

std::string reasonOf(int err) { return std::strerror(err); }

// Walks a folder and the folders under it, links to folders included. A folder reached a second
// time (through a link) is not walked again; one that is its own ancestor is a loop.
class FolderWalk {
 public:
  FolderWalk(std::vector<std::string>& files, std::vector<SgfPathProblem>& unreadable)
      : files_(files), unreadable_(unreadable) {}

  void walk(const std::string& folder, const FolderId& id) {
    if (!seen_.insert(id).second) return;
    ancestors_.push_back({id, folder});
    // The entries in sorted order, so that which path reaches a folder seen twice does not
    // depend on the order the system lists them in.
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) unreadable_.push_back({folder, "cannot read the folder: " + ec.message()});
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
      const std::string path = entry.generic_string();
      struct stat st{};
      if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat lst{};
        if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
          unreadable_.push_back({path, "link to nothing readable: " + reasonOf(err)});
        else if (isSgfName(entry))
          unreadable_.push_back({path, reasonOf(err)});
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        const FolderId sub{st.st_dev, st.st_ino};
        const auto loop = std::find_if(ancestors_.begin(), ancestors_.end(), [&](const auto& a) { return a.first == sub; });
        if (loop != ancestors_.end())
          unreadable_.push_back({path, "link loop back to " + loop->second});
        else
          walk(path, sub);
      } else if (isSgfName(entry)) {
        files_.push_back(path);  // a file that is not a regular one is refused when it is read
      }
    }
    ancestors_.pop_back();
  }

 private:
  std::vector<std::string>& files_;
  std::vector<SgfPathProblem>& unreadable_;
  std::set<FolderId> seen_;
  std::vector<std::pair<FolderId, std::string>> ancestors_;
};

}  // namespace

std::vector<std::string> listSgfFiles(const std::vector<std::string>& paths, std::vector<SgfPathProblem>& unreadable) {
  std::vector<std::string> files;
  FolderWalk walk(files, unreadable);
  for (const std::string& given : paths) {
    struct stat st{};
    if (::stat(given.c_str(), &st) != 0) {
      unreadable.push_back({given, reasonOf(errno)});
    } else if (S_ISDIR(st.st_mode)) {
      walk.walk(given, FolderId{st.st_dev, st.st_ino});
    } else {
      files.push_back(given);  // any name; a file that is not a regular one is refused when read
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

namespace {

struct GamePlan {
  int gameInFile = 0;
  int moves = 0;
  char winner = 0;
  bool converted = false;
  bool written = false;     // its four files are in place
  std::string black, white; // PB and PW
  long long positions = 0;  // records written
};

struct FilePlan {
  bool readable = false;
  std::string readError;          // why it could not be read
  std::string refused;            // the reader's reason with its offset
  std::vector<GamePlan> games;
  std::vector<std::string> skips; // one message per skipped game
  long long firstNumber = 0;      // number of the first converted game
  long long converted = 0;
  std::string writeError;         // set by the converting pass
  bool changed = false;           // the second reading found other games
};

// Runs `work(i)` for i in [0, n) on `workers` threads taking the next index in turn; the
// calling thread reports progress meanwhile.
template <typename Work, typename Tick>
void runParallel(std::size_t n, int workers, Work&& work, Tick&& tick) {
  std::atomic<std::size_t> next{0};
  std::mutex m;
  std::condition_variable cv;
  int running = 0;
  auto loop = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < n;) work(i);
    std::lock_guard lock(m);
    --running;
    cv.notify_all();
  };
  const int count = std::max(1, std::min<int>(workers, static_cast<int>(std::min<std::size_t>(n, 1024))));
  std::vector<std::thread> threads;
  running = count;
  for (int t = 0; t < count; ++t) threads.emplace_back(loop);
  {
    std::unique_lock lock(m);
    while (!cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return running == 0; })) tick();
  }
  for (auto& t : threads) t.join();
}

// Writes the four files of a game each to a temporary name and renames them only when all four
// are complete, so that a failed game leaves its earlier files as they were.
FileStatus writeSampleSet(const std::string (&paths)[4], const std::string_view (&data)[4]) {
  AtomicFileWriter files[4];
  for (int f = 0; f < 4; ++f) {
    if (FileStatus s = files[f].open(paths[f]); !s) return s;
    files[f].append(data[f]);
    if (FileStatus s = files[f].finish(); !s) return s;
  }
  for (auto& f : files)
    if (FileStatus s = f.rename(); !s) return s;
  return {};
}

std::string_view bytesOf(const RecordBytes& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

const char* const FOLDERS[4] = {"go_0", "go_0u", "go_1", "go_1u"};



}  // namespace

bool removeStagedFolder(const std::string& base, int workers,
                        const std::function<void(long long, long long)>& progress, std::string& error) {
  std::vector<std::string> lists[4];
  for (int f = 0; f < 4; ++f) {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(base) / FOLDERS[f], ec), end; !ec && it != end; it.increment(ec))
      lists[f].push_back(it->path().string());
  }
  std::vector<const std::string*> files;
  for (std::size_t k = 0, more = 1; more; ++k) {
    more = 0;
    for (const auto& list : lists)
      if (k < list.size()) files.push_back(&list[k]), more = 1;
  }
  const long long total = static_cast<long long>(files.size());
  std::atomic<long long> removed{0};
  if (progress) progress(0, total);
  runParallel(
      files.size(), workers,
      [&](std::size_t i) {
        ::unlink(files[i]->c_str());  // what cannot be unlinked here is tried again below
        removed.fetch_add(1, std::memory_order_relaxed);
      },
      [&] {
        if (progress) progress(removed.load(), total);
      });
  if (progress) progress(total, total);
  std::error_code ec;
  fs::remove_all(base, ec);
  if (ec) error = ec.message();
  return !ec;
}

namespace {

// "<path>: <reason>" of the file layer with the path on one line.
std::string shownError(const std::string& error, const std::string& path) {
  if (error.rfind(path + ": ", 0) == 0) return tsvField(path) + error.substr(path.size());
  return tsvField(error);
}

// Numbers as ranges: "3, 5-9, 12".
std::string numberRanges(const std::vector<long long>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(numbers[i]);
    if (j > i) out += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return out;
}

// The number of a game file name ("007.dat", "1234.dat", or its temporary "007.dat.part"), or -1.
long long numberOfName(const std::string& name) {
  std::string stem = name;
  if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".part") == 0) stem.resize(stem.size() - 5);
  if (stem.size() < 5 || stem.compare(stem.size() - 4, 4, ".dat") != 0) return -1;
  stem.resize(stem.size() - 4);
  if (stem.empty() || stem.size() > 15) return -1;
  long long k = 0;
  for (char c : stem) {
    if (c < '0' || c > '9') return -1;
    k = 10 * k + (c - '0');
  }
  return sampleNumberName(k) == stem ? k : -1;
}

}  // namespace

// A numbered sample file in OUT's four folders while OUT has no index.tsv: OUT was not written by
// a conversion (it may be a working folder whose samples were made another way), so its numbered
// files are not ours to replace or remove. The first such file, or "" when there is none.
static std::string foreignSampleFile(const std::string& out) {
  std::error_code e;
  if (fs::exists(fs::path(out) / "index.tsv", e) || e) return "";
  for (const char* f : FOLDERS) {
    std::error_code le;
    for (fs::directory_iterator it(fs::path(out) / f, le), end; !le && it != end; it.increment(le))
      if (std::error_code te; numberOfName(it->path().filename().string()) >= 0 && it->is_regular_file(te))
        return it->path().string();
  }
  return "";
}

SgfConversionResult convertSgfCollection(const SgfConversionOptions& options) {
  SgfConversionResult result;
  // Asked between files and games; once it has said stop, it stays stopped without asking again.
  std::atomic<bool> stopSeen{false};
  auto stopNow = [&] {
    if (!options.stopRequested) return false;
    if (stopSeen.load(std::memory_order_relaxed)) return true;
    if (!options.stopRequested()) return false;
    stopSeen.store(true, std::memory_order_relaxed);
    return true;
  };
  auto stoppedResult = [] {
    SgfConversionResult r;
    r.stopped = true;
    return r;
  };
  if (const std::string foreign = foreignSampleFile(options.out); !foreign.empty()) {
    result.messages.push_back(tsvField(foreign) + ": OUT holds numbered sample files but no index.tsv, so they are not " +
                              "a conversion's; nothing written (give an empty or new OUT)");
    result.failed = true;
    return result;
  }
  std::vector<SgfPathProblem> unreadable;
  const std::vector<std::string> files = listSgfFiles(options.paths, unreadable);
  for (const SgfPathProblem& p : unreadable) {
    result.messages.push_back(tsvField(p.path) + ": cannot read: " + p.reason + "; skipped");
    result.failed = true;
    result.skipped += 1;
  }

  // First pass: which games are converted, so that every worker knows its numbers.
  std::vector<FilePlan> plans(files.size());
  std::atomic<long long> skippedSoFar{result.skipped};
  runParallel(
      files.size(), options.workers,
      [&](std::size_t i) {
        if (stopNow()) return;
        FilePlan& plan = plans[i];
        const FileRead read = readFile(files[i]);
        if (!read) {
          plan.readError = read.error;
          skippedSoFar.fetch_add(1, std::memory_order_relaxed);
          return;
        }
        const std::string* text = &read.bytes;
        plan.readable = true;
        int index = 0;
        SgfError error;
        const bool ok = readSgfGames(
            *text,
            [&](SgfGame&& g) {
              GamePlan gp{index, g.moves, g.winner, false, false, {}, {}};
              const std::string why = sgfSkipReason(g);
              if (why.empty()) {
                gp.converted = true;
                gp.black = std::move(g.blackPlayer);
                gp.white = std::move(g.whitePlayer);
                plan.converted += 1;
              } else {
                plan.skips.push_back(tsvField(files[i]) + " game " + std::to_string(index) + ": " + why + "; skipped");
              }
              plan.games.push_back(std::move(gp));
              ++index;
            },
            error);
        if (!ok) {
          plan.refused = error.text();
          plan.games.clear();
          plan.skips.clear();
          plan.converted = 0;
        }
        skippedSoFar.fetch_add(ok ? static_cast<long long>(plan.skips.size()) : 1, std::memory_order_relaxed);
      },
      [&] {
        if (options.progress) options.progress(0, 0, -1, skippedSoFar.load());
      });
  if (stopNow()) return stoppedResult();

  long long number = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    FilePlan& plan = plans[i];
    if (!plan.readable) {
      result.messages.push_back(
          (plan.readError.empty() ? tsvField(files[i]) + ": cannot read" : shownError(plan.readError, files[i])) +
          "; skipped");
      result.failed = true;
      result.skipped += 1;
      continue;
    }
    if (!plan.refused.empty()) {
      result.messages.push_back(tsvField(files[i]) + ": " + plan.refused + "; file skipped");
      result.skipped += 1;
      continue;
    }
    for (const std::string& s : plan.skips) result.messages.push_back(s);
    result.skipped += static_cast<long long>(plan.skips.size());
    plan.firstNumber = number;
    number += plan.converted;
  }
  const long long totalGames = number;
  const std::string shownOut = tsvField(options.out);

  auto makeFolders = [&](const std::string& under) {
    for (const char* f : FOLDERS) {
      std::error_code ec;
      fs::create_directories(fs::path(under) / f, ec);
      if (!fs::is_directory(fs::path(under) / f, ec)) {
        result.messages.push_back(shownOut + "/" + f + ": cannot create the folder");
        result.failed = true;
        return false;
      }
    }
    return true;
  };

  // A run that may be stopped writes its games into a private folder inside OUT (so on the same
  // disk, and renamed into place at the end) and leaves OUT alone until every game is converted.
  const bool staged = static_cast<bool>(options.stopRequested);
  std::string base = options.out;  // where the games are written
  std::vector<fs::path> madeLevels;  // of OUT, by this run, deepest first
  auto removeStaging = [&] {
    bool ok = true;
    if (base != options.out) {
      std::string error;
      // Removing is waiting on the file system more than working: more removers than cores help.
      if (!removeStagedFolder(base, std::clamp(options.workers * 2, 4, 16), options.removalProgress, error)) {
        result.messages.push_back(tsvField(base) + ": cannot remove: " + error);
        result.failed = ok = false;
      }
    }
    for (const fs::path& level : madeLevels) {
      std::error_code ec;
      fs::remove(level, ec);  // only when empty: another program may have put something there
    }
    return ok;
  };
  if (staged) {
    madeLevels = missingFolders(fs::path(options.out));
    std::error_code ec;
    fs::create_directories(options.out, ec);
    std::string name = (fs::path(options.out) / ".sample-sgf-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      const int err = errno;
      for (const fs::path& level : madeLevels) fs::remove(level, ec);
      result.messages.push_back(shownOut + ": cannot make a private folder to convert into: " + reasonOf(err));
      result.failed = true;
      return result;
    }
    base = name;
    if (!makeFolders(base)) {
      removeStaging();
      return result;
    }
  } else if (!makeFolders(options.out)) {
    return result;
  }
  // A write error names the file where it will stand in OUT.
  auto shownWriteError = [&](const std::string& error) {
    if (base != options.out && error.rfind(base, 0) == 0)
      return shownError(options.out + error.substr(base.size()), options.out);
    return shownError(error, options.out);
  };

  // Second pass: each worker reads its file again and writes the files of its games.
  std::atomic<long long> gamesDone{0}, positionsDone{0};
  runParallel(
      files.size(), options.workers,
      [&](std::size_t i) {
        FilePlan& plan = plans[i];
        if (plan.converted == 0 || stopNow()) return;
        const FileRead read = readFile(files[i]);
        if (!read) {
          plan.changed = true;
          return;
        }
        const std::string* text = &read.bytes;
        // Kept by the worker from file to file, so that the record buffers are not allocated
        // and handed back to the system for every game.
        thread_local std::unique_ptr<SgfSampler> sampler;
        thread_local GameRecords records;
        if (!sampler) sampler = std::make_unique<SgfSampler>();
        long long k = plan.firstNumber;
        std::size_t index = 0;
        SgfError error;
        const bool ok = readSgfGames(
            *text,
            [&](SgfGame&& g) {
              const std::size_t at = index++;
              if (at >= plan.games.size() || g.moves != plan.games[at].moves) {
                plan.changed = true;
                return;
              }
              if (!plan.games[at].converted || stopNow()) return;
              if (!sgfSkipReason(g).empty() || k >= plan.firstNumber + plan.converted) {
                plan.changed = true;
                return;
              }
              sampleSgfGame(g, *sampler, records);
              const std::string name = "/" + sampleNumberName(k) + ".dat";
              std::uint8_t count0[4], count1[4];
              littleEndian32(records.countWon, count0);
              littleEndian32(records.countLost, count1);
              const std::string_view data[4] = {bytesOf(records.won),
                                                {reinterpret_cast<const char*>(count0), 4},
                                                bytesOf(records.lost),
                                                {reinterpret_cast<const char*>(count1), 4}};
              std::string paths[4];
              for (int f = 0; f < 4; ++f) paths[f] = base + "/" + FOLDERS[f] + name;
              ++k;
              if (FileStatus s = writeSampleSet(paths, data); !s) {
                if (plan.writeError.empty()) plan.writeError = shownWriteError(s.error);
                return;
              }
              plan.games[at].written = true;
              plan.games[at].positions = records.countWon + records.countLost;
              gamesDone.fetch_add(1, std::memory_order_relaxed);
              positionsDone.fetch_add(records.countWon + records.countLost, std::memory_order_relaxed);
            },
            error);
        if (!ok || index != plan.games.size() || k != plan.firstNumber + plan.converted) plan.changed = true;
      },
      [&] {
        if (options.progress) options.progress(gamesDone.load(), positionsDone.load(), totalGames, result.skipped);
      });

  if (staged) {
    if (stopNow()) {
      const bool clean = removeStaging();
      SgfConversionResult r = stoppedResult();
      r.messages = std::move(result.messages);
      r.failed = !clean;
      if (clean) r.messages.clear();
      return r;
    }
    // Every game is converted: its four files go into place. A game whose files cannot all be
    // moved is not written; what of it was moved is removed with the stale files below.
    if (!makeFolders(options.out)) {
      removeStaging();
      return result;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      FilePlan& plan = plans[i];
      long long k = plan.firstNumber;
      for (GamePlan& g : plan.games) {
        if (!g.converted) continue;
        const std::string name = "/" + sampleNumberName(k++) + ".dat";
        if (!g.written) continue;
        for (const char* f : FOLDERS) {
          const std::string from = base + "/" + f + name, to = options.out + "/" + f + name;
          if (::rename(from.c_str(), to.c_str()) != 0) {
            const int err = errno;
            if (plan.writeError.empty()) plan.writeError = shownError(to + ": " + reasonOf(err), options.out);
            g.written = false;
            gamesDone.fetch_sub(1);
            positionsDone.fetch_sub(g.positions);
            break;
          }
        }
      }
    }
    madeLevels.clear();  // OUT holds the games now
    removeStaging();
  }

  // The index lists the games whose four files are in place, and only those.
  std::string index;
  std::vector<bool> written(static_cast<std::size_t>(totalGames), false);
  std::vector<long long> missing;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FilePlan& plan = plans[i];
    if (plan.changed) {
      result.messages.push_back(tsvField(files[i]) + ": changed while it was converted");
      result.failed = true;
    }
    if (!plan.writeError.empty()) {
      result.messages.push_back(plan.writeError + "; cannot write");
      result.failed = true;
    }
    long long k = plan.firstNumber;
    for (const GamePlan& g : plan.games) {
      if (!g.converted) continue;
      const long long n = k++;
      if (!g.written) {
        missing.push_back(n);
        continue;
      }
      written[static_cast<std::size_t>(n)] = true;
      index += std::to_string(n) + "\t" + tsvField(files[i]) + "\t" + std::to_string(g.gameInFile) + "\t" +
               std::to_string(g.moves) + "\t" + g.winner + "\t" + tsvField(g.black) + "\t" + tsvField(g.white) + "\n";
    }
  }
  if (!missing.empty()) {
    result.messages.push_back(shownOut + ": " + (missing.size() > 1 ? "games " : "game ") + numberRanges(missing) +
                              " not written; " + (missing.size() > 1 ? "their numbers are" : "its number is") +
                              " missing from index.tsv");
    result.failed = true;
  }
  const std::string indexPath = options.out + "/index.tsv";
  if (FileStatus s = writeFileAtomic(indexPath, index); !s) {
    result.messages.push_back(shownError(s.error, options.out) + "; cannot write");
    result.failed = true;
  }

  // Numbered files that are no game of this index (an earlier, larger run's, or a game that could
  // not be written) are removed, so that OUT holds exactly the games of its index.
  long long removed = 0;
  for (const char* f : FOLDERS) {
    const fs::path folder = fs::path(options.out) / f;
    std::error_code le;
    fs::directory_iterator it(folder, le), end;
    std::vector<std::string> stale;
    for (; !le && it != end; it.increment(le)) {
      const std::string name = it->path().filename().string();
      const long long k = numberOfName(name);
      std::error_code te;
      if (!it->is_regular_file(te)) continue;  // only files of ours are removed
      const bool temporary = name.ends_with(".part");
      if (k < 0 || (k < totalGames && written[static_cast<std::size_t>(k)] && !temporary)) continue;
      stale.push_back(name);
    }
    if (le) {
      result.messages.push_back(shownOut + "/" + f + ": cannot read the folder: " + le.message());
      result.failed = true;
    }
    for (const std::string& name : stale) {
      if (::unlink((folder / name).c_str()) == 0) {
        ++removed;
      } else {
        result.messages.push_back(shownOut + "/" + f + "/" + tsvField(name) + ": cannot remove: " + reasonOf(errno));
        result.failed = true;
      }
    }
  }
  if (removed > 0)
    result.messages.push_back(shownOut + ": removed " + std::to_string(removed) + " numbered file" +
                              (removed > 1 ? "s" : "") + " of games not in index.tsv");

  result.games = gamesDone.load();
  result.positions = positionsDone.load();
  if (options.progress) options.progress(result.games, result.positions, totalGames, result.skipped);
  return result;
}

}  // namespace gowb
