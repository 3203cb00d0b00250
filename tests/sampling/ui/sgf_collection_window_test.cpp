// "Sample SGF collection…" on the main window: both folders come from the dialog seam, the
// conversion runs off the window's thread with its progress strip, writes the same bytes as
// gowb-cli sample sgf, and ends with a summary whose reasons for skipped games can be copied.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/application.h"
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
  fs::create_directories(folder->path() / "out");
  seam->folderAnswers = {at("games"), at("out")};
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
  QCOMPARE(seam->log, QStringList({"folder Sample SGF collection: the collection", "folder Sample SGF collection: OUT",
                                   "modal Sample SGF collection"}));
  QCOMPARE(figures, at("out") + ": games 3, positions 8, skipped 3");
  QCOMPARE(reasons, at("games/a.sgf") + " game 1: board 9 x 9, not 19 x 19; skipped\n" + at("games/broken.sgf") +
                        ": offset 17: property value not closed; file skipped\n" + at("games/sub/b.SGF") +
                        " game 0: no winner in RE[Void]; skipped");

  QProcess cli;
  cli.start(GOWB_CLI, {"sample", "sgf", at("cli"), at("games")});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  const auto window = tree(folder->path() / "out");
  QCOMPARE(window.size(), std::size_t(13));  // four files of each of the three games, and the index
  QVERIFY(window == tree(folder->path() / "cli"));
}

void SgfCollectionWindowTest::cancelledDialogsConvertNothing() {
  TForm1& f = *windows.form1;
  folder->write("games/a.sgf", "(;RE[B+R];B[pd])");
  for (const std::deque<std::optional<QString>>& answers :
       {std::deque<std::optional<QString>>{}, std::deque<std::optional<QString>>{at("games")}}) {
    seam->folderAnswers = answers;
    seam->log.clear();
    f.SampleSGFcollection1->trigger();
    QVERIFY(!f.sampling->Task->isRunning());
    QCOMPARE(seam->log.size(), qsizetype(answers.size() + 1));
  }
  QVERIFY(!fs::exists(folder->path() / "go_0"));
  QVERIFY(!fs::exists(folder->path() / "games/go_0"));
}

QTEST_MAIN(SgfCollectionWindowTest)
#include "sgf_collection_window_test.moc"
