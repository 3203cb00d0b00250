// Where the program works: the folder it was started in, FOLDER, or the folder chosen last (asked
// for the first time), and "Working folder…", which moves the three windows to another folder
// with a fresh state.
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/session.h"
#include "app/start_options.h"
#include "support/working_folder.h"
#include "toolkit/ui_seam.h"

using namespace gowb;

namespace {

// Resolves symbolic links and ".." so that two spellings of one folder compare equal; a temporary
// folder may be reached through a link. For a path that does not exist the result is empty, so it
// suits folders that are expected to exist.
QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

QString here() { return canonical(QDir::currentPath()); }

}  // namespace

// Each test drives a Session with three replaceable parts: the folder it is started in, a settings
// file of its own and a scripted seam that answers folder questions and logs what was asked. The
// tests then compare the process's current folder, the remembered setting and the log.
class WorkingFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void commandLine_data();
  void commandLine();
  void startFolders_data();
  void startFolders();
  void firstQuestionCancelledLeavesNothing();
  void workingFolderMenuStartsAfreshThere();
  void workingFolderWaitsForRunningWork();
  void titleNamesTheFolder();

 private:
  std::unique_ptr<test::WorkingFolder> started_;  // the folder the program is started in
  std::unique_ptr<QTemporaryDir> other_;  // folders to move to, fresh for every test
  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<tk::ScriptedUi> seam_;
  std::unique_ptr<Session> session_;
};

void WorkingFolderTest::init() {
  QVERIFY(test::enterFreshFolder(started_));
  // Holds the target folders, the settings file and the proposal, so what a test creates or
  // remembers there disappears with it.
  other_ = std::make_unique<QTemporaryDir>();
  QVERIFY(other_->isValid());
  // An INI file at a given path keeps the test away from the settings of the user who runs it.
  settings_ = std::make_unique<QSettings>(other_->filePath("gowb.conf"), QSettings::IniFormat);
  settings_->clear();
  seam_ = std::make_unique<tk::ScriptedUi>();
  session_ = std::make_unique<Session>(*seam_, *settings_);
  // Replaces the proposal with a path inside the temporary folder. Neither "Documents" nor "gowb"
  // exists yet, so taking the proposal has to create both.
  session_->proposal = other_->filePath("Documents/gowb");
}

void WorkingFolderTest::cleanup() {
  // The session goes first because it was given the seam and the settings. QSettings writes
  // pending changes when destroyed, so it goes before other_, whose folder holds its file.
  session_.reset();
  seam_.reset();
  settings_.reset();
  started_.reset();
  other_.reset();  // back to the folder the test started in
}

void WorkingFolderTest::commandLine_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<int>("folder");
  QTest::addColumn<QString>("given");
  QTest::addColumn<QString>("error");
  // The enum values travel through the table as int, a type Qt Test can store and print without
  // registration.
  const int current = int(StartOptions::Folder::Current), given = int(StartOptions::Folder::Given),
            last = int(StartOptions::Folder::LastChosen);
  QTest::newRow("nothing") << QStringList{} << current << "" << "";
  QTest::newRow("FOLDER") << QStringList{"study"} << given << "study" << "";
  QTest::newRow("--last-folder") << QStringList{"--last-folder"} << last << "" << "";
  // The folder accepted before the error stays in the result: the first one, "a", is kept and "b"
  // is what raises the error.
  QTest::newRow("two folders") << QStringList{"a", "b"} << given << "a" << "only one FOLDER";
  QTest::newRow("FOLDER and --last-folder") << QStringList{"a", "--last-folder"} << last << "a"
                                            << "give either FOLDER or --last-folder";
  // Arguments are taken from left to right. Here the conflict is met at "a", so it is not stored,
  // whereas in the row above "a" had been stored before the option came.
  QTest::newRow("--last-folder and FOLDER") << QStringList{"--last-folder", "a"} << last << ""
                                            << "give either FOLDER or --last-folder";
  QTest::newRow("unknown option") << QStringList{"--bogus"} << current << "" << "unknown option '--bogus'";
  // The option is refused by name, and its value "xcb" must not end up as FOLDER, hence the empty
  // expected folder.
  QTest::newRow("Qt's own options are not taken") << QStringList{"-platform", "xcb"} << current << ""
                                                  << "unknown option '-platform'";
}

