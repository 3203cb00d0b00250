#include "sampling/sgf_sampling.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "common/file_io.h"
#include "common/text.h"
#include "sampling/position_passes.h"
#include "sampling/sample_files.h"

namespace gowb {

namespace fs = std::filesystem;

std::string sgfSkipReason(const SgfGame& game) {
  if (!game.damage.empty()) return game.damage;
  if (!game.problem.empty()) return game.problem;
  if (!game.go) return "not a game of Go (GM[" + game.gameType + "])";
  if (game.columns != BOARD_SIZE || game.rows != BOARD_SIZE)
    return "board " + std::to_string(game.columns) + " x " + std::to_string(game.rows) + ", not 19 x 19";
  if (game.winner == 0) return game.result.empty() ? "no result" : "no winner in RE[" + game.result.substr(0, 20) + "]";
  return "";
}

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

std::vector<std::string> listSgfFiles(const std::vector<std::string>& paths, std::vector<std::string>& unreadable) {
  std::vector<std::string> files;
  auto isSgf = [](const fs::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".sgf";
  };
  for (const std::string& given : paths) {
    std::error_code ec;
    const fs::file_status st = fs::status(given, ec);
    if (fs::is_regular_file(st)) {
      files.push_back(given);
    } else if (fs::is_directory(st)) {
      fs::recursive_directory_iterator it(given, fs::directory_options::skip_permission_denied, ec), end;
      if (ec) {
        unreadable.push_back(given);
        continue;
      }
      for (; it != end; it.increment(ec)) {
        if (ec) {
          unreadable.push_back(given);
          break;
        }
        std::error_code fe;
        if (isSgf(it->path()) && it->is_regular_file(fe)) files.push_back(it->path().generic_string());
      }
    } else {
      unreadable.push_back(given);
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

std::string tsvField(const std::string& s) {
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

SgfConversionResult convertSgfCollection(const SgfConversionOptions& options) {
  SgfConversionResult result;
  std::vector<std::string> unreadable;
  const std::vector<std::string> files = listSgfFiles(options.paths, unreadable);
  for (const std::string& p : unreadable) {
    result.messages.push_back(p + ": cannot read; skipped");
    result.failed = true;
    result.skipped += 1;
  }

  // First pass: which games are converted, so that every worker knows its numbers.
  std::vector<FilePlan> plans(files.size());
  runParallel(
      files.size(), options.workers,
      [&](std::size_t i) {
        FilePlan& plan = plans[i];
        const FileRead read = readFile(files[i]);
        if (!read) {
          plan.readError = read.error;
          return;
        }
        const std::string* text = &read.bytes;
        plan.readable = true;
        int index = 0;
        SgfError error;
        const bool ok = readSgfGames(
            *text,
            [&](SgfGame&& g) {
              GamePlan gp{index, g.moves, g.winner, false};
              const std::string why = sgfSkipReason(g);
              if (why.empty()) {
                gp.converted = true;
                plan.converted += 1;
              } else {
                plan.skips.push_back(files[i] + " game " + std::to_string(index) + ": " + why + "; skipped");
              }
              plan.games.push_back(gp);
              ++index;
            },
            error);
        if (!ok) {
          plan.refused = error.text();
          plan.games.clear();
          plan.skips.clear();
          plan.converted = 0;
        }
      },
      [] {});

  long long number = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    FilePlan& plan = plans[i];
    if (!plan.readable) {
      result.messages.push_back((plan.readError.empty() ? files[i] + ": cannot read" : plan.readError) + "; skipped");
      result.failed = true;
      result.skipped += 1;
      continue;
    }
    if (!plan.refused.empty()) {
      result.messages.push_back(files[i] + ": " + plan.refused + "; file skipped");
      result.skipped += 1;
      continue;
    }
    for (const std::string& s : plan.skips) result.messages.push_back(s);
    result.skipped += static_cast<long long>(plan.skips.size());
    plan.firstNumber = number;
    number += plan.converted;
  }
  const long long totalGames = number;

  std::error_code ec;
  for (const char* f : FOLDERS) {
    fs::create_directories(fs::path(options.out) / f, ec);
    if (!fs::is_directory(fs::path(options.out) / f)) {
      result.messages.push_back(options.out + "/" + f + ": cannot create the folder");
      result.failed = true;
      return result;
    }
  }

  // Second pass: each worker reads its file again and writes the files of its games.
  std::atomic<long long> gamesDone{0}, positionsDone{0};
  runParallel(
      files.size(), options.workers,
      [&](std::size_t i) {
        FilePlan& plan = plans[i];
        if (plan.converted == 0) return;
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
              if (!plan.games[at].converted) return;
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
              for (int f = 0; f < 4; ++f) paths[f] = options.out + "/" + FOLDERS[f] + name;
              ++k;
              if (FileStatus s = writeSampleSet(paths, data); !s) {
                if (plan.writeError.empty()) plan.writeError = s.error;
                return;
              }
              gamesDone.fetch_add(1, std::memory_order_relaxed);
              positionsDone.fetch_add(records.countWon + records.countLost, std::memory_order_relaxed);
            },
            error);
        if (!ok || index != plan.games.size() || k != plan.firstNumber + plan.converted) plan.changed = true;
      },
      [&] {
        if (options.progress) options.progress(gamesDone.load(), positionsDone.load(), totalGames);
      });

  std::string index;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FilePlan& plan = plans[i];
    if (plan.changed) {
      result.messages.push_back(files[i] + ": changed while it was converted");
      result.failed = true;
    }
    if (!plan.writeError.empty()) {
      result.messages.push_back(plan.writeError + "; cannot write");
      result.failed = true;
    }
    long long k = plan.firstNumber;
    for (const GamePlan& g : plan.games) {
      if (!g.converted) continue;
      index += std::to_string(k++) + "\t" + tsvField(files[i]) + "\t" + std::to_string(g.gameInFile) + "\t" +
               std::to_string(g.moves) + "\t" + g.winner + "\n";
    }
  }
  const std::string indexPath = options.out + "/index.tsv";
  if (FileStatus s = writeFileAtomic(indexPath, index); !s) {
    result.messages.push_back(s.error + "; cannot write");
    result.failed = true;
  }
  result.games = gamesDone.load();
  result.positions = positionsDone.load();
  if (options.progress) options.progress(result.games, result.positions, totalGames);
  return result;
}

}  // namespace gowb
