// Collections as they are published: the same games as a folder, as archives of every kind, as
// one compressed file and as a folder of compressed files give the same sample files; damaged and
// hostile archives are said by name, and what could be read of them is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "sampling/sgf_sampling.h"
#include "sampling/source_reader.h"
#include "sampling_fixture.h"
#include "support/index_text.h"
#include "support/read_file.h"

namespace gowb {
namespace {

namespace fs = std::filesystem;

// Twelve games in four files of three, with moves of their own so that every game's records differ.
std::vector<test::Member> twelveGames() {
  // The names stand in ascending order, so the order by name and the order of writing into an
  // archive are the same; the comparisons below keep the game numbers and so depend on the order
  // of the games.
  const char* names[4] = {"g0.sgf", "g1.sgf", "sub/g2.sgf", "sub/g3.sgf"};
  std::vector<test::Member> files;
  for (int f = 0; f < 4; ++f) {
    std::string text;
    for (int g = 0; g < 3; ++g) {
      // n runs from 0 to 11 over all files and picks the column of the third move, so f = 2, g = 1
      // gives n = 7 and B[hc]. Odd n adds a fourth move, and White wins the first game of each
      // file, so lengths and results vary too.
      const int n = 3 * f + g;
      std::vector<std::string> moves = {"B[pd]", "W[dp]", "B[" + std::string{char('a' + n), 'c'} + "]"};
      if (n % 2 == 1) moves.push_back("W[qq]");
      text += test::numberedGame(moves, n % 3 == 0 ? "W+R" : "B+3.5") + "\n";
    }
    files.push_back({names[f], text});
  }
  return files;
}

// Joins the files in list order, so game n of the joined text is game n of the folder.
std::string allInOne(const std::vector<test::Member>& files) {
  std::string all;
  for (const auto& m : files) all += m.bytes;
  return all;
}

// Runs one conversion inside the test folder: OUT and the paths are given relative to it, and the
// by-value vector lets them be made full paths without touching the caller's list. HOLDBYTES is 4
// MiB unless a test sets it, as the streaming test does with 0.
SgfConversionResult convert(const test::TempFolder& f, const std::string& out, std::vector<std::string> paths,
                            int workers = 2, std::size_t holdBytes = std::size_t{4} << 20) {
  SgfConversionOptions o;
  o.holdBytes = holdBytes;
  o.out = (f.path() / out).string();
  for (std::string& p : paths) p = (f.path() / p).string();
  o.paths = std::move(paths);
  o.workers = workers;
  return convertSgfCollection(o);
}

// The sample files of OUT, and its index without the source and the game's place in it.
std::map<std::string, std::string> samplesOf(const fs::path& out) {
  std::map<std::string, std::string> files = test::filesUnder(out);
  std::string index, line;
  // Only lines ended by a newline are taken; the loop stops when no further newline is found, so
  // text after the last one would be dropped from the index.
  for (std::size_t at = 0, end; (end = files["index.tsv"].find('\n', at)) != std::string::npos; at = end + 1) {
    line = files["index.tsv"].substr(at, end - at);
    // a is the first tab and b the third, so the second and third fields fall out:
    // "0<tab>c.zip//z.sgf<tab>0<tab>1<tab>B" becomes "0<tab>1<tab>B". These two fields must go
    // because they differ from form to form, while the game number in front stays and is compared.
    const std::size_t a = line.find('\t'), b = line.find('\t', line.find('\t', a + 1) + 1);
    index += line.substr(0, a) + line.substr(b) + "\n";
  }
  files["index.tsv"] = index;
  return files;
}

// Converts the plain folder first and takes its sample files as the expected ones, then converts
// each form into an output folder of its own and compares file by file.
TEST(SourceForms, EveryFormGivesTheSameSamplesAsThePlainFolder) {
  test::TempFolder f;
  const std::vector<test::Member> games = twelveGames();
  for (const auto& m : games) f.write("plain/" + m.name, m.bytes);
  const SgfConversionResult plain = convert(f, "out-plain", {"plain"});
  // Fatal checks, since without a complete plain conversion there would be nothing to hold the
  // other forms against.
  ASSERT_FALSE(plain.failed);
  ASSERT_EQ(plain.games, 12);
  const auto expected = samplesOf(f.path() / "out-plain");

  std::vector<test::Member> compressedFiles = games;
  const char* filters[4] = {"gzip", "bzip2", "xz", "zstd"};
  const char* suffixes[4] = {".gz", ".bz2", ".xz", ".zst"};
  // Each of the four files gets a different compression, so one folder or zip mixes all four:
  // g0.sgf.gz, g1.sgf.bz2, sub/g2.sgf.xz and sub/g3.sgf.zst. The suffix is added after the name,
  // which leaves the order of the files unchanged.
  for (int k = 0; k < 4; ++k) {
    compressedFiles[k].name += suffixes[k];
    compressedFiles[k].bytes = test::compressed(filters[k], games[k].bytes);
  }
  struct Form {
    std::string name;                  // the file written, or a folder
    std::vector<test::Member> files;   // its files, when a folder
    std::string bytes;                 // its bytes, when a file
  };
  const std::vector<Form> forms = {
      {"c.tar", {}, test::archiveBytes("ustar", "", games)},
      {"c.tar.gz", {}, test::archiveBytes("ustar", "gzip", games)},
      {"c.tar.bz2", {}, test::archiveBytes("ustar", "bzip2", games)},
      {"c.tar.xz", {}, test::archiveBytes("ustar", "xz", games)},
      {"c.tar.zst", {}, test::archiveBytes("ustar", "zstd", games)},
      {"c.zip", {}, test::archiveBytes("zip", "", games)},
      {"zip-of-compressed.zip", {}, test::archiveBytes("zip", "", compressedFiles)},
      {"all.sgf.gz", {}, test::compressed("gzip", allInOne(games))},
      {"all.sgf.xz", {}, test::compressed("xz", allInOne(games))},
      {"named-wrongly.sgf", {}, test::archiveBytes("ustar", "xz", games)},  // told by its bytes
      {"compressed-folder", compressedFiles, ""},
      {"archive-in-a-folder", {{"c.tgz", test::archiveBytes("ustar", "gzip", games)}}, ""},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    // An empty file list marks a form that is a single file; otherwise the loop below writes the
    // folder and this line is passed by.
    if (form.files.empty()) f.write(form.name, form.bytes);
    for (const auto& m : form.files) f.write(form.name + "/" + m.name, m.bytes);
    const SgfConversionResult r = convert(f, "out-" + form.name, {form.name});
    EXPECT_FALSE(r.failed) << (r.messages.empty() ? "" : r.messages.front());
    EXPECT_EQ(r.games, 12);
    const auto got = samplesOf(f.path() / ("out-" + form.name));
    // Looking up every expected file and then comparing the counts proves both sets equal, and a
    // failure names the file that differs instead of printing whole sample files.
    for (const auto& [name, bytes] : expected) {
      const auto at = got.find(name);
      EXPECT_TRUE(at != got.end() && at->second == bytes) << name << " differs";
    }
    EXPECT_EQ(got.size(), expected.size());
  }
}

TEST(SourceForms, SourcesThatOutgrowWhatIsHeldWriteAsTheyReadTheSameBytes) {
  test::TempFolder f;
  for (const auto& m : twelveGames()) f.write("plain/" + m.name, m.bytes);
  f.write("one.sgf", allInOne(twelveGames()));
  // The folder and the joined file hold the same twelve games, hence 24. With the default bound
  // this run gives the reference bytes for the runs below.
  ASSERT_EQ(convert(f, "held", {"plain", "one.sgf"}).games, 24);
  const auto expected = test::filesUnder(f.path() / "held");
  // Holding nothing, every source waits for the ones before it and writes each game as it comes.
  for (int workers : {1, 2, 5}) {
    SCOPED_TRACE(workers);
    const std::string out = "streamed-" + std::to_string(workers);
    ASSERT_EQ(convert(f, out, {"plain", "one.sgf"}, workers, 0).games, 24);
    // The whole index is compared here, sources included, because each run reads the same paths;
    // samplesOf is not needed.
    EXPECT_TRUE(test::filesUnder(f.path() / out) == expected);
  }
}

// `count` games of their own moves in one collection, a game without a winner among them.
std::string manyGames(int count, int seed) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    const int k = n * 7 + seed;
    std::vector<std::string> moves = {"B[pd]", "W[dp]", "B[" + std::string{char('a' + k % 19), char('a' + k / 19 % 19)} + "]"};
    for (int m = 0; m < k % 5; ++m) moves.push_back((m % 2 ? "B[" : "W[") + std::string{char('b' + m), 'r'} + "]");
    text += test::numberedGame(moves, n % 11 == 5 ? "?" : n % 3 == 0 ? "W+R" : "B+3.5") + "\n";
  }
  return text;
}

