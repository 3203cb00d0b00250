#include "sampling/sgf_sampling.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "common/checksum.h"
#include "common/file_io.h"
#include "common/folder_path.h"
#include "common/test_hooks.h"
#include "common/text.h"
#include "sampling/index_fields.h"
#include "sampling/position_passes.h"
#include "sampling/sample_files.h"
#include "sampling/source_reader.h"

namespace gowb {

namespace fs = std::filesystem;

namespace {

std::string_view trimmedText(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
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
  if (game.moves > MAX_GAME_MOVES)
    return std::to_string(game.moves) + " moves, more than the " + std::to_string(MAX_GAME_MOVES) +
           " of a game that is converted";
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

namespace {

char sgfLetter(int v) { return v < 26 ? char('a' + v) : char('A' + v - 26); }

void appendPoint(std::string& text, const char* property, int x, int y) {
  text += property;
  text += '[';
  if (x >= 0) text += sgfLetter(x), text += sgfLetter(y);
  text += ']';
}

}  // namespace

std::uint64_t convertedGameHash(const SgfGame& game) {
  std::string text = "SZ[" + std::to_string(game.columns);
  if (game.rows != game.columns) text += ":" + std::to_string(game.rows);
  text += "]RE[";
  if (game.winner != 0) text += game.winner;
  text += ']';
  static constexpr const char* NAMES[] = {";AB", ";AW", ";AE", ";B", ";W"};
  for (const SgfEvent& e : game.events) {
    if (e.isMove()) {
      appendPoint(text, NAMES[e.kind], e.isPass() ? -1 : e.x, e.y);
      continue;
    }
    for (int x = e.x; x <= e.x2; ++x)
      for (int y = e.y; y <= e.y2; ++y) appendPoint(text, NAMES[e.kind], x, y);
  }
  return checksum64(text);
}

std::string gameHashText(std::uint64_t hash) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int k = 15; k >= 0; --k, hash >>= 4) text[std::size_t(k)] = DIGITS[hash & 15];
  return text;
}

std::string sampleNumberName(long long k) {
  if (k >= 0 && k < 100) return pad3(static_cast<int>(k));
  return std::to_string(k);
}

namespace {

std::string reasonOf(int err) { return std::strerror(err); }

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

// "<path>: <reason>" of the file layer with the path on one line.
std::string shownError(const std::string& error, const std::string& path) {
  if (error.rfind(path + ": ", 0) == 0) return tsvField(path) + error.substr(path.size());
  return tsvField(error);
}

std::string_view bytesOf(const RecordBytes& v) { return {reinterpret_cast<const char*>(v.data()), v.size()}; }

// The four files of game k in the run's private folder: written in place, since no reader looks
// there before the commit.
FileStatus writeStagedGame(const std::string& staging, long long k, const GameRecords& r) {
  std::uint8_t count0[4], count1[4];
  littleEndian32(r.countWon, count0);
  littleEndian32(r.countLost, count1);
  const std::string_view data[4] = {bytesOf(r.won), {reinterpret_cast<const char*>(count0), 4}, bytesOf(r.lost),
                                    {reinterpret_cast<const char*>(count1), 4}};
  const std::string name = "/" + sampleNumberName(k) + ".dat";
  for (int f = 0; f < 4; ++f)
    if (FileStatus s = writeNewFile(staging + "/" + CONVERSION_FOLDERS[f] + name, data[f]); !s) return s;
  return {};
}

// Removes the four files of game k from the run's private folder.
void removeStagedGame(const std::string& staging, long long k) {
  const std::string name = "/" + sampleNumberName(k) + ".dat";
  for (const char* folder : CONVERSION_FOLDERS) ::unlink((staging + "/" + folder + name).c_str());
}

// The working folder as the prefix of the sources named relative to it.
std::string workingFolderBase() {
  std::error_code ec;
  std::string here = fs::current_path(ec).string();
  if (ec || here.empty()) return "";
  if (!here.ends_with('/')) here += '/';
  return here;
}

// The handicap the index gives a game: HA as written, or, in a game without HA, the number of
// Black's setup stones before the first move (0 for an even game without setup).
std::string handicapOf(const SgfGame& g) {
  const std::string_view written = trimmedText(g.handicapText);
  if (!written.empty()) return std::string(written);
  long long stones = 0;
  for (const SgfEvent& e : g.events) {
    if (e.isMove()) break;
    if (e.kind == SgfEvent::ADD_BLACK) stones += (long long)(e.x2 - e.x + 1) * (e.y2 - e.y + 1);
  }
  return std::to_string(stones);
}

// A game's line of the index but for its number: the fields of index_fields.h from path on. `base`
// is the working folder of the run, ending in "/": a source named relative to it is recorded under
// it, so that readers find it from anywhere.
std::string indexLine(const std::string& base, const std::string& source, int gameInSource, const SgfGame& g) {
  std::string fields[INDEX_FIELDS];
  fields[INDEX_PATH] = tsvField(source == "-" || source.starts_with('/') ? source : base + source);
  fields[INDEX_GAME] = std::to_string(gameInSource);
  fields[INDEX_MOVES] = std::to_string(g.moves);
  fields[INDEX_WINNER] = std::string(1, g.winner);
  fields[INDEX_BLACK] = tsvField(g.blackPlayer);
  fields[INDEX_WHITE] = tsvField(g.whitePlayer);
  fields[INDEX_HASH] = gameHashText(convertedGameHash(g));
  fields[INDEX_HANDICAP] = tsvField(handicapOf(g));
  fields[INDEX_KOMI] = tsvField(trimmedText(g.komi));
  fields[INDEX_BLACK_RANK] = tsvField(trimmedText(g.blackRank));
  fields[INDEX_WHITE_RANK] = tsvField(trimmedText(g.whiteRank));
  fields[INDEX_RESULT] = tsvField(g.result);
  fields[INDEX_DATE] = tsvField(trimmedText(g.date));
  fields[INDEX_RULES] = tsvField(trimmedText(g.rules));
  std::string line;
  for (int f = INDEX_PATH; f < INDEX_FIELDS; ++f) line += "\t" + fields[f];
  return line + "\n";
}

// What became of one unit of reading (a file, an archive, standard input): its messages in order.
struct UnitOutcome {
  std::vector<std::string> messages;
  long long skipped = 0;   // games and sources skipped
  bool failed = false;     // something of it could not be read
  std::string writeError;  // a game of it could not be written
};

// A numbered game waiting for a worker to sample it and write its four files.
struct GameJob {
  std::size_t unit = 0;
  long long number = 0;
  SgfGame game;
};

class ConversionRun;

// A game read ahead of its unit's turn, with its line of the index but for the number.
using HeldGame = std::pair<SgfGame, std::string>;

// Reads the games of one unit. The unit whose predecessors have all been read (the front)
// numbers its games as it reads them, appends their lines to the index and hands them to the
// workers; a unit read ahead of its turn holds its games until it is the front, and past the
// options' holdBytes waits for that turn (working through the queue meanwhile), so memory stays
// bounded however long a unit is.
class UnitConversion {
 public:
  UnitConversion(ConversionRun& run, std::size_t unit);
  // Reads the games of one source of the unit; false to stop reading the unit.
  bool readSource(const std::string& name, ByteStream& bytes);
  // The unit is read: the front gives its turn to the next unit; a unit read ahead leaves what it
  // holds to be numbered in its turn.
  void end(const UnitReading& reading);

