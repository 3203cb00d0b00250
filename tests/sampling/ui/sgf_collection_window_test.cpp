// "Sample SGF collection…" on the main window: both folders come from the dialog seam, the
// conversion runs off the window's thread with its progress strip, writes the same bytes as
// gowb-cli sample sgf, and ends with a summary whose reasons for skipped games can be copied.
// While it runs the strip counts the files read and names the games, positions and skipped games;
// Cancel stops it and leaves OUT as it was, and another process writing OUT is said at once. A chain
// of "Go(!) 46" waits for the conversion: the strip shows one at a time.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "app/application.h"
#include "common/file_io.h"
#include "sampling/archive_fixture.h"
#include "sampling/sampling_fixture.h"
#include "support/read_file.h"
#include "support/app_under_test.h"
#include "toolkit/ui_seam.h"

using namespace gowb;
namespace fs = std::filesystem;

class SgfCollectionWindowTest : public QObject, public test::AppUnderTest {
  Q_OBJECT

 private slots:
  void init() {
    folder = std::make_unique<test::TempFolder>();
    start();
  }
  void cleanup() {
    stop();
    folder.reset();
  }

  void convertsLikeTheCommandLine();
  void cancelledDialogsConvertNothing();
  void aFileChosenAsTheCollectionConverts();
  void theStripCountsSkippedGamesAndCancelLeavesOut();
  void anotherWriterOfOutIsSaid();
  void chainWaitsWhileAConversionRuns();

 private:
  QString at(const std::string& name) { return QString::fromStdString((folder->path() / name).string()); }

  static std::map<std::string, std::string> tree(const fs::path& root) { return test::filesUnder(root); }

  std::unique_ptr<test::TempFolder> folder;
};

void SgfCollectionWindowTest::convertsLikeTheCommandLine() {
  TForm1& f = *windows.form1;
  folder->write("games/a.sgf",
                "(;GM[1]FF[4]SZ[19]RE[B+R];B[pd];W[dp];B[pp])\n(;SZ[9]RE[W+R];B[ee])\n"
                "(;RE[W+2.5]AB[dd][pd]HA[2];W[pp];B[];W[dp];B[tt];W[qq])");
  folder->write("games/broken.sgf", "(;RE[B+R];B[aa];C[never closed");
  folder->write("games/sub/b.SGF", "(;RE[Void];B[aa])\n(;RE[B+T];B[aa](;W[bb])(;W[cc]))");
  folder->write("games/z/c.sgf.gz", test::compressed("gzip", "(;RE[W+R];B[aa];W[bb])"));  // read through gzip
  fs::create_directories(folder->path() / "out");
  seam->fileOrFolderAnswers = {at("games")};
  seam->folderAnswers = {at("out")};
  QString figures, reasons;
  seam->onModal = [&](QWidget* w) {
    figures = w->findChild<QLabel*>("SgfSummaryFigures")->text();
    auto* box = w->findChild<QPlainTextEdit*>("SgfSummaryReasons");
    QVERIFY(box->isReadOnly());
    reasons = box->toPlainText();
  };

  f.SampleSGFcollection1->trigger();
  QVERIFY(f.sampling->Task->isRunning());
  QVERIFY(f.sampling->Task->isVisibleTo(&f));
  QVERIFY(!f.SampleSGFcollection1->isEnabled());
  f.SampleSGFcollection1->trigger();  // a second conversion does not start meanwhile
  QTRY_VERIFY_WITH_TIMEOUT(!f.sampling->Task->isRunning(), 60000);
  QVERIFY(f.SampleSGFcollection1->isEnabled());
  QVERIFY(!f.sampling->Task->isVisibleTo(&f));
  QCOMPARE(seam->log, QStringList({"file or folder Sample SGF collection: the collection",
                                   "folder Sample SGF collection: OUT", "modal Sample SGF collection"}));
  // broken.sgf ends inside its game tree: what followed it is lost.
  QCOMPARE(figures, at("out") + ": games 4, positions 10, skipped 3; some files could not be read or written");
  QCOMPARE(reasons, at("games/a.sgf") + " game 1: board 9 x 9, not 19 x 19; skipped\n" + at("games/broken.sgf") +
                        ": offset 17: property value not closed; it ends inside this game tree; file skipped\n" + at("games/sub/b.SGF") +
                        " game 0: no winner in RE[Void]; skipped");

  QProcess cli;
  cli.start(GOWB_CLI, {"sample", "sgf", at("cli"), at("games")});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 1);  // broken.sgf ends inside its game tree
  const auto window = tree(folder->path() / "out");
  QCOMPARE(window.size(), std::size_t(17));  // four files of each of the four games, and the index
  QVERIFY(window == tree(folder->path() / "cli"));
}

