// The OUT folder of a conversion of SGF collections, kept as a transaction. A run holds an
// exclusive lock (flock) on OUT from start to end; it writes its games into a private folder
// inside OUT (".sample-sgf-XXXXXX", on the same disk) and puts them in place only when every game
// is converted. That commit takes several renames, so it is marked first: OUT/commit.journal
// names the private folder and the identity (device, inode) of each new sample folder and of the
// new index. The commit moves OUT's go_0, go_0u, go_1 and go_1u aside and the new ones in, carries
// the files of OUT's sample folders that are no game of a conversion over into the new folders,
// renames the new index.tsv into place last and then removes the journal. Killed at any moment,
// OUT holds the last committed games, the new ones, or the journal: the next run into OUT finishes
// the commit first (every step can be done again), and readers of sample files refuse the folder
// while the journal stands. Layout and rules: docs/formats.md.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/file_io.h"

namespace gowb {

constexpr const char* CONVERSION_INDEX = "index.tsv";
constexpr const char* CONVERSION_JOURNAL = "commit.journal";
constexpr const char* CONVERSION_STAGING_PREFIX = ".sample-sgf-";
extern const char* const CONVERSION_FOLDERS[4];  // go_0, go_0u, go_1, go_1u

// How a run takes the lock of OUT.
struct OutLockOptions {
  bool wait = true;              // false: an error at once while another process holds the lock
  std::function<void()> onWait;  // called once before waiting for it
  int heldFd = -1;               // an open descriptor of OUT whose lock the caller (a parent) holds
};

// Makes OUT when it is missing (`made` gets the levels made, deepest first) and takes its lock.
FileStatus lockConversionOut(FolderLock& lock, const std::string& out, const OutLockOptions& options,
                             std::vector<std::filesystem::path>& made);

// Holding the lock: finishes a commit that a killed run left, then removes what runs cut short left
// (private folders, temporary files). `notes` gets a line for each; an error when it cannot finish.
FileStatus settleConversionOut(const std::string& out, std::vector<std::string>& notes);

// Why a conversion may not replace OUT's samples: numbered sample files without index.tsv (not a
// conversion's; the window's own samples, say). The first such file in a message, or "".
std::string outNotAConversion(const std::string& out);

// A fresh private folder inside OUT with the four sample folders, to write a run's games into.
FileStatus makeStagingFolder(const std::string& out, std::string& staging);

// Holding the lock: the staged sample folders and staged index.tsv replace OUT's, all or nothing
// (checked first: an error leaves OUT as it was). `removedOld` gets the numbered files of earlier
// games that are no game of the new index (and temporary files of such games).
FileStatus commitStagingFolder(const std::string& out, const std::string& staging, long long& removedOld);

// Whether `name` in a sample folder is a file of a conversion: a numbered game file ("007.dat",
// "1234.dat") or a temporary file of one. Other entries are the user's and are carried over.
bool isConversionFileName(const std::string& name);

// Why the sample files of `folder` may not be read now (a commit there was cut short, naming the
// journal and what to do), or "".
std::string unfinishedConversion(const std::filesystem::path& folder);

// A stamp of the last commit into `folder` (its journal and index.tsv): a reader compares it before
// and after reading sample files, so that a commit in between is not read as one set of games.
std::string conversionStamp(const std::filesystem::path& folder);

}  // namespace gowb
