/*
 * Puts a finished private folder in place of OUT's samples by renames that can be repeated. Under
 * the lock from lockConversionOut, settleConversionOut comes first, makeStagingFolder then gives
 * the folder to fill, and commitStagingFolder checks it, writes the journal and calls
 * finishCommit. settleConversionOut reaches the same finishCommit from a parsed journal, so the
 * swaps compare device and inode with the journal to see what is already done.
 * unfinishedConversion and conversionStamp take no lock; through them readers notice a commit that
 * was cut short or one that ran while they were reading.
 */
#include "sampling/conversion_out.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/folder_path.h"
#include "common/test_hooks.h"

namespace gowb {

namespace fs = std::filesystem;

// The position in this array is the index f used throughout, also in Journal::folders.
// parseJournal expects the names in this order, so reordering them would make a journal already on
// disk unreadable.
const char* const CONVERSION_FOLDERS[4] = {"go_0", "go_0u", "go_1", "go_1u"};

namespace {

// Compared as a whole line. With a changed text, a journal left by an earlier run is refused and
// its commit is not finished.
constexpr const char* JOURNAL_MAGIC = "gowb sample sgf commit 1";
constexpr const char* OLD_FOLDERS = "old";  // in the private folder: OUT's sample folders moved aside

std::string reasonOf(int err) { return std::strerror(err); }

// A rename within one file system keeps device and inode, so this pair tells a new folder from an
// old one of the same name. The resumable steps depend on that.
struct FileId {
  unsigned long long dev = 0, ino = 0;
  bool operator==(const FileId&) const = default;
};

// The identity of what stands at `path` (links not followed); false when nothing does.
bool idOf(const fs::path& path, FileId& id, mode_t* mode = nullptr) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return false;
  id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  if (mode) *mode = st.st_mode;
  return true;
}

// A link whose target is gone still counts as standing, since lstat looks at the link itself. Any
// lstat failure reads as nothing there.
bool standsAt(const fs::path& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISLNK(mode)) return "is a link";
  if (S_ISFIFO(mode)) return "is a pipe (FIFO), not a regular file";
  return "is not a regular file";
}

// "007.dat", "1234.dat": the names a conversion gives its games (three digits at least, no other
// leading zero).
bool isNumberedGameName(const std::string& name) {
  // Seven characters are the shortest valid name: three digits and ".dat".
  if (name.size() < 7 || name.compare(name.size() - 4, 4, ".dat") != 0) return false;
  const std::string stem = name.substr(0, name.size() - 4);
  if (stem.size() > 15) return false;
  for (char c : stem)
    if (c < '0' || c > '9') return false;
  // "007" and "1234" pass, "0070" does not, so a game number has just one valid file name.
  return stem.size() == 3 || stem[0] != '0';
}

// What a commit needs to be finished by anyone: the private folder and the new folders and index.
struct Journal {
  std::string staging;  // its name in OUT
  FileId folders[4];
  FileId index;
};

// Writes seven lines: the magic, the staging name, four folders and the index, each identity as
// "name dev ino". parseJournal reads the fields back by white space, so no name here may contain
// any.
std::string journalText(const Journal& j) {
  std::string t = std::string(JOURNAL_MAGIC) + "\nstaging " + j.staging + "\n";
  for (int f = 0; f < 4; ++f)
    t += std::string(CONVERSION_FOLDERS[f]) + " " + std::to_string(j.folders[f].dev) + " " +
         std::to_string(j.folders[f].ino) + "\n";
  return t + CONVERSION_INDEX + " " + std::to_string(j.index.dev) + " " + std::to_string(j.index.ino) + "\n";
}

bool parseJournal(const std::string& text, Journal& j) {
  std::istringstream in(text);
  std::string line, word;
  if (!std::getline(in, line) || line != JOURNAL_MAGIC) return false;
  // The name is joined to OUT and that folder is deleted at the end of the commit. Requiring the
  // prefix and no slash keeps the deletion to a private folder directly inside OUT.
  if (!(in >> word >> j.staging) || word != "staging" || j.staging.rfind(CONVERSION_STAGING_PREFIX, 0) != 0 ||
      j.staging.find('/') != std::string::npos)
    return false;
  // Rounds 0 to 3 read the sample folders, round 4 the index line.
  for (int f = 0; f < 5; ++f) {
    FileId& id = f < 4 ? j.folders[f] : j.index;
    if (!(in >> word >> id.dev >> id.ino) || word != (f < 4 ? CONVERSION_FOLDERS[f] : CONVERSION_INDEX)) return false;
  }
  return true;
}

FileStatus failed(const fs::path& path, const std::string& reason) { return {path.string() + ": " + reason}; }