// One reader a unit and the workers beside it: archives and compressed one-file collections give
// the same files, index and messages for any number of workers, whether a unit read ahead of its
// turn holds all its games, outgrows what it may hold on the way, or holds nothing.
TEST(SourceForms, ArchivesAndCompressedFilesGiveTheSameBytesOnAnyNumberOfWorkers) {
  test::TempFolder f;
  std::vector<test::Member> members;
  for (int m = 0; m < 9; ++m) members.push_back({"y/m" + std::to_string(m) + ".sgf", manyGames(1 + m % 4, m)});
  members.push_back({"y/broken.sgf", "(;RE[B+R];B[aa]"});  // said between the games around it
  f.write("a1.tar.gz", test::archiveBytes("ustar", "gzip", members));
  f.write("a2.zip", test::archiveBytes("zip", "", {{"z.sgf", manyGames(40, 3)}}));
  f.write("one.sgf.xz", test::compressed("xz", manyGames(120, 5)));
  f.write("two.sgf.gz", test::compressed("gzip", manyGames(70, 9)));
  const std::vector<std::vector<std::string>> sets = {
      {"a1.tar.gz"}, {"one.sgf.xz"}, {"a1.tar.gz", "a2.zip", "one.sgf.xz", "two.sgf.gz"}};
  for (const auto& paths : sets) {
    const std::string name = paths.size() == 1 ? paths.front() : "all";
    SCOPED_TRACE(name);
    const SgfConversionResult one = convert(f, "one-" + name, paths, 1);
    ASSERT_FALSE(one.messages.empty());
    EXPECT_GT(one.games, 10);
    const auto expected = test::filesUnder(f.path() / ("one-" + name));
    for (int workers : {2, 7})
      for (std::size_t hold : {std::size_t{4} << 20, std::size_t{600}, std::size_t{0}}) {
        SCOPED_TRACE("workers " + std::to_string(workers) + " hold " + std::to_string(hold));
        const std::string out = name + "-" + std::to_string(workers) + "-" + std::to_string(hold);
        const SgfConversionResult r = convert(f, out, paths, workers, hold);
        EXPECT_EQ(r.games, one.games);
        EXPECT_EQ(r.positions, one.positions);
        EXPECT_EQ(r.skipped, one.skipped);
        EXPECT_EQ(r.messages, one.messages);
        EXPECT_TRUE(test::filesUnder(f.path() / out) == expected);
      }
  }
}