 private:
  // Where the games of a source (or of the unit) begin, so that they can be taken back when its
  // bytes turn out damaged.
  struct Mark {
    long long games = 0;           // games of the unit taken before it
    bool placed = false;           // a game from it was numbered: the index's size before it is known
    std::uint64_t indexBytes = 0;  // the index's size before that game
  };
  void take(const std::string& source, int index, SgfGame&& game);
  void fault(const std::string& source, const SgfError& error, bool failed, bool cut, int index);
  void startStreaming();
  void hand(SgfGame&& game, const std::string& line);
  long long taken() const { return streaming_ ? next_ - first_ : static_cast<long long>(held_.size()); }
  void retract(const Mark& mark, const std::string& name);

  ConversionRun& run_;
  const std::size_t unit_;
  std::vector<HeldGame> held_;
  std::size_t heldBytes_ = 0;
  bool streaming_ = false;
  long long trees_ = 0, first_ = 0, next_ = 0;
  std::uint64_t unitIndexStart_ = 0;  // the index's size when the unit began to number its games
  Mark mark_;                         // that of the source being read
  UnitOutcome outcome_;
};

// The workers of one run. Each worker takes the next numbered game waiting in the queue, or else
// the next unit to read; a unit is read once, by one worker, which is the one reader of its games
// (decompressing and splitting them), while every other worker samples and writes them. The
// numbering, the index and the messages are those of one reading of the units in order, so the
// bytes are the same for any number of workers.
class ConversionRun {
 public:
  ConversionRun(const SgfConversionOptions& options, const std::vector<std::string>& units, std::string staging,
                long long skipped)
      : options_(options), units_(units), staging_(std::move(staging)),
        queueBound_(options.workers > 1 ? 4 * static_cast<std::size_t>(options.workers) : 0),
        base_(workingFolderBase()), skipped_(skipped) {}