void SgfCollectionWindowTest::cancelledDialogsConvertNothing() {
  TForm1& f = *windows.form1;
  folder->write("games/a.sgf", "(;RE[B+R];B[pd])");
  for (const bool collectionChosen : {false, true}) {  // cancelled at the collection, then at OUT
    seam->fileOrFolderAnswers = {};
    if (collectionChosen) seam->fileOrFolderAnswers = {at("games")};
    seam->log.clear();
    f.SampleSGFcollection1->trigger();
    QVERIFY(!f.sampling->Task->isRunning());
    QCOMPARE(seam->log.size(), qsizetype(collectionChosen ? 2 : 1));
  }
  QVERIFY(!fs::exists(folder->path() / "go_0"));
  QVERIFY(!fs::exists(folder->path() / "games/go_0"));
}

// The collection may be chosen as one file, an archive or a compressed SGF file: its games give the
// same sample files byte for byte as the same games in a folder, and index.tsv names each game's
// source as the archive's member.
void SgfCollectionWindowTest::aFileChosenAsTheCollectionConverts() {
  TForm1& f = *windows.form1;
  const std::string a = "(;RE[B+R];B[pd];W[dp];B[pp])\n(;RE[W+2.5];B[dd];W[pp])", b = "(;RE[W+R];B[aa];W[bb];B[cc])";
  folder->write("games/a.sgf", a);
  folder->write("games/b.sgf", b);
  folder->write("sets/games.tar.gz",
                test::archiveBytes("ustar", "gzip", {{"a.sgf", a}, {"notes.txt", "not a game"}, {"b.sgf", b}}));
  folder->write("sets/all.sgf.xz", test::compressed("xz", a + "\n" + b));
  const struct {
    const char *collection, *out, *firstSource;
  } cases[] = {{"games", "out-folder", "games/a.sgf"},
               {"sets/games.tar.gz", "out-archive", "sets/games.tar.gz//a.sgf"},
               {"sets/all.sgf.xz", "out-xz", "sets/all.sgf.xz"}};
  std::map<std::string, std::string> folderSamples;
  for (const auto& c : cases) {
    fs::create_directories(folder->path() / c.out);
    seam->fileOrFolderAnswers = {at(c.collection)};
    seam->folderAnswers = {at(c.out)};
    QString figures;
    seam->onModal = [&](QWidget* w) { figures = w->findChild<QLabel*>("SgfSummaryFigures")->text(); };
    f.SampleSGFcollection1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!f.sampling->Task->isRunning(), 60000);
    QCOMPARE(figures, at(c.out) + ": games 3, positions 8, skipped 0");
    auto samples = tree(folder->path() / c.out);
    const std::string index = samples["index.tsv"];
    QVERIFY2(index.starts_with("0\t" + at(c.firstSource).toStdString() + "\t0\t"), index.c_str());
    samples.erase("index.tsv");
    if (folderSamples.empty()) folderSamples = samples;
    QVERIFY2(samples == folderSamples, c.collection);
  }
  QCOMPARE(folderSamples.size(), std::size_t(12));
}