TEST(SourceForms, MembersAreNamedInTheArchivesOwnOrder) {
  test::TempFolder f;
  f.write("c.zip", test::archiveBytes("zip", "", {{"z.sgf", "(;RE[B+R];B[aa])"},
                                                 {"notes.txt", "(;RE[B+R];B[aa])"},
                                                 {"dir/a.SGF", "(;RE[W+R];B[aa];W[bb])"}}));
  const SgfConversionResult r = convert(f, "out", {"c.zip"});
  EXPECT_FALSE(r.failed);
  const std::string zip = (f.path() / "c.zip").string();
  EXPECT_EQ(test::leadingIndexFields(test::indexAsGiven(test::readWholeFile(f.path() / "out/index.tsv"), f.path())),
            "0\tc.zip//z.sgf\t0\t1\tB\t\t\n1\tc.zip//dir/a.SGF\t0\t2\tW\t\t\n");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], zip + ": 1 member passed over, not SGF files by name");
}

// A game tree larger than the bound, in the middle of a member: refused by name, its neighbours kept.
std::string bombMember() {
  // 65 MiB of comment text puts the middle game over the 64 MiB bound. The first game is 16
  // characters long, so the refused one starts at offset 16, the number the expected message
  // gives.
  return "(;RE[B+R];B[aa])(;RE[B+R]C[" + std::string((std::size_t{65} << 20), 'x') + "];B[bb])(;RE[W+R];W[cc])";
}