// Renames `from` to `to`; an error naming the two.
FileStatus move(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return failed(from, "cannot be moved to " + to.string() + ": " + reasonOf(errno));
}

// OUT/<f> is the new folder afterwards: OUT's own moved into old/, the new one moved in (each step
// skipped when it is done already).
FileStatus swapFolder(const fs::path& out, const fs::path& stage, int f, const FileId& fresh) {
  const fs::path target = out / CONVERSION_FOLDERS[f], aside = stage / OLD_FOLDERS / CONVERSION_FOLDERS[f];
  FileId now;
  // Three states are possible on a rerun. The target is already the new folder: nothing to do. It
  // is another one: it goes aside first. It is missing, because OUT never had it or the run
  // stopped between the two renames: only the move in remains.
  if (idOf(target, now)) {
    if (now == fresh) return {};
    // With something already aside, a target that is not the new folder fits no step of this
    // commit. Stopping here leaves both folders untouched.
    if (standsAt(aside)) return failed(target, "is neither OUT's sample folder nor the new one");
    if (FileStatus s = move(target, aside); !s) return s;
    testHookPoint("commit-aside");
  }
  if (FileStatus s = move(stage / CONVERSION_FOLDERS[f], target); !s) return s;
  testHookPoint("commit-in");
  return {};
}

// The entries of OUT's old sample folder that are not a conversion's go into the new folder; the
// old games stay behind (counted in `removed` when the new folder has no game of that number).
FileStatus carryOver(const fs::path& out, const fs::path& stage, int f, long long& removed) {
  const fs::path from = stage / OLD_FOLDERS / CONVERSION_FOLDERS[f], to = out / CONVERSION_FOLDERS[f];
  mode_t mode = 0;
  FileId id;
  // No folder aside means that OUT had none of this name, so there is nothing to carry.
  if (!idOf(from, id, &mode) || !S_ISDIR(mode)) return {};
  std::error_code ec;
  // Names are collected before anything moves, because whether a running directory iteration sees
  // entries changed meanwhile is unspecified.
  std::vector<std::string> names;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code te;
    if (isConversionFileName(name) && it->is_regular_file(te)) {
      // If 007.dat is in both folders it counts as replaced; if 900.dat is only in the old one it
      // counts as removed.
      if (!standsAt(to / name)) ++removed;
      continue;
    }
    names.push_back(name);
  }
  if (ec) return failed(from, "cannot read the folder: " + ec.message());
  for (const std::string& name : names) {
    // rename would silently replace a file standing at the destination, so the place is tested
    // first. On a rerun, entries already carried are no longer in the old folder and do not come
    // up again.
    if (standsAt(to / name)) return failed(to / name, "stands where " + (from / name).string() + " is to go");
    if (FileStatus s = move(from / name, to / name); !s) return s;
  }
  testHookPoint("commit-carried");
  return {};
}