void WorkingFolderTest::commandLine() {
  QFETCH(QStringList, args);
  QFETCH(int, folder);
  QFETCH(QString, given);
  QFETCH(QString, error);
  // The list holds the arguments without a program name, so the first element is already an option
  // or a folder.
  std::vector<std::string> argv;
  for (const QString& a : args) argv.push_back(a.toStdString());
  const StartOptions o = parseStartOptions(argv);
  QCOMPARE(QString::fromStdString(o.error), error);
  QCOMPARE(int(o.folder), folder);
  QCOMPARE(QString::fromStdString(o.given), given);
  QVERIFY(parseStartOptions({"--help"}).help);
  // A flag is also found after a FOLDER. These two checks do not depend on the row.
  QVERIFY(parseStartOptions({"study", "--version"}).version);
}

// Each way of starting: the folder the program then works in, whether it asked, what it remembers.
void WorkingFolderTest::startFolders_data() {
  // A small script read by startFolders(). The first word picks the way of starting, "remembered
  // X" stores X as the last folder, and the final word of a "last" row is the answer waiting for
  // the question.
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("starts");
  QTest::addColumn<QString>("worksIn");  // relative to other_, "." for the folder it was started in
  QTest::addColumn<bool>("asked");
  QTest::addColumn<QString>("remembered");
  QTest::newRow("from a terminal") << "current" << true << "." << false << "";
  QTest::newRow("gowb FOLDER") << "given a" << true << "a" << false << "";
  QTest::newRow("gowb FOLDER, no such folder") << "given missing" << false << "." << false << "";
  QTest::newRow("menu entry, first time, proposal taken") << "last proposal" << true << "Documents/gowb" << true
                                                          << "Documents/gowb";
  QTest::newRow("menu entry, first time, another folder") << "last b" << true << "b" << true << "b";
  QTest::newRow("menu entry, folder remembered") << "last remembered a" << true << "a" << false << "a";
  // "gone" is remembered but not created, so the program has to ask again and then remember "b" in
  // its place.
  QTest::newRow("menu entry, remembered folder gone") << "last remembered gone b" << true << "b" << true << "b";
}

void WorkingFolderTest::startFolders() {
  QFETCH(QString, how);
  QFETCH(bool, starts);
  QFETCH(QString, worksIn);
  QFETCH(bool, asked);
  QFETCH(QString, remembered);
  // Just "a" and "b" are created. "missing" and "gone" are left out on purpose, as their rows need
  // a folder that does not exist.
  QDir(other_->path()).mkpath("a");
  QDir(other_->path()).mkpath("b");
  const QStringList words = how.split(' ');
  StartOptions o;
  if (words[0] == "given") {
    o.folder = StartOptions::Folder::Given;
    o.given = other_->filePath(words[1]).toStdString();
  } else if (words[0] == "last") {
    o.folder = StartOptions::Folder::LastChosen;
    if (words[1] == "remembered") settings_->setValue("workingFolder/last", other_->filePath(words[2]));
    const QString answer = words.last() == "proposal" ? session_->proposal : other_->filePath(words.last());
    // An answer is queued even for the row whose remembered folder exists. Nothing may be asked
    // there, and the log check proves it.
    seam_->folderAnswers = {answer};
  }
  // Read before entering, since enterStartFolder() changes the current folder of the process.
  const QString startedIn = here();
  QString problem;
  QCOMPARE(session_->enterStartFolder(o, problem), starts);
  QCOMPARE(here(), worksIn == "." ? startedIn : canonical(other_->filePath(worksIn)));
  // The whole log is compared, so an empty list rules out other dialogs and messages as well as
  // the question.
  QCOMPARE(seam_->log, asked ? QStringList{"folder Working folder for gowb"} : QStringList{});
  const QString kept = settings_->value("workingFolder/last").toString();
  if (remembered.isEmpty())
    QVERIFY(kept.isEmpty());
  else
    QCOMPARE(canonical(kept), canonical(other_->filePath(remembered)));
  if (how == "given missing") QVERIFY(problem.contains("no such folder"));
  // A proposal the user did not take is not left behind.
  if (how.startsWith("last") && !how.endsWith("proposal")) QVERIFY(!QFileInfo::exists(session_->proposal));
}

void WorkingFolderTest::firstQuestionCancelledLeavesNothing() {
  // No folder answer is queued, which stands for a cancelled dialog. A false result with an empty
  // problem means the user declined; the missing FOLDER case returns false with a text.
  StartOptions o;
  o.folder = StartOptions::Folder::LastChosen;
  QString problem;
  QVERIFY(!session_->enterStartFolder(o, problem));
  QVERIFY(problem.isEmpty());  // the program ends quietly
  QCOMPARE(seam_->log, QStringList{"folder Working folder for gowb"});
  QVERIFY(!QFileInfo::exists(session_->proposal));
  QVERIFY(settings_->value("workingFolder/last").toString().isEmpty());
}