TEST(SourceForms, DamagedAndHostileArchivesAreSaidAndTheirReadableGamesKept) {
  const std::string game = "(;RE[B+R];B[aa])";
  std::string corruptGzip = test::compressed("gzip", game + game);
  // A gzip header has at least 10 bytes, so the overwritten bytes 12 to 19 lie past its fixed
  // part. Eight bytes replace eight, which keeps the length and makes this damage rather than
  // truncation.
  corruptGzip.replace(12, 8, "\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8");
  const std::string tarGz = test::archiveBytes("ustar", "gzip", {{"a.sgf", game}, {"b.sgf", game}, {"c.sgf", game}});
  struct Case {
    std::string name, bytes;
    long long games;
    std::vector<std::string> said;  // each is in one of the messages
  };
  // In truncated.tar, a.sgf takes 1024 bytes, a 512-byte header and one padded block, and the
  // header of b.sgf ends at 1536. The cut at 2048 leaves only 512 of the 4000 spaces before its
  // game, so one game remains. In links.tar the link to a.sgf must not count that game twice.
  const std::vector<Case> cases = {
      {"truncated.tar", test::archiveBytes("ustar", "", {{"a.sgf", game}, {"b.sgf", std::string(4000, ' ') + game}})
                            .substr(0, 2048), 1, {"truncated.tar"}},
      {"cut.tar.gz", tarGz.substr(0, tarGz.size() / 2), 0, {"cut.tar.gz"}},
      {"corrupt-member.tar", test::archiveBytes("ustar", "", {{"a.sgf", game}, {"mid.sgf.gz", corruptGzip},
                                                             {"z.sgf", game}}), 2, {"corrupt-member.tar//mid.sgf.gz"}},
      {"encrypted.zip", test::archiveBytes("zip", "", {{"secret.sgf", game}}, "zip:encryption=zipcrypt", "pass"), 0,
       {"encrypted.zip//secret.sgf: encrypted, not read"}},
      {"links.tar", test::archiveBytes("ustar", "", {{"l.sgf", "a.sgf", AE_IFLNK}, {"d.sgf", "", AE_IFCHR},
                                                    {"a.sgf", game}}), 1,
       {"links.tar//l.sgf: a symbolic link, not read", "links.tar//d.sgf: a device, not read"}},
      {"bomb.zip", test::archiveBytes("zip", "", {{"bomb.sgf", bombMember()}, {"z.sgf", game}}), 3,
       {"bomb.zip//bomb.sgf game 1: offset 16: game tree of more than 64 MiB, not read; skipped"}},
      {"names.tar", test::archiveBytes("ustar", "", {{"../../escaped.sgf", game}, {"/abs/rooted.sgf", game}}), 2,
       {}},
  };
  test::TempFolder f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.write("in/" + c.name, c.bytes);
    const SgfConversionResult r = convert(f, "out/" + c.name, {"in/" + c.name});
    EXPECT_EQ(r.games, c.games);
    // In these cases every expected message goes with a failed result, even when games were kept;
    // names.tar expects neither. A member passed over for its name, as in the test above, gives a
    // message without failing.
    EXPECT_EQ(r.failed, !c.said.empty());
    std::string all;
    for (const std::string& m : r.messages) all += m + "\n";
    for (const std::string& s : c.said) EXPECT_NE(all.find(s), std::string::npos) << all;
  }
  // Member names are names only: nothing was written outside OUT.
  EXPECT_FALSE(fs::exists(f.path().parent_path() / "escaped.sgf"));
  // Joined to out/names.tar, the member's two ".." steps would lead exactly here.
  EXPECT_FALSE(fs::exists(f.path() / "escaped.sgf"));
  EXPECT_FALSE(fs::exists("/abs/rooted.sgf"));
  // The member name is kept with its leading slash, so the "//" separator followed by "/abs" gives
  // three slashes in the index.
  EXPECT_NE(test::readWholeFile(f.path() / "out/names.tar/index.tsv").find("names.tar///abs/rooted.sgf"),
            std::string::npos);
}

