// Controls with the behaviour the windows' handlers rely on: timers whose interval 0 stops them,
// numeric edits that store the atol value of their text on every change (also a change made from
// code), menu items whose check mark changes only when code sets it, and small helpers that place
// design-time controls at fixed client pixels.
#pragma once

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace tk {

// A window timer: ticks every `interval` ms while enabled; an interval of 0 does not tick.
class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent, int intervalMs, std::function<void()> onTimer);
  int interval() const { return interval_; }
  void setInterval(int ms);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool running() const { return timer_.isActive(); }
  // Runs one tick now (tests drive timers this way).
  void fire();

 private:
  void sync();
  QTimer timer_;
  int interval_;
  bool enabled_ = false;
  std::function<void()> onTimer_;
};

// A numeric edit: every change of its text stores parseLong(text) (the first 79 characters)
// into the bound variable and then calls onChange. The variable keeps its own initial value
// until the first change, even when the design text differs.
class NumEdit : public QLineEdit {
  Q_OBJECT
 public:
  NumEdit(QWidget* parent, const QString& designText, int* variable);
  std::function<void()> onChange;
  // Sets the text from code (raises the change like a user's edit).
  void setValueText(int value) { setText(QString::number(value)); }

 private:
  int* variable_;
};

// A menu item. Its check mark changes only when code sets it, as handlers toggle marks
// themselves; the handler runs guarded.
QAction* addItem(QMenu* menu, const QString& caption, std::function<void()> handler, bool checkable = false,
                 bool checked = false);
void toggle(QAction* item);

// A push button at (left, top, width, height) with its click handler (guarded).
QPushButton* makeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height,
                        std::function<void()> onClick = {});
// A label at (left, top) sized to its caption; it resizes itself to every later text (once the
// event loop has run while its window is shown, or when it is shown).
QLabel* makeLabel(QWidget* parent, const QString& caption, int left, int top);
// Keeps the text of a label made by makeLabel clear of what stands from client pixel `right` on: a
// text that would run past it moves the label left (not beyond `leftmost`); a shorter text puts it
// back at its place.
void keepLabelLeftOf(QLabel* label, int right, int leftmost);
// The windows' "MS Sans Serif" in bold at a size in pixels, as the design sizes some captions.
QFont boldPixelFont(int pixelSize);

}  // namespace tk

namespace tk {
// Connects a click handler to a button (guarded).
void onClick(QAbstractButton* button, std::function<void()> handler);
}  // namespace tk