// Every step of a commit whose journal is written, each one skipped when it is done already.
FileStatus finishCommit(const fs::path& out, const Journal& j, long long& removed) {
  const fs::path stage = out / j.staging;
  // EEXIST is the normal result when an interrupted commit is resumed.
  if (::mkdir((stage / OLD_FOLDERS).c_str(), 0755) != 0 && errno != EEXIST) {
    bool done = true;  // without the private folder only a commit whose steps are all done can end
    FileId id;
    // When all five identities match, the loops below find nothing left to swap or carry, so going
    // on without the private folder does no harm.
    for (int f = 0; f < 4; ++f) done = done && idOf(out / CONVERSION_FOLDERS[f], id) && id == j.folders[f];
    done = done && idOf(out / CONVERSION_INDEX, id) && id == j.index;
    if (!done) return failed(stage / OLD_FOLDERS, reasonOf(errno));
  }
  for (int f = 0; f < 4; ++f)
    if (FileStatus s = swapFolder(out, stage, f, j.folders[f]); !s) return s;
  // Entries are carried into OUT's folder by path, so the new folder must already stand there;
  // otherwise they would land in the old one.
  for (int f = 0; f < 4; ++f)
    if (FileStatus s = carryOver(out, stage, f, removed); !s) return s;
  FileId now;
  // On a rerun the staged index may already have been moved, and a second rename would fail for
  // lack of a source. The identity test skips it.
  if (!idOf(out / CONVERSION_INDEX, now) || !(now == j.index)) {
    if (FileStatus s = move(stage / CONVERSION_INDEX, out / CONVERSION_INDEX); !s) return s;
    testHookPoint("commit-index");
  }
  // The renames reach the disk before the journal that would finish them goes.
  if (const int dir = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // From here on nobody will resume the commit, so this has to follow every rename. An already
  // missing journal is accepted.
  if (::unlink((out / CONVERSION_JOURNAL).c_str()) != 0 && errno != ENOENT)
    return failed(out / CONVERSION_JOURNAL, "cannot be removed: " + reasonOf(errno));
  testHookPoint("commit-done");
  std::error_code ec;
  fs::remove_all(stage, ec);  // the old games; a leftover is removed by the next run
  return {};
}

// Before anything is moved: OUT's sample folders must be folders (a link would be moved, not
// what it leads to), and no entry of theirs that is not a game may stand where a new game goes.
FileStatus checkCommit(const fs::path& out, const fs::path& stage) {
  for (const char* f : CONVERSION_FOLDERS) {
    mode_t mode = 0;
    FileId id;
    if (!idOf(out / f, id, &mode)) continue;
    if (S_ISLNK(mode)) return failed(out / f, "is a link; a conversion replaces its sample folders as a whole");
    if (!S_ISDIR(mode)) return failed(out / f, "is a file, not a folder");
    std::error_code ec;
    for (fs::directory_iterator it(out / f, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code te;
      // Old games are no obstacle, since their whole folder is moved aside and they are left
      // there.
      if (isConversionFileName(name) && it->is_regular_file(te)) continue;
      // A folder named 007.dat is no game and would have to be carried over. If the new run also
      // has a 007.dat, carryOver would stop on it after the folders were swapped, so it is refused
      // while OUT is still unchanged.
      if (standsAt(stage / f / name) && idOf(it->path(), id, &mode)) return failed(it->path(), kindOf(mode));
    }
    if (ec) return failed(out / f, "cannot read the folder: " + ec.message());
  }
  mode_t mode = 0;
  FileId id;
  // A folder at the index's place would make the last rename fail, with the sample folders already
  // exchanged.
  if (idOf(out / CONVERSION_INDEX, id, &mode) && !S_ISREG(mode)) return failed(out / CONVERSION_INDEX, kindOf(mode));
  return {};
}

// Removes what runs cut short left in OUT; the number removed.
int removeLeftovers(const fs::path& out) {
  // Needs the lock: the private folder and temporary files of a run still at work look just like
  // leftovers.
  int removed = removeStaleTemporaries(out.string(), {CONVERSION_INDEX, CONVERSION_JOURNAL});
  std::error_code ec;
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code te;
    if (it->path().filename().string().rfind(CONVERSION_STAGING_PREFIX, 0) == 0 && it->is_directory(te) &&
        !it->is_symlink(te))
      folders.push_back(it->path());
  }
  for (const fs::path& p : folders) {
    std::error_code re;
    fs::remove_all(p, re);
    removed += re ? 0 : 1;
  }
  for (const char* f : CONVERSION_FOLDERS) {
    mode_t mode = 0;
    FileId id;
    if (!idOf(out / f, id, &mode) || !S_ISDIR(mode)) continue;
    std::vector<std::string> stale;
    for (fs::directory_iterator it(out / f, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string(), target = temporaryTarget(name);
      // Only regular temporary files of numbered games go. Finished games and temporary files of
      // other names stay.
      if (!target.empty() && isNumberedGameName(target) && idOf(it->path(), id, &mode) && S_ISREG(mode))
        stale.push_back(name);
    }
    for (const std::string& name : stale) removed += ::unlink((out / f / name).c_str()) == 0 ? 1 : 0;
  }
  return removed;
}

}  // namespace

bool isConversionFileName(const std::string& name) {
  if (isNumberedGameName(name)) return true;
  const std::string target = temporaryTarget(name);
  return !target.empty() && isNumberedGameName(target);
}

FileStatus lockConversionOut(FolderLock& lock, const std::string& out, const OutLockOptions& options,
                             std::vector<fs::path>& made) {
  if (out.empty()) return {"OUT is an empty path; give a folder"};
  // Must be worked out before the folders are created, as afterwards none is missing.
  made = missingFolders(out);
  std::error_code ec;
  fs::create_directories(out, ec);
  // The outcome is judged by whether a folder stands there now, not by what create_directories
  // returned. This call also resets ec, so the message gives the reason of this test.
  if (!fs::is_directory(out, ec))
    return {out + ": cannot make the folder" + (ec ? ": " + ec.message() : std::string(" (a file stands there)"))};
  // A descriptor handed in takes precedence over the wait setting, because its lock is already
  // held.
  if (options.heldFd >= 0) return lock.adopt(options.heldFd, out);
  return options.wait ? lock.lock(out, options.onWait) : lock.lock(out);
}

FileStatus settleConversionOut(const std::string& out, std::vector<std::string>& notes) {
  const fs::path journal = fs::path(out) / CONVERSION_JOURNAL;
  if (standsAt(journal)) {
    const FileRead text = readFile(journal.string(), 4096);
    Journal j;
    if (!text) return {text.error + "; OUT is left as it stands"};
    if (!parseJournal(text.bytes, j))
      return failed(journal, "is not a commit journal of this program; OUT is left as it stands");
    // Required by finishCommit but not reported: after an interruption the count may cover only
    // part of the removed games.
    long long removed = 0;
    if (FileStatus s = finishCommit(out, j, removed); !s)
      return {"the commit of a run cut short cannot be finished: " + s.error + "; OUT is left as it stands"};
    notes.push_back(out + ": finished the commit of a run that was cut short (" + CONVERSION_JOURNAL + ")");
  }
  // Must come after the commit is finished, since it deletes every private folder, including the
  // one a journal names. The error returns above therefore leave without cleaning up.
  if (const int n = removeLeftovers(out); n > 0)
    notes.push_back(out + ": removed " + std::to_string(n) + (n > 1 ? " leftovers" : " leftover") +
                    " of runs that were cut short");
  return {};
}

std::string outNotAConversion(const std::string& out) {
  // An index marks the samples as a conversion's own, so they may be replaced without looking at
  // the files.
  if (standsAt(fs::path(out) / CONVERSION_INDEX)) return "";
  for (const char* f : CONVERSION_FOLDERS) {
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(out) / f, ec), end; !ec && it != end; it.increment(ec))
      if (std::error_code te; isNumberedGameName(it->path().filename().string()) && it->is_regular_file(te))
        return it->path().string();
  }
  return "";
}