// `bytes` with the first move of `from` turned into `to`: a wrong move that still reads as SGF.
std::string withMoveChanged(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

std::string cutBy(const std::string& bytes, std::size_t bytesLess) { return bytes.substr(0, bytes.size() - bytesLess); }

// Letters that no compressor shrinks much, so that a cut in the compressed bytes falls in them.
std::string noise(std::size_t n) {
  std::string out(n, 'a');
  std::uint32_t x = 12345;
  for (char& c : out) c = static_cast<char>('a' + ((x = x * 1103515245u + 12345u) >> 16) % 26);
  return out;
}

struct DamageCase {
  std::string name, bytes;
  long long games;
  std::vector<std::string> said;  // each is in one of the messages
};

void expectConversions(const std::vector<DamageCase>& cases, std::size_t holdBytes = std::size_t{4} << 20) {
  test::TempFolder f;
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.write("in/" + c.name, c.bytes);
    const SgfConversionResult r = convert(f, "out/" + c.name, {"in/" + c.name}, 2, holdBytes);
    std::string all;
    for (const std::string& m : r.messages) all += m + "\n";
    EXPECT_EQ(r.games, c.games) << all;
    EXPECT_TRUE(r.failed) << all;
    for (const std::string& s : c.said) EXPECT_NE(all.find(s), std::string::npos) << all;
  }
}

TEST(SourceForms, AStreamThatFailsItsCheckGivesNoneOfItsGames) {
  const std::vector<test::Member> games = twelveGames();
  const std::string all = allInOne(games);
  // Stored blocks, so that a changed letter is a wrong move that decodes: only the check sees it.
  const std::string stored = test::archiveBytes("raw", "gzip", {{"data", all}}, "gzip:compression-level=0");
  const std::string storedTar = test::archiveBytes("ustar", "gzip", games, "gzip:compression-level=0");
  const std::string storedZip = test::archiveBytes("zip", "", games, "zip:compression=store");
  const std::string badMember = withMoveChanged(stored, "B[pd]", "B[pe]");
  std::string badLength = stored;
  badLength.back() = static_cast<char>(badLength.back() ^ 1);  // the length's last byte
  const std::vector<DamageCase> cases = {
      {"crc.sgf.gz", badMember, 0, {"crc.sgf.gz: offset ", "gzip stream damaged at byte ", "incorrect data check",
                                    "crc.sgf.gz: its bytes are damaged, so the 11 games read from it are not put in place"}},
      {"length.sgf.gz", badLength, 0, {"incorrect length check"}},
      // One member's stream is damaged: the members around it are sound.
      {"member.tar", test::archiveBytes("ustar", "", {games[0], {"mid.sgf.gz", badMember}, games[1]}), 6,
       {"member.tar//mid.sgf.gz: offset ", "incorrect data check", "member.tar//mid.sgf.gz: its bytes are damaged"}},
      // One stream holds the whole tar, and its check covers every member.
      {"whole.tar.gz", withMoveChanged(storedTar, "B[pd]", "B[pe]"), 0,
       {"whole.tar.gz: gzip stream damaged at byte ", "whole.tar.gz: its bytes are damaged, so the 12 games"}},
      {"crc.zip", withMoveChanged(storedZip, "B[dc]", "B[dd]"), 9, {"crc.zip//g1.sgf: offset ", "ZIP bad CRC"}},
  };
  expectConversions(cases);
  // The same when the games are written as they are read and must be taken back from OUT.
  expectConversions(cases, 0);
}

