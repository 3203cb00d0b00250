// Everything that would block on the user — modal windows, message boxes, file dialogs — goes
// through one seam, handed to each window when it is made. The program hands RealUi to its
// windows; tests hand them ScriptedUi, which answers from a script and records what was asked,
// without blocking.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QPushButton;
class QWidget;

namespace tk {

class UiSeam {
 public:
  virtual ~UiSeam() = default;
  // Shows `w` modally over the window of `opener` and returns when `w` is closed. Without an
  // opener the window of w's parent widget, if any, is the opener.
  virtual void showModal(QWidget* w, QWidget* opener = nullptr) = 0;
  // A message box with an OK button.
  virtual void message(const QString& caption, const QString& text) = 0;
  // The open dialog: the chosen path, or nothing when cancelled.
  virtual std::optional<QString> openFile(QWidget* parent, const QString& filter) = 0;
  // The save dialog: the chosen path, or nothing when cancelled.
  virtual std::optional<QString> saveFile(QWidget* parent, const QString& filter) = 0;
  // A dialog that chooses an existing folder: its path, or nothing when cancelled.
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) = 0;
  // A dialog that chooses an existing file (those of `filter` shown) or an existing folder: its
  // path, or nothing when cancelled.
  virtual std::optional<QString> chooseFileOrFolder(QWidget* parent, const QString& caption,
                                                    const QString& filter) = 0;
};

// A filter written as pairs "description|patterns|description|patterns" (patterns separated by
// ';') in the form Qt's dialogs read: "description (patterns);;...". A filter without '|' is
// taken as already in that form.
QString qtFileFilter(const QString& filter);

// The extension that a save dialog adds to a name typed without one: that of the filter's first
// pattern "*.ext" ("sgf" for "sgf files|*.sgf"); empty when the filter has none.
QString defaultSuffix(const QString& filter);
// `path` with that extension added when its file name has none (whatever dialog chose it).
QString withDefaultSuffix(const QString& path, const QString& filter);

// Sizes the columns of the detail view of Qt's own file dialog so that none is cut.
void fitDetailColumns(QFileDialog& d);

// The dialog of chooseFileOrFolder. It lists folders and the filter's files: "Open" on a file
// chooses it, on a folder goes into it, as Qt's open dialog does; its own button "Choose folder"
// chooses the folder selected in the list, or with none selected the folder shown. Qt's own dialog
// (never the desktop's), since a desktop's dialog chooses files or folders, not either.
class FileOrFolderDialog : public QFileDialog {
 public:
  FileOrFolderDialog(QWidget* parent, const QString& caption, const QString& filter);
  // What was chosen once the dialog is accepted.
  std::optional<QString> chosen() const;
  QPushButton* folderButton() const { return folderButton_; }
  void accept() override;

 private:
  void chooseFolder();
  void hideCompletion();
  QPushButton* folderButton_ = nullptr;
  std::optional<QString> folder_;
};

// The program's seam: real Qt dialogs and a nested event loop for modal windows. A modal window
// stays above its opener (it is transient for it, so window managers keep it there); its loop
// ends only when it is closed, not when the window system hides it (minimised), and a minimised
// modal window comes back when a window it blocks is activated.
class RealUi : public UiSeam {
 public:
  void showModal(QWidget* w, QWidget* opener = nullptr) override;
  void message(const QString& caption, const QString& text) override;
  std::optional<QString> openFile(QWidget* parent, const QString& filter) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& filter) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) override;
  std::optional<QString> chooseFileOrFolder(QWidget* parent, const QString& caption, const QString& filter) override;
  // The dialog that openFile (AcceptOpen) or saveFile (AcceptSave) runs, not yet shown.
  static std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, const QString& filter,
                                                 QFileDialog::AcceptMode mode);
  // The dialog that chooseFolder runs, not yet shown.
  static std::unique_ptr<QFileDialog> folderDialog(QWidget* parent, const QString& caption);
};

// The tests' seam: file dialogs answer from queues (empty queue = cancel), modal windows run
// `onModal` (if set) instead of blocking, and every request is logged as one line.
class ScriptedUi : public UiSeam {
 public:
  void showModal(QWidget* w, QWidget* opener = nullptr) override;
  void message(const QString& caption, const QString& text) override;
  std::optional<QString> openFile(QWidget* parent, const QString& filter) override;
  std::optional<QString> saveFile(QWidget* parent, const QString& filter) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) override;
  std::optional<QString> chooseFileOrFolder(QWidget* parent, const QString& caption, const QString& filter) override;

  std::deque<std::optional<QString>> openAnswers;
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<std::optional<QString>> folderAnswers;
  std::deque<std::optional<QString>> fileOrFolderAnswers;
  std::function<void(QWidget*)> onModal;
  // "modal <title>", "message <caption>: <text>", "open <filter>", "save <filter>", "folder <caption>",
  // "file or folder <caption>"
  QStringList log;
};

// The seam of the window that holds `context` (its nearest tk::Form ancestor), or nullptr.
UiSeam* seamOf(const QObject* context);

// Runs a handler of `context` (a control, a timer, a window); an exception that escapes it is
// shown in a message box of the context's window and the program goes on. Outside any window
// the text goes to standard error.
void guarded(const QObject* context, const std::function<void()>& handler);

}  // namespace tk