  FileStatus openIndex() { return index_.open(staging_ + "/" + CONVERSION_INDEX); }
  FileStatus commitIndex() { return index_.commit(); }

  // One worker: games first, so that the queue stays short; then units; until every unit is read
  // and every game written.
  void work() {
    std::unique_lock lock(m_);
    for (;;) {
      if (!jobs_.empty()) {
        runQueued(lock);
      } else if (nextUnit_ < units_.size()) {
        const std::size_t i = nextUnit_++;
        ++reading_;
        lock.unlock();
        convertUnit(i);
        lock.lock();
        if (--reading_ == 0 && nextUnit_ == units_.size()) cv_.notify_all();  // the idle workers end
      } else if (reading_ == 0) {
        return;
      } else {
        cv_.wait(lock);
      }
    }
  }

  // Asked between units and games; once it has said stop, it stays stopped without asking again.
  bool stopNow() {
    if (!options_.stopRequested) return false;
    if (stopSeen_.load(std::memory_order_relaxed)) return true;
    if (!options_.stopRequested()) return false;
    stopSeen_.store(true, std::memory_order_relaxed);
    return true;
  }
  bool writeFailed() const { return writeFailed_.load(); }
  SgfProgress progress() const {
    return {unitsDone_.load(), static_cast<long long>(units_.size()), gamesDone_.load(), positionsDone_.load(),
            skipped_.load()};
  }
  // The units that have something to say, in order.
  const std::map<std::size_t, UnitOutcome>& outcomes() const { return outcomes_; }

 private:
  friend class UnitConversion;

  void convertUnit(std::size_t i) {
    UnitConversion unit(*this, i);
    UnitReading reading;
    if (!stopNow() && !writeFailed())
      reading = readSourceUnit(units_[i], [&](const std::string& name, ByteStream& bytes) {
        return unit.readSource(name, bytes);
      });
    unit.end(reading);
    unitsDone_.fetch_add(1, std::memory_order_relaxed);
  }

  bool isFront(std::size_t unit) const { return front_.load(std::memory_order_acquire) == unit; }
  // Until every unit before `unit` is read, working through the queue meanwhile; then the number
  // of its first game.
  long long awaitFront(std::size_t unit) {
    std::unique_lock lock(m_);
    while (front_.load(std::memory_order_relaxed) != unit) {
      if (!jobs_.empty()) {
        runQueued(lock);
        continue;
      }
      ++awaiting_;
      cv_.wait(lock);
      --awaiting_;
    }
    return nextNumber_;
  }
  // The front unit is read, with the number after its last game.
  void closeFront(std::size_t unit, long long nextNumber, UnitOutcome&& outcome) {
    std::lock_guard lock(m_);
    keep(unit, std::move(outcome));
    nextNumber_ = nextNumber;
    front_.store(unit + 1, std::memory_order_release);
    advance();
  }
  // A unit read ahead of its turn is read, with the games it holds: they are numbered, indexed
  // and queued when it is the front, by whichever worker makes it so.
  void closeHeld(std::size_t unit, std::vector<HeldGame>&& held, UnitOutcome&& outcome) {
    std::lock_guard lock(m_);
    keep(unit, std::move(outcome));
    ended_[unit] = std::move(held);
    advance();
  }
  // Holding m_: the units read ahead whose turn has come, in order.
  void advance() {
    const std::size_t queued = jobs_.size();
    for (auto at = ended_.begin(); at != ended_.end() && at->first == front_.load(std::memory_order_relaxed);
         at = ended_.erase(at)) {
      for (auto& [game, line] : at->second) {
        index_.append(std::to_string(nextNumber_) + line);
        jobs_.push_back(GameJob{at->first, nextNumber_++, std::move(game)});
      }
      front_.store(at->first + 1, std::memory_order_release);
    }
    // Waking every worker for each unit would cost more than the work of a unit of one game.
    if (awaiting_ > 0 || jobs_.size() > queued + 1) cv_.notify_all();
    else if (jobs_.size() > queued) cv_.notify_one();
  }
  // Holding m_: what a unit has to say, kept beside a write error of one of its games.
  void keep(std::size_t unit, UnitOutcome&& outcome) {
    if (outcome.messages.empty() && outcome.skipped == 0 && !outcome.failed) return;
    UnitOutcome& o = outcomes_[unit];
    o.messages = std::move(outcome.messages);
    o.skipped = outcome.skipped;
    o.failed = outcome.failed;
  }
  // A numbered game to a waiting worker; with the queue full, the reader writes it itself.
  void dispatch(GameJob&& job) {
    {
      std::lock_guard lock(m_);
      if (jobs_.size() < queueBound_) {
        jobs_.push_back(std::move(job));
        cv_.notify_one();
        return;
      }
    }
    runJob(job);
  }
  void runQueued(std::unique_lock<std::mutex>& lock) {
    GameJob job = std::move(jobs_.front());
    jobs_.pop_front();
    ++writing_;
    lock.unlock();
    runJob(job);
    lock.lock();
    if (--writing_ == 0 && takingBack_ > 0) cv_.notify_all();
  }
  void runJob(GameJob& job);
  void takeBack(long long from, long long to);