TEST(SourceForms, AStreamTakenBackLeavesOutAsIfItWereNotThere) {
  test::TempFolder f;
  const std::vector<test::Member> games = twelveGames();
  const std::string stored = test::archiveBytes("raw", "gzip", {{"data", allInOne(games)}}, "gzip:compression-level=0");
  f.write("sound/a.sgf", games[0].bytes);
  f.write("sound/c.tar", test::archiveBytes("ustar", "", {games[1], games[2]}));
  f.write("sound/d.sgf", games[3].bytes);
  f.write("damaged/a.sgf", games[0].bytes);
  f.write("damaged/b.sgf.gz", withMoveChanged(stored, "B[pd]", "B[pe]"));
  f.write("damaged/c.tar",
          test::archiveBytes("ustar", "", {games[1], {"mid.sgf.gz", withMoveChanged(stored, "W[dp]", "W[dq]")}, games[2]}));
  f.write("damaged/d.sgf", games[3].bytes);
  f.write("damaged/e.tar.gz", withMoveChanged(test::archiveBytes("ustar", "gzip", games, "gzip:compression-level=0"),
                                              "B[pd]", "B[pe]"));
  ASSERT_EQ(convert(f, "expected", {"sound"}).games, 12);
  const auto expected = samplesOf(f.path() / "expected");
  for (std::size_t hold : {std::size_t{4} << 20, std::size_t{0}})
    for (int workers : {1, 3}) {
      SCOPED_TRACE("hold " + std::to_string(hold) + ", workers " + std::to_string(workers));
      const std::string out = "out-" + std::to_string(hold) + "-" + std::to_string(workers);
      const SgfConversionResult r = convert(f, out, {"damaged"}, workers, hold);
      EXPECT_TRUE(r.failed);
      EXPECT_EQ(r.games, 12);
      EXPECT_EQ(r.positions, convert(f, out + "-again", {"sound"}, workers, hold).positions);
      EXPECT_TRUE(samplesOf(f.path() / out) == expected);
    }
}

TEST(SourceForms, AStreamCutShortKeepsEveryGameBeforeTheCut) {
  // Three members of three games, then one whose game is long enough for a cut to fall inside it.
  std::vector<test::Member> games = twelveGames();
  games[3] = {"sub/long.sgf", "(;GM[1]SZ[19]RE[B+R]C[" + noise(300000) + "];B[pd])"};
  std::vector<DamageCase> cases;
  for (const char* filter : {"gzip", "xz", "zstd", "bzip2"}) {
    const std::string tar = test::archiveBytes("ustar", filter, games);
    const std::string name = std::string("c.tar.") + filter;
    // The last byte cut off: gzip loses its trailer, xz its footer, bzip2 its end of stream, so
    // every member is whole; zstd loses its last block, which holds the end of the long member.
    const bool lastBlockLost = std::string(filter) == "zstd";
    cases.push_back({name + "-1", cutBy(tar, 1), lastBlockLost ? 9 : 10, {name + "-1"}});
    // bzip2 decodes a block only whole, and here one block holds everything.
    if (std::string(filter) != "bzip2")
      cases.push_back({name + "-90%", tar.substr(0, tar.size() * 9 / 10), 9, {name + "-90%//sub/long.sgf: offset "}});
  }
  const std::string tarGz = test::archiveBytes("ustar", "gzip", games);
  cases.push_back({"c.tar.gz-30", cutBy(tarGz, 30), 9, {"c.tar.gz-30//sub/long.sgf: offset 0: gzip stream truncated after "}});
  const std::string xz = test::compressed("xz", allInOne(games));
  cases.push_back({"all.sgf.xz-90%", xz.substr(0, xz.size() * 9 / 10), 9, {"all.sgf.xz-90%: offset ", "xz stream truncated"}});
  expectConversions(cases);
}

TEST(SourceForms, AZipWhoseCentralDirectoryIsCutIsSaid) {
  const std::string zip = test::archiveBytes("zip", "", twelveGames());
  // The members are all there, read one after the other; only the directory's end is lost.
  expectConversions({{"c.zip-1", cutBy(zip, 1), 12, {"c.zip-1: the central directory of the zip is cut short"}},
                     {"c.zip-40", cutBy(zip, 40), 12, {"c.zip-40: the central directory"}}});
}

TEST(SourceForms, ASourceThatEndsInsideAGameTreeFailsTheRun) {
  const std::string all = allInOne(twelveGames());
  const std::size_t last = all.rfind("(;");
  expectConversions({
      {"value.sgf", all.substr(0, all.rfind("B+3.5") + 2), 11, {"value.sgf: offset ", "; it ends inside this game tree"}},
      {"tree.sgf", cutBy(all, 2), 11, {"tree.sgf: offset " + std::to_string(last) + ": game tree not closed"}},
      {"member.tar", test::archiveBytes("ustar", "", {{"cut.sgf", cutBy(all, 2)}}), 11, {"member.tar//cut.sgf: offset "}},
  });
}