// The windows and the state are made afresh in the new folder: nothing of the old folder stays in
// memory, and the new folder is remembered.
void WorkingFolderTest::workingFolderMenuStartsAfreshThere() {
  session_->open();
  // Kept for comparing addresses. It must not be dereferenced after the move, when this form has
  // been replaced.
  TForm1* before = session_->windows().form1.get();
  // Two traces in different parts of the state, the board and the tables, so that a partly reused
  // state would show.
  session_->state().wb.board.cells[3][3] = BLACK;
  session_->state().tables.nra = 5;
  QDir(other_->path()).mkpath("next");
  seam_->folderAnswers = {other_->filePath("next")};
  before->WorkingFolder1->trigger();
  // The move may happen after trigger() has returned, so the folder and the new window are polled
  // for.
  QTRY_COMPARE(here(), canonical(other_->filePath("next")));
  QTRY_VERIFY(session_->windows().form1.get() != before);
  QCOMPARE(int(session_->state().wb.board.cells[3][3]), int(EMPTY));
  // Compared with a newly made ProgramState, so the test holds whatever the initial value is.
  QCOMPARE(session_->state().tables.nra, std::make_unique<ProgramState>()->tables.nra);
  QCOMPARE(session_->windows().form1->windowTitle(), "RA tRR — " + folderForTitle(QDir::currentPath()));
  QCOMPARE(canonical(settings_->value("workingFolder/last").toString()), canonical(other_->filePath("next")));
  // Other entries, such as the calculator's opening, may stand in the log too, so the question is
  // searched for.
  QVERIFY(seam_->log.contains("folder Working folder"));

  // Cancelled: nothing changes.
  TForm1* now = session_->windows().form1.get();
  // The single queued answer has been used up, so this second question counts as cancelled.
  now->WorkingFolder1->trigger();
  QTest::qWait(20);
  QCOMPARE(session_->windows().form1.get(), now);
  QCOMPARE(here(), canonical(other_->filePath("next")));
}

void WorkingFolderTest::workingFolderWaitsForRunningWork() {
  session_->open();
  TForm1& f = *session_->windows().form1;
  const QString startedIn = here();
  // With an answer ready, a question asked in spite of the running work would really move the
  // program, and the folder check below would catch it.
  seam_->folderAnswers = {other_->path()};
  // Wait for the start-up entry before clearing the log; otherwise it could arrive later and spoil
  // the count of 1.
  QTRY_COMPARE(seam_->log, QStringList{"modal Zhegalkin polynomial"});  // the start's calculator
  seam_->log.clear();
  // An enabled Timer1 alone counts as running work, so no game has to be loaded.
  f.replay->Timer1->setEnabled(true);  // a replay runs
  f.WorkingFolder1->trigger();
  // Gives a move that was wrongly put off to the event loop time to happen before the checks.
  QTest::qWait(20);
  QCOMPARE(seam_->log.size(), 1);
  QVERIFY(seam_->log[0].startsWith("message Working folder: A replay, a game or a conversion runs"));
  QCOMPARE(here(), startedIn);
  QCOMPARE(session_->windows().form1.get(), &f);
  // Stops the timer so that cleanup() closes the session with no replay running.
  f.replay->Timer1->setEnabled(false);
}

void WorkingFolderTest::titleNamesTheFolder() {
  // The home folder is shortened to "~", alone or as the front of a longer path; a path outside it
  // stays whole.
  QCOMPARE(folderForTitle(QDir::homePath()), QString("~"));
  QCOMPARE(folderForTitle(QDir::homePath() + "/study/go"), QString("~/study/go"));
  QCOMPARE(folderForTitle("/srv/go"), QString("/srv/go"));
  // The front of the proposal depends on the user's system, so just its last part is fixed. The
  // function is called directly because init() replaced the session's own proposal.
  QVERIFY(proposedWorkingFolder().endsWith("/gowb"));
  session_->open();
  QCOMPARE(session_->windows().form1->windowTitle(), "RA tRR — " + folderForTitle(QDir::currentPath()));
}

QTEST_MAIN(WorkingFolderTest)
#include "working_folder_test.moc"