FileStatus makeStagingFolder(const std::string& out, std::string& staging) {
  // mkdtemp overwrites the six X in place, so the string has to be writable and holds the real
  // path afterwards.
  std::string name = (fs::path(out) / (std::string(CONVERSION_STAGING_PREFIX) + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr)
    return {out + ": cannot make a private folder to convert into: " + reasonOf(errno)};
  staging = name;
  for (const char* f : CONVERSION_FOLDERS)
    if (::mkdir((fs::path(name) / f).c_str(), 0755) != 0) {
      // Saved at once, because remove_all may change errno before the message is built.
      const int err = errno;
      std::error_code ec;
      fs::remove_all(name, ec);
      return {out + ": cannot make a private folder to convert into: " + reasonOf(err)};
    }
  return {};
}

FileStatus commitStagingFolder(const std::string& out, const std::string& staging, long long& removedOld) {
  const fs::path base = out, stage = staging;
  // Runs before the journal is written, so a refusal leaves neither a mark nor a moved folder in
  // OUT.
  if (FileStatus s = checkCommit(base, stage); !s) return s;
  Journal j;
  j.staging = stage.filename().string();
  // Identities are taken while everything is still in the private folder; after the renames these
  // paths would lead nowhere.
  for (int f = 0; f < 4; ++f)
    if (!idOf(stage / CONVERSION_FOLDERS[f], j.folders[f])) return failed(stage / CONVERSION_FOLDERS[f], "is missing");
  if (!idOf(stage / CONVERSION_INDEX, j.index)) return failed(stage / CONVERSION_INDEX, "is missing");
  // The turning point of the commit: an error up to here leaves the old samples in place, while a
  // later one leaves the journal, and the commit can then only be carried forward.
  if (FileStatus s = writeFileAtomic((base / CONVERSION_JOURNAL).string(), journalText(j)); !s) return s;
  testHookPoint("commit-journal");
  if (FileStatus s = finishCommit(base, j, removedOld); !s)
    return {"the commit could not be finished: " + s.error + "; " + (base / CONVERSION_JOURNAL).string() +
            " marks it, and the next run into OUT finishes it"};
  return {};
}

std::string unfinishedConversion(const fs::path& folder) {
  const fs::path journal = under(folder, CONVERSION_JOURNAL);
  if (!standsAt(journal)) return "";
  const std::string shown = folder.empty() ? "." : folder.string();
  return journal.string() + ": a conversion's commit into " + shown +
         " was cut short, so its sample files are a mixture of two runs; 'gowb-cli sample sgf --recover " + shown +
         "' or the next conversion into it finishes the commit";
}

std::string conversionStamp(const fs::path& folder) {
  // The stamp is meant for comparing, not parsing. It is empty when neither journal nor index
  // stands, so two looks at a folder without a conversion compare equal.
  std::string stamp = standsAt(under(folder, CONVERSION_JOURNAL)) ? "journal " : "";
  struct stat st{};
  // A commit brings in a different index file, which normally changes the inode. Size and
  // modification time are added because a file system may reuse an inode number once the old file
  // is gone.
  if (::lstat(under(folder, CONVERSION_INDEX).c_str(), &st) == 0)
    stamp += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
             std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  return stamp;
}

}  // namespace gowb
