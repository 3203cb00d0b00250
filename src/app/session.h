// The running program in its working folder: the state and the three windows, which read and write
// every file relative to that folder. Where the program starts to work is chosen here (the folder it
// was started in, FOLDER, or the folder chosen last), and "Working folder…" moves it: the windows and
// the state are then made afresh in the new folder, as at a start there, so nothing of the old
// folder's table, model, tree or board stays in memory.
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/start_options.h"

namespace gowb {

// The folder proposed the first time: gowb in the user's documents folder.
QString proposedWorkingFolder();
// `path` for a title: the home folder written as "~".
QString folderForTitle(const QString& path);

class Session : public QObject {
 public:
  // `settings` keeps the folder chosen last (key "workingFolder/last").
  Session(tk::UiSeam& ui, QSettings& settings);
  ~Session() override;

  // Makes the folder that `o` names the working folder. False when the program cannot start:
  // FOLDER cannot be entered (`problem` says why) or the first question was cancelled (`problem`
  // empty).
  bool enterStartFolder(const StartOptions& o, QString& problem);
  // A fresh state and the three windows in the working folder; the main window is shown.
  void open();
  // Moves the program to `folder` once the event loop runs again (the handler that asked has
  // ended by then): remembers it and opens afresh there. A folder that cannot be entered is
  // said in a message and everything stays as it was.
  void changeFolder(const QString& folder);

  ProgramState& state() { return *state_; }
  Windows& windows() { return windows_; }

  QString proposal = proposedWorkingFolder();  // tests propose a folder of their own

 private:
  std::optional<QString> askFirstFolder();
  void remember(const QString& folder);

  tk::UiSeam& ui_;
  QSettings& settings_;
  std::unique_ptr<ProgramState> state_;
  Windows windows_;
};

}  // namespace gowb
