// What the panels of the second window share: the base that holds the tables state and the
// window's view sink, a radio group, and helpers that place design-time controls at client pixels.
// A panel builds its controls on the window's client area, runs the core for its commands and
// hands the returned TablesView to the window, which lets every panel mirror the fields it owns.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/random.h"
#include "common/work_progress.h"
#include "tables/tables_state.h"
#include "toolkit/controls.h"

namespace gowb {

// Shows a command's view in the whole window: every panel and the status bar.
using ShowTablesView = std::function<void(const TablesView&)>;

// A command over the tables and the generator it may draw from; `progress` is nullptr when it runs
// on the window's thread.
using TablesCommand = std::function<TablesView(TablesState&, RandomSource&, WorkProgress* progress)>;
// How a command is run: its caption, what its progress counts, and whether it is long whatever
// the size of the table (the window also runs every command over a large table off its thread).
struct TablesRun {
  QString caption;
  QString unit;
  bool alwaysLong = false;
  bool cancellable = true;  // false: it writes files as it goes
};
// Runs a command: at once, or off the window's thread on a copy of the state.
using RunTablesCommand = std::function<void(const TablesRun&, TablesCommand)>;
// Work that reads files and leaves the tables state alone (it must not touch it: it may run on
// another thread). It returns what the window shows of its result; `progress` is nullptr when it
// runs on the window's thread.
using ReadingWork = std::function<std::function<void()>(WorkProgress* progress)>;
// Runs such work: off the window's thread when `longWork`, at once otherwise.
using RunReadingWork = std::function<void(const TablesRun&, bool longWork, ReadingWork)>;

class TablesPanel : public QObject {
  Q_OBJECT
 public:
  TablesPanel(QWidget* client, TablesState& state, ShowTablesView show);

  TablesState& state;

  // Copies the fields of `v` that this panel's controls show; unset fields leave them.
  virtual void apply(const TablesView& v) = 0;

  // Set by the window: how long commands run (unset: every command runs at once).
  RunTablesCommand runCommand;
  RunReadingWork runReading;

 protected:
  void show(const TablesView& v) const { show_(v); }
  // Runs a command through the window (a panel outside a window runs it at once, on a generator
  // of its own).
  void run(const TablesRun& how, TablesCommand command) {
    if (runCommand) {
      runCommand(how, std::move(command));
    } else {
      RandomSource own;
      show(command(state, own, nullptr));
    }
  }
  void runReadingWork(const TablesRun& how, bool longWork, ReadingWork work) {
    if (runReading) {
      runReading(how, longWork, std::move(work));
    } else if (const std::function<void()> shown = work(nullptr)) {
      shown();
    }
  }

 private:
  ShowTablesView show_;
};

// A titled box of exclusive items, one under the other. A click on an item runs onClick with its
// index; selecting from code (the window's start state) does not.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int left, int top, int width,
             int height);

  std::vector<QRadioButton*> items;
  std::function<void(int)> onClick;

  int itemIndex() const;  // −1 when no item is selected
  void setItemIndex(int index);
};

namespace tables_ui {

// A label sized to its caption; `name` is its design name (empty for the fixed captions).
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, bool bold = false);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                    int height, std::function<void()> onClick = {});
QGroupBox* groupBox(QWidget* parent, const QString& caption, int left, int top, int width, int height);
// A numeric edit bound straight to a variable of the state.
tk::NumEdit* numEdit(QWidget* parent, const QString& name, const QString& designText, int left, int top, int width,
                     int* variable);
// A numeric edit whose value goes through `store` (a setter of the state).
tk::NumEdit* numEdit(QWidget* parent, const QString& name, const QString& designText, int left, int top, int width,
                     std::function<void(int)> store);
// A plain one-line edit.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int left, int top, int width, int height);

// Sets the text when the view carries one.
void mirror(QLabel* label, const std::optional<std::string>& text);
void mirror(QLineEdit* edit, const std::optional<std::string>& text);

}  // namespace tables_ui

}  // namespace gowb
