/*
 * Settles the working folder and builds the program in it. At the start enterStartFolder makes one
 * folder current, asking the user when no remembered folder can be used; open then creates the
 * state and the windows that refer to it. A later move goes through changeFolder, which enters the
 * new folder, remembers it and calls open again. The process's current directory is the shared
 * state here.
 */
#include "app/session.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace gowb {

namespace {

const char* const kLastFolderKey = "workingFolder/last";

}  // namespace

QString proposedWorkingFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("gowb");
}

QString folderForTitle(const QString& path) {
  // The slash after the home folder is part of the test: with home /home/u, /home/u/go becomes
  // ~/go, while /home/user2 stays whole.
  const QString home = QDir::homePath();
  if (path == home) return "~";
  if (home != "/" && path.startsWith(home + "/")) return "~" + path.mid(home.size());
  return path;
}

Session::Session(tk::UiSeam& ui, QSettings& settings) : ui_(ui), settings_(settings) {}

Session::~Session() { windows_ = {}; }  // the windows refer to the state

bool Session::enterStartFolder(const StartOptions& o, QString& problem) {
  problem.clear();
  if (o.folder == StartOptions::Folder::Current) return true;
  if (o.folder == StartOptions::Folder::Given) {
    const QString folder = QString::fromLocal8Bit(o.given.c_str());
    if (!QFileInfo(folder).isDir()) {
      problem = "no such folder: " + folder;
      return false;
    }
    if (!QDir::setCurrent(folder)) problem = "cannot work in " + folder;
    return problem.isEmpty();
  }
  // A remembered folder that is gone or cannot be entered leads to the question again, not to an
  // error.
  const QString last = settings_.value(kLastFolderKey).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir() && QDir::setCurrent(last)) return true;
  const std::optional<QString> chosen = askFirstFolder();
  if (!chosen) return false;
  if (!QDir::setCurrent(*chosen)) {
    problem = "cannot work in " + *chosen;
    return false;
  }
  remember(*chosen);
  return true;
}

// Proposes `proposal`: it is made and the folder dialog opens in it. A proposal the user did not
// take is removed again when it is still empty.
std::optional<QString> Session::askFirstFolder() {
  // `made` is true only when this call created the folder, so one that existed before is never
  // removed below.
  const bool made = !QFileInfo::exists(proposal) && QDir().mkpath(proposal);
  if (QFileInfo(proposal).isDir()) QDir::setCurrent(proposal);
  const std::optional<QString> chosen = ui_.chooseFolder(nullptr, "Working folder for gowb");
  if (made && (!chosen || QDir(*chosen) != QDir(proposal))) {
    QDir::setCurrent(QDir::rootPath());  // the proposal cannot be removed while it is the working folder
    QDir().rmdir(proposal);
  }
  return chosen;
}

void Session::remember(const QString& folder) {
  settings_.setValue(kLastFolderKey, QDir(folder).absolutePath());
  settings_.sync();
}

void Session::open() {
  // The old windows go before the state they refer to is replaced.
  windows_ = {};
  state_ = std::make_unique<ProgramState>();
  windows_ = createWindows(*state_, ui_);
  windows_.form1->onWorkingFolderChosen = [this](const QString& folder) { changeFolder(folder); };
  windows_.form1->show();
}

void Session::changeFolder(const QString& folder) {
  // The folder is captured by value, as the caller's string may be gone when the timer fires;
  // `this` as context drops the call if the session is destroyed first.
  QTimer::singleShot(0, this, [this, folder] {
    if (!QDir::setCurrent(folder)) {
      ui_.message("Working folder", "Cannot work in " + folder + "; the working folder stays " +
                                        folderForTitle(QDir::currentPath()));
      return;
    }
    remember(folder);
    open();
  });
}

}  // namespace gowb