TEST(SourceForms, ASourceIsReadAgainByItsIndexName) {
  test::TempFolder f;
  f.write("c.tar.xz", test::archiveBytes("ustar", "xz", twelveGames()));
  f.write("plain.sgf", twelveGames()[1].bytes);
  // The two whole games take 16 characters each, so the third starts at 32 and the bracket of its
  // unclosed C property is at 49, the offset the error names.
  f.write("damaged.sgf", "(;RE[B+R];B[pd])(;RE[W+R];B[dd])(;RE[B+R];B[aa];C[never closed");
  struct Case {
    std::string name;
    int stopAfter;  // games read before the reading is ended; 0: read to the end
    int games;
    std::string error;
  };
  const std::string tar = (f.path() / "c.tar.xz").string(), damaged = (f.path() / "damaged.sgf").string();
  // A name with "//" yields the games of that member only, 3 of the archive's 12. A missing member
  // is reported under the full name, a missing archive under the part before "//".
  const std::vector<Case> cases = {
      {tar + "//sub/g2.sgf", 0, 3, ""},
      {tar + "//sub/g2.sgf", 1, 1, ""},
      {(f.path() / "plain.sgf").string(), 0, 3, ""},
      {damaged, 0, 2, damaged + ": offset 49: property value not closed"},
      {damaged, 2, 2, ""},  // ended before the damage, which is never read
      {tar + "//absent.sgf", 0, 0, tar + "//absent.sgf: no such member"},
      {(f.path() / "nothing//x.sgf").string(), 0, 0, (f.path() / "nothing").string() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " stop after " + std::to_string(c.stopAfter));
    int games = 0;
    std::string error;
    // The callback returns false to end the reading. games is at least 1 when compared, so a
    // stopAfter of 0 never matches and all games are read. Ending early counts as success, with an
    // empty error.
    const bool ok = readSourceGames(c.name, [&](SgfGame&&) { return ++games != c.stopAfter; }, error);
    EXPECT_EQ(ok, c.error.empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(games, c.games);
  }
}

TEST(SourceForms, AOneFileCollectionOverTheOldWholeFileBoundConvertsEveryGame) {
  // On a tmpfs when there is one, so that the test does not wear a disk.
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  // mkdtemp writes the chosen name over the X's in this string, so pattern is the real folder only
  // after the call.
  std::string pattern = (base / "gowb-large-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "cannot make a folder in " << base;
  const fs::path dir = pattern;
  // Each game is a little over 1 MiB, far below the bound for one game tree, so only the size of
  // the whole file, over 100 MiB, is put to the test.
  std::string game = "(;GM[1]SZ[19]RE[B+R]C[" + std::string(std::size_t{1} << 20, 'c') + "];B[pd];W[dp])\n";
  {
    std::FILE* out = std::fopen((dir / "big.sgf").c_str(), "wb");
    bool written = out != nullptr;
    for (int k = 0; written && k < 100; ++k) written = std::fwrite(game.data(), 1, game.size(), out) == game.size();
    // fclose comes first in the condition so that the file is closed even after a failed write; it
    // also flushes, and a full disk may show only then.
    if (out != nullptr) written = std::fclose(out) == 0 && written;
    if (!written) {
      // GTEST_SKIP returns from the test, so the folder has to be removed before it.
      fs::remove_all(dir);
      GTEST_SKIP() << "cannot write a 100 MB collection in " << dir;
    }
  }
  SgfConversionOptions o;
  o.out = (dir / "out").string();
  o.paths = {(dir / "big.sgf").string()};
  const SgfConversionResult r = convertSgfCollection(o);
  // The result is already in r, so the large files can go before the checks. Two moves in each of
  // 100 games make the 200 positions.
  fs::remove_all(dir);
  EXPECT_FALSE(r.failed) << (r.messages.empty() ? "" : r.messages.front());
  EXPECT_EQ(r.games, 100);
  EXPECT_EQ(r.positions, 200);
}

}  // namespace
}  // namespace gowb