// Every file and folder under `root`: its bytes, or "<folder>".
static std::map<std::string, std::string> entriesUnder(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root))
    entries[fs::relative(e.path(), root).generic_string()] = e.is_directory() ? "<folder>" : test::readWholeFile(e.path());
  return entries;
}

// Holds the conversion's workers at the panel's stop-check hook, from the given question on, until
// the test lets them go. Whatever check fails first, its end lets the workers go, cancels what still
// runs and waits for it, so that no worker is left waiting on a gate that is gone.
class ConversionGate {
 public:
  ConversionGate(SamplingPanel& panel, int question) : panel_(panel) {
    panel.onSgfStopCheck = [this, question] {
      std::unique_lock lock(m_);
      if (++asked_ < question) return;
      held_ = true;
      cv_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; });
    };
  }
  ~ConversionGate() {
    release();
    panel_.Task->Cancel();
    panel_.Task->waitForEnd();
    panel_.onSgfStopCheck = {};
  }
  bool isHeld() {
    std::lock_guard lock(m_);
    return held_;
  }
  void release() {
    std::lock_guard lock(m_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  SamplingPanel& panel_;
  std::mutex m_;
  std::condition_variable cv_;
  int asked_ = 0;
  bool held_ = false, released_ = false;
};

// The conversion is held half-way (the first three files read, the games of the third written into
// the run's private folder) through the panel's stop-check hook: the strip then shows the skipped
// games of the damaged file and of the file of other games; Cancel stops the run and OUT holds
// exactly what an earlier run left there, while a run let go ends with its summary.
void SgfCollectionWindowTest::theStripCountsSkippedGamesAndCancelLeavesOut() {
  TForm1& f = *windows.form1;
  for (int n = 0; n < 6; ++n) {
    std::string text;
    for (int g = 0; g < 3; ++g) text += "(;RE[B+R];B[pd];W[dp];B[p" + std::string(1, char('e' + g + n)) + "])\n";
    folder->write("games/c" + std::to_string(n) + ".sgf", text);
  }
  folder->write("games/a-damaged.sgf", "(;RE[B+R];B[aa];C[never closed");
  folder->write("games/b-skips.sgf", "(;SZ[9]RE[B+R];B[aa])(;RE[Void];B[aa])");
  folder->write("earlier/a.sgf", "(;RE[B+R];B[aa];W[bb])(;RE[W+R];B[cc];W[dd])");

  for (const bool cancel : {true, false}) {
    QProcess cli;  // an earlier run's files and index
    cli.start(GOWB_CLI, {"sample", "sgf", at("out"), at("earlier")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    folder->write("out/notes.txt", "mine");
    const auto before = entriesUnder(folder->path() / "out");

    // One worker reads the files in the order of their paths and asks before each file, before
    // each game tree it reads and once at the end of each file, then before each game it writes:
    // a-damaged asks 2 times, b-skips 4, c0 8; the 15th question, before c1, waits.
    f.sampling->sgfWorkers = 1;
    ConversionGate gate(*f.sampling, 2 + 4 + 8 + 1);
    seam->fileOrFolderAnswers = {at("games")};
    seam->folderAnswers = {at("out")};
    seam->log.clear();
    QString figures;
    seam->onModal = [&](QWidget* w) { figures = w->findChild<QLabel*>("SgfSummaryFigures")->text(); };

    f.SampleSGFcollection1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(gate.isHeld(), 20000);
    tk::BackgroundTask& task = *f.sampling->Task;
    QTRY_COMPARE_WITH_TIMEOUT(task.Label->text(), QString("Sample SGF collection  games 3  positions 9  skipped 3"),
                              5000);
    QTRY_COMPARE_WITH_TIMEOUT(task.ProgressBar->format().section(' ', 0, 3), QString("3 of 8 files"), 5000);
    QVERIFY(task.CancelButton->isEnabled());
    if (cancel) task.CancelButton->click();
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!task.isRunning(), 60000);
    if (cancel) {
      QCOMPARE(seam->log.size(), qsizetype(2));  // the collection and OUT, no summary
      QCOMPARE(f.sampling->SgfStatus->text(), "Sample SGF collection cancelled: " + at("out") + " is as it was");
      QVERIFY(entriesUnder(folder->path() / "out") == before);
    } else {
      QCOMPARE(seam->log.size(), qsizetype(3));
      QCOMPARE(figures, at("out") + ": games 18, positions 54, skipped 3; some files could not be read or written");
      QCOMPARE(f.sampling->SgfStatus->text(), QString("Sample SGF collection: games 18, positions 54, skipped 3"));
      QCOMPARE(test::readWholeFile(folder->path() / "out/notes.txt"), std::string("mine"));
      QVERIFY(fs::exists(folder->path() / "out/go_0/017.dat"));
    }
    QVERIFY(f.sampling->SgfStatus->isVisibleTo(&f));
  }
}

// While another process writes OUT (holding its lock) the window does not wait: the summary says so
// and OUT is as it was.
void SgfCollectionWindowTest::anotherWriterOfOutIsSaid() {
  TForm1& f = *windows.form1;
  folder->write("games/a.sgf", "(;RE[B+R];B[pd];W[dp];B[pp])");
  folder->write("out/notes.txt", "mine");
  FolderLock other;
  QVERIFY(other.lock((folder->path() / "out").string()).ok());
  seam->fileOrFolderAnswers = {at("games")};
  seam->folderAnswers = {at("out")};
  QString figures, reasons;
  seam->onModal = [&](QWidget* w) {
    figures = w->findChild<QLabel*>("SgfSummaryFigures")->text();
    reasons = w->findChild<QPlainTextEdit*>("SgfSummaryReasons")->toPlainText();
  };
  f.SampleSGFcollection1->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!f.sampling->Task->isRunning(), 60000);
  QCOMPARE(reasons, at("out") + ": is being written by another process");
  QVERIFY(figures.endsWith("; some files could not be read or written"));
  QCOMPARE(tree(folder->path() / "out").size(), std::size_t(1));
}

void SgfCollectionWindowTest::chainWaitsWhileAConversionRuns() {
  TForm1& f = *windows.form1;
  folder->write("games/a.sgf", "(;RE[B+R];B[pd];W[dp];B[pp])");
  fs::create_directories(folder->path() / "out");
  state->sampling.folder = folder->path();
  folder->write("BB/001/pp/79.sgf", "(;GM[1]SZ[19]RE[B+R];B[aa];W[bb])");
  f.sampling->Edit4->setText("79");
  ConversionGate gate(*f.sampling, 1);  // the first question, of the one file, waits
  seam->fileOrFolderAnswers = {at("games")};
  seam->folderAnswers = {at("out")};
  seam->onModal = [](QWidget*) {};

  f.SampleSGFcollection1->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(gate.isHeld(), 20000);
  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QVERIFY(!f.sampling->Timer3->enabled());
  QVERIFY(!folder->exists("BB/001/go_0u/79.dat"));
  QCOMPARE(f.sampling->SgfStatus->text(), QString("Go(!) 46 waits: Sample SGF collection is running"));
  gate.release();
  QTRY_VERIFY_WITH_TIMEOUT(!f.sampling->Task->isRunning(), 60000);

  QTest::mouseClick(f.sampling->Button46, Qt::LeftButton);  // now it runs
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{1});
  QCOMPARE(f.sampling->Task->ProgressBar->text(), QString("0 of 1 games"));
  while (f.sampling->Timer3->enabled() || f.sampling->Timer4->enabled())
    (f.sampling->Timer3->enabled() ? f.sampling->Timer3 : f.sampling->Timer4)->fire();
  QCOMPARE(state->sampling.batchRunning, std::uint8_t{0});
  QVERIFY(folder->exists("BB/001/go_0u/79.dat"));
}

QTEST_MAIN(SgfCollectionWindowTest)
#include "sgf_collection_window_test.moc"