  const SgfConversionOptions& options_;
  const std::vector<std::string>& units_;
  const std::string staging_;
  const std::size_t queueBound_;  // games waiting for a worker at most
  const std::string base_;        // the working folder with a "/" after it ("" when it cannot be named)
  AtomicFileWriter index_;        // appended to by the front unit alone
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<GameJob> jobs_;
  std::size_t nextUnit_ = 0;  // the next unit to read
  int reading_ = 0;           // units being read
  int awaiting_ = 0;          // readers waiting for their unit's turn
  int writing_ = 0;           // queued games being written
  int takingBack_ = 0;        // readers waiting for those to be written before taking games back
  std::atomic<std::size_t> front_{0};
  long long nextNumber_ = 0;  // the number of the front unit's first game
  std::map<std::size_t, std::vector<HeldGame>> ended_;  // read ahead of their turn, waiting for it
  std::map<std::size_t, UnitOutcome> outcomes_;
  std::atomic<bool> stopSeen_{false}, writeFailed_{false};
  std::atomic<long long> unitsDone_{0}, gamesDone_{0}, positionsDone_{0}, skipped_{0};
};

void ConversionRun::runJob(GameJob& job) {
  if (stopNow() || writeFailed()) return;
  // Kept by the worker from game to game, so that the record buffers are not allocated and handed
  // back to the system for every game.
  thread_local std::unique_ptr<SgfSampler> sampler;
  thread_local GameRecords records;
  if (!sampler) sampler = std::make_unique<SgfSampler>();
  sampleSgfGame(job.game, *sampler, records);
  job.game = SgfGame{};
  if (FileStatus s = writeStagedGame(staging_, job.number, records); !s) {
    std::lock_guard lock(m_);
    std::string& error = outcomes_[job.unit].writeError;
    if (error.empty()) error = s.error;
    writeFailed_.store(true);
    return;
  }
  gamesDone_.fetch_add(1, std::memory_order_relaxed);
  positionsDone_.fetch_add(records.countWon + records.countLost, std::memory_order_relaxed);
  testHookPoint("game-staged");
}

// The count a count file holds, 0 when it holds none.
long long countIn(const FileRead& file) {
  if (!file || file.bytes.size() != 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(file.bytes.data());
  return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
}

// The front unit's games numbered from .. to - 1 taken back: those still queued are dropped, the
// ones being written are waited for (working through the queue meanwhile), then their files go and
// the counters are wound back by what their count files say was written.
void ConversionRun::takeBack(long long from, long long to) {
  {
    std::unique_lock lock(m_);
    std::erase_if(jobs_, [&](const GameJob& j) { return j.number >= from && j.number < to; });
    while (writing_ > 0) {
      if (!jobs_.empty()) {
        runQueued(lock);
        continue;
      }
      ++takingBack_;
      cv_.wait(lock);
      --takingBack_;
    }
  }
  long long games = 0, positions = 0;
  for (long long k = from; k < to; ++k) {
    const std::string name = "/" + sampleNumberName(k) + ".dat";
    const FileRead won = readFile(staging_ + "/" + CONVERSION_FOLDERS[1] + name, 4);
    const FileRead lost = readFile(staging_ + "/" + CONVERSION_FOLDERS[3] + name, 4);
    if (won && lost) games += 1;
    positions += countIn(won) + countIn(lost);
    removeStagedGame(staging_, k);
  }
  gamesDone_.fetch_sub(games, std::memory_order_relaxed);
  positionsDone_.fetch_sub(positions, std::memory_order_relaxed);
}

UnitConversion::UnitConversion(ConversionRun& run, std::size_t unit) : run_(run), unit_(unit) {
  if (run_.isFront(unit_)) startStreaming();
}

bool UnitConversion::readSource(const std::string& name, ByteStream& bytes) {
  SgfGameStream stream(bytes);
  mark_ = Mark{taken()};
  for (int index = 0;; ++index) {
    if (run_.stopNow() || run_.writeFailed()) return false;
    SgfGame game;
    SgfError error;
    const int r = stream.next(game, error);
    if (r == 0) return true;
    if (r < 0) {
      // Bytes that end inside a game tree have lost what followed: the run fails, as for a read error.
      const bool cut = stream.endedInsideTree();
      fault(name, error, cut || !bytes.error().empty(), cut, index);
      if (bytes.damaged()) retract(mark_, name);
      return true;
    }
    const long long tree = trees_++;
    if (tree < run_.options_.firstGame) continue;
    if (run_.options_.endGame >= 0 && tree >= run_.options_.endGame) return false;
    take(name, index, std::move(game));
  }
}

void UnitConversion::fault(const std::string& source, const SgfError& error, bool failed, bool cut, int index) {
  outcome_.messages.push_back(tsvField(source) + ": " + error.text() + (cut ? "; it ends inside this game tree" : "") +
                              (index == 0 ? "; file skipped" : cut ? "" : "; the rest of it is not read"));
  outcome_.failed = outcome_.failed || failed;
  outcome_.skipped += 1;
  run_.skipped_.fetch_add(1, std::memory_order_relaxed);
}

void UnitConversion::take(const std::string& source, int index, SgfGame&& game) {
  if (const std::string why = sgfSkipReason(game); !why.empty()) {
    outcome_.messages.push_back(tsvField(source) + " game " + std::to_string(index) + ": " + why + "; skipped");
    outcome_.failed = outcome_.failed || game.oversized;
    outcome_.skipped += 1;
    run_.skipped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  std::string line = indexLine(run_.base_, source, index, game);
  if (!streaming_ && run_.isFront(unit_)) startStreaming();
  if (streaming_) return hand(std::move(game), line);
  heldBytes_ += game.events.size() * sizeof(SgfEvent) + line.size() + sizeof(SgfGame);
  held_.emplace_back(std::move(game), std::move(line));
  if (heldBytes_ > run_.options_.holdBytes) startStreaming();
}

void UnitConversion::startStreaming() {
  streaming_ = true;
  first_ = next_ = run_.awaitFront(unit_);
  unitIndexStart_ = run_.index_.size();
  for (auto& [game, line] : held_) hand(std::move(game), line);
  held_.clear();
  heldBytes_ = 0;
}

void UnitConversion::hand(SgfGame&& game, const std::string& line) {
  // Stopping is asked once a game by its reader and once by its writer, whichever way it goes.
  if (run_.writeFailed()) return;
  if (!mark_.placed && next_ - first_ == mark_.games) {
    mark_.placed = true;
    mark_.indexBytes = run_.index_.size();
  }
  run_.index_.append(std::to_string(next_) + line);
  run_.dispatch(GameJob{unit_, next_++, std::move(game)});
}

void UnitConversion::retract(const Mark& mark, const std::string& name) {
  const long long n = taken() - mark.games;
  if (n <= 0) return;
  if (!streaming_) {
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(mark.games), held_.end());
  } else {
    // Numbered already: their files go, and so do their lines, the last ones of the index since this
    // unit is the front.
    run_.takeBack(first_ + mark.games, next_);
    run_.index_.truncate(mark.indexBytes);
    next_ = first_ + mark.games;
  }
  outcome_.messages.push_back(tsvField(name) + ": its bytes are damaged, so the " + std::to_string(n) + " game" +
                              (n > 1 ? "s" : "") + " read from it " + (n > 1 ? "are" : "is") + " not put in place");
}

void UnitConversion::end(const UnitReading& reading) {
  for (const std::string& p : reading.problems) outcome_.messages.push_back(p + "; skipped");
  outcome_.failed = outcome_.failed || !reading.problems.empty();
  outcome_.skipped += static_cast<long long>(reading.problems.size());
  run_.skipped_.fetch_add(static_cast<long long>(reading.problems.size()), std::memory_order_relaxed);
  if (reading.passedOver > 0)
    outcome_.messages.push_back(tsvField(run_.units_[unit_]) + ": " + std::to_string(reading.passedOver) + " member" +
                                (reading.passedOver > 1 ? "s" : "") + " passed over, not SGF files by name");
  if (reading.damaged) retract(Mark{0, true, unitIndexStart_}, run_.units_[unit_]);
  if (streaming_) run_.closeFront(unit_, next_, std::move(outcome_));
  else run_.closeHeld(unit_, std::move(held_), std::move(outcome_));
}

// One run's hold on OUT: its lock, the levels of OUT it made and its private folder. A run that
// ends without a commit leaves OUT as it was: the private folder goes, and so do the levels made.
class OutTransaction {
 public:
  OutTransaction(std::string out, SgfConversionResult& result) : out_(std::move(out)), result_(result) {}
  ~OutTransaction() { discard(); }
  OutTransaction(const OutTransaction&) = delete;
  OutTransaction& operator=(const OutTransaction&) = delete;

  // Takes the lock, finishes what killed runs left, refuses an OUT whose samples are not a conversion's.
  bool begin(const OutLockOptions& options) {
    if (FileStatus s = lockConversionOut(lock_, out_, options, made_); !s) return fail(tsvField(s.error));
    testHookPoint("out-locked");
    std::vector<std::string> notes;
    const FileStatus settled = settleConversionOut(out_, notes);
    for (const std::string& n : notes) result_.messages.push_back(tsvField(n));
    if (!settled) return fail(tsvField(settled.error));
    if (const std::string foreign = outNotAConversion(out_); !foreign.empty())
      return fail(tsvField(foreign) + ": OUT holds numbered sample files but no index.tsv, so they are not " +
                  "a conversion's; nothing written (give an empty or new OUT)");
    return true;
  }
  bool stage() {
    if (FileStatus s = makeStagingFolder(out_, staging_); !s) return fail(tsvField(s.error));
    testHookPoint("out-staged");
    return true;
  }
  const std::string& staging() const { return staging_; }

  // The staged games with `index` replace OUT's. False (said) when OUT is left as it was, or when a
  // commit that was begun could not be finished (its journal then marks OUT).
  // `index` is written into the private folder first, unless it is null: the run wrote it there.
  bool commit(const std::string* index) {
    if (index != nullptr)
      if (FileStatus s = writeFileAtomic(staging_ + "/" + CONVERSION_INDEX, *index); !s) return fail(shown(s.error));
    testHookPoint("index-staged");
    long long removed = 0;
    const FileStatus s = commitStagingFolder(out_, staging_, removed);
    struct stat st{};
    if (!s && ::lstat((out_ + "/" + CONVERSION_JOURNAL).c_str(), &st) == 0) {
      staging_.clear();  // the journal needs it
      made_.clear();
      return fail(tsvField(s.error));
    }
    if (!s) {
      fail(shown(s.error) + "; cannot write");
      abandon();
      return false;
    }
    staging_.clear();
    made_.clear();
    if (removed > 0)
      result_.messages.push_back(tsvField(out_) + ": removed " + std::to_string(removed) + " numbered file" +
                                 (removed > 1 ? "s" : "") + " of games not in index.tsv");
    return true;
  }
  // Says that nothing of the run is put in place, and fails the run.
  void abandon() { fail(tsvField(out_) + ": nothing of this run is put in place; OUT is as it was"); }
  // A path in the private folder as it will stand in OUT.
  std::string shown(const std::string& error) const {
    if (!staging_.empty() && error.rfind(staging_, 0) == 0) return shownError(out_ + error.substr(staging_.size()), out_);
    return shownError(error, out_);
  }
  // Removes the private folder (by `removers` at once, counted to `progress` when given) and the
  // levels of OUT the run made.
  void discard(int removers = 1, const std::function<void(long long, long long)>& progress = {}) {
    if (!staging_.empty()) {
      std::string error;
      if (!removeStagedFolder(staging_, removers, progress, error))
        fail(tsvField(staging_) + ": cannot remove: " + error);
      staging_.clear();
    }
    for (const fs::path& level : made_) ::rmdir(level.c_str());  // only when empty
    made_.clear();
  }

 private:
  bool fail(const std::string& message) {
    result_.messages.push_back(message);
    result_.failed = true;
    return false;
  }

  const std::string out_;
  SgfConversionResult& result_;
  FolderLock lock_;
  std::vector<fs::path> made_;
  std::string staging_;
};

// The sources' problems and repeated names, in the messages.
void reportSources(const SgfSources& sources, SgfConversionResult& result) {
  for (const SgfPathProblem& p : sources.unreadable) {
    result.messages.push_back(tsvField(p.path) + ": cannot read: " + p.reason + "; skipped");
    result.failed = true;
    result.skipped += 1;
  }
  for (const std::string& r : sources.repeated) result.messages.push_back(r);
}

// The messages of the units in order; false when a game could not be written.
bool collectOutcomes(const std::map<std::size_t, UnitOutcome>& outcomes, const OutTransaction& t,
                     SgfConversionResult& result) {
  bool written = true;
  for (const auto& [unit, o] : outcomes) {
    result.messages.insert(result.messages.end(), o.messages.begin(), o.messages.end());
    result.skipped += o.skipped;
    result.failed = result.failed || o.failed;
    if (!o.writeError.empty()) {
      result.messages.push_back(t.shown(o.writeError) + "; cannot write");
      written = false;
    }
  }
  return written;
}

// A run stopped by the caller: nothing is counted; only a private folder that could not be
// removed is said.
SgfConversionResult stoppedRun(const SgfConversionOptions& options, OutTransaction& t, SgfConversionResult& result) {
  SgfConversionResult stopped;
  stopped.stopped = true;
  const std::size_t said = result.messages.size();
  // Removing is waiting on the file system more than working: more removers than cores help.
  t.discard(std::clamp(options.workers * 2, 4, 16), options.removalProgress);
  stopped.messages.assign(result.messages.begin() + static_cast<long>(said), result.messages.end());
  stopped.failed = !stopped.messages.empty();
  return stopped;
}

// Reads and writes every unit, on the workers.
void runUnits(ConversionRun& run, const SgfConversionOptions& options) {
  const std::size_t workers = static_cast<std::size_t>(std::max(1, options.workers));
  runParallel(
      workers, options.workers, [&](std::size_t) { run.work(); },
      [&] {
        if (options.progress) options.progress(run.progress());
      });
}

}  // namespace

bool removeStagedFolder(const std::string& base, int workers,
                        const std::function<void(long long, long long)>& progress, std::string& error) {
  std::vector<std::string> lists[4];
  for (int f = 0; f < 4; ++f) {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(base) / CONVERSION_FOLDERS[f], ec), end; !ec && it != end; it.increment(ec))
      lists[f].push_back(it->path().string());
  }
  // The folders in turn, so that the removers work in different folders.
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

SgfConversionResult convertSgfCollection(const SgfConversionOptions& options) {
  SgfConversionResult result;
  OutTransaction t(options.out, result);
  if (!t.begin(options.lock)) return result;
  const SgfSources sources = listSgfSources(options.paths);
  reportSources(sources, result);
  if (options.firstGame > 0 || options.endGame >= 0) {
    if (sources.files.size() != 1 || !sources.unreadable.empty()) {
      result.messages.push_back("a range of games is taken from one source, not " +
                                std::to_string(sources.files.size() + sources.unreadable.size()));
      result.failed = true;
      return result;
    }
  }
  if (!t.stage()) return result;

  ConversionRun run(options, sources.files, t.staging(), result.skipped);
  if (FileStatus s = run.openIndex(); !s) {
    result.messages.push_back(t.shown(s.error) + "; cannot write");
    t.abandon();
    return result;
  }
  runUnits(run, options);
  if (run.stopNow()) return stoppedRun(options, t, result);
  if (!collectOutcomes(run.outcomes(), t, result)) {
    t.abandon();
    return result;
  }
  if (FileStatus s = run.commitIndex(); !s) {
    result.messages.push_back(t.shown(s.error) + "; cannot write");
    t.abandon();
    return result;
  }
  if (!t.commit(nullptr)) return result;
  const SgfProgress done = run.progress();
  result.games = done.games;
  result.positions = done.positions;
  if (options.progress) options.progress({done.files, done.totalFiles, result.games, result.positions, result.skipped});
  return result;
}

namespace {

// Games moved from the joined folders, so that they can go back when the join fails.
struct MovedFile {
  std::string from, to;
};

// Whether a line of an index holds the hash of its game: field 8, 16 hexadecimal digits.
bool holdsGameHash(std::string_view line) {
  std::size_t from = 0;
  for (int k = 0; k < 7; ++k) {
    const std::size_t tab = line.find('\t', from);
    if (tab == std::string_view::npos) return false;
    from = tab + 1;
  }
  const std::string_view hash = line.substr(from, line.find('\t', from) - from);
  return hash.size() == 16 && hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Moves the games of one finished conversion into the private folder as games offset, offset + 1,
// ... and adds their lines to `index`.
bool joinOne(const std::string& folder, const std::string& staging, long long& offset, std::string& index,
             std::vector<MovedFile>& moved, SgfConversionResult& result) {
  auto fail = [&](const std::string& m) {
    result.messages.push_back(m);
    result.failed = true;
    return false;
  };
  if (const std::string u = unfinishedConversion(folder); !u.empty()) return fail(tsvField(u));
  const FileRead text = readFile(folder + "/" + CONVERSION_INDEX, std::size_t(-1));
  if (!text) return fail(tsvField(text.error) + "; not a finished conversion");
  long long n = 0;
  for (std::size_t at = 0; at < text.bytes.size(); ++n) {
    const std::size_t end = text.bytes.find('\n', at), tab = text.bytes.find('\t', at);
    if (end == std::string::npos || tab > end || text.bytes.substr(at, tab - at) != std::to_string(n))
      return fail(tsvField(folder) + "/index.tsv: line " + std::to_string(n + 1) + " is not game " +
                  std::to_string(n) + "; not a conversion's index");
    if (!holdsGameHash(std::string_view(text.bytes).substr(at, end - at)))
      return fail(tsvField(folder) + "/index.tsv: line " + std::to_string(n + 1) + " holds no hash of game " +
                  std::to_string(n) + " (written before games were hashed); convert that folder again");
    for (const char* f : CONVERSION_FOLDERS) {
      MovedFile m{folder + "/" + f + "/" + sampleNumberName(n) + ".dat",
                  staging + "/" + f + "/" + sampleNumberName(offset + n) + ".dat"};
      if (::rename(m.from.c_str(), m.to.c_str()) != 0)
        return fail(tsvField(m.from) + ": cannot be moved into OUT: " + reasonOf(errno));
      moved.push_back(std::move(m));
    }
    index += std::to_string(offset + n) + text.bytes.substr(tab, end + 1 - tab);
    at = end + 1;
  }
  offset += n;
  return true;
}

}  // namespace

SgfConversionResult joinSgfConversions(const std::string& out, const std::vector<std::string>& folders,
                                       const OutLockOptions& lock) {
  SgfConversionResult result;
  OutTransaction t(out, result);
  if (!t.begin(lock) || !t.stage()) return result;
  std::vector<MovedFile> moved;
  std::string index;
  long long games = 0;
  bool joined = true;
  for (const std::string& folder : folders)
    if (!(joined = joinOne(folder, t.staging(), games, index, moved, result))) break;
  if (joined && t.commit(&index)) {
    result.games = games;
    return result;
  }
  struct stat st{};
  if (::lstat((out + "/" + CONVERSION_JOURNAL).c_str(), &st) == 0) return result;  // the commit finishes them
  for (auto m = moved.rbegin(); m != moved.rend(); ++m) ::rename(m->to.c_str(), m->from.c_str());
  if (joined) return result;
  t.abandon();
  return result;
}

SgfConversionResult recoverConversionOut(const std::string& out, const OutLockOptions& lock) {
  SgfConversionResult result;
  OutTransaction t(out, result);
  t.begin(lock);
  return result;
}

}  // namespace gowb
