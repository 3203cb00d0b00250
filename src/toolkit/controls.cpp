#include "toolkit/controls.h"

#include <QEvent>
#include <algorithm>

#include "common/text.h"
#include "toolkit/form.h"
#include "toolkit/ui_seam.h"

namespace tk {

Timer::Timer(QObject* parent, int intervalMs, std::function<void()> onTimer)
    : QObject(parent), interval_(intervalMs), onTimer_(std::move(onTimer)) {
  connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

void Timer::setInterval(int ms) {
  interval_ = ms;
  sync();
}

void Timer::setEnabled(bool on) {
  enabled_ = on;
  sync();
}

void Timer::sync() {
  if (enabled_ && interval_ > 0) {
    if (!timer_.isActive() || timer_.interval() != interval_) timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void Timer::fire() {
  if (onTimer_) guarded(this, onTimer_);
}

NumEdit::NumEdit(QWidget* parent, const QString& designText, int* variable) : QLineEdit(parent), variable_(variable) {
  setText(designText);  // before the connection: the variable keeps its own initial value
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    guarded(this, [&] {
      const std::string copy = text.left(79).toStdString();
      if (variable_) *variable_ = gowb::parseLong(copy);
      if (onChange) onChange();
    });
  });
}

QAction* addItem(QMenu* menu, const QString& caption, std::function<void()> handler, bool checkable, bool checked) {
  QAction* a = menu->addAction(caption);
  a->setCheckable(checkable);
  a->setChecked(checked);
  QObject::connect(a, &QAction::triggered, a, [a, checkable, handler] {
    if (checkable) {
      // Undo the automatic toggle: the handler decides about the mark.
      const bool blocked = a->blockSignals(true);
      a->setChecked(!a->isChecked());
      a->blockSignals(blocked);
    }
    if (handler) guarded(a, handler);
  });
  return a;
}

void toggle(QAction* item) { item->setChecked(!item->isChecked()); }

QPushButton* makeButton(QWidget* parent, const QString& caption, int left, int top, int width, int height,
                        std::function<void()> onClick) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(left, top, width, height);
  if (onClick) QObject::connect(b, &QPushButton::clicked, b, [b, onClick] { guarded(b, onClick); });
  return b;
}

namespace {

// Keeps a hand-placed label as large as its text. A new text makes QLabel ask its parent for a new
// layout (a LayoutRequest posted to the parent while it is visible), but with no layout nothing
// answers and the label keeps the size of its first text; this filter answers that request, and
// the label's own Show event covers texts set while it was hidden.
class FitToText : public QObject {
 public:
  explicit FitToText(QLabel* label) : QObject(label), label_(label) {
    label->installEventFilter(this);
    if (QWidget* p = label->parentWidget()) p->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    const bool own = watched == label_ && e->type() == QEvent::Show;
    const bool parents = watched != label_ && e->type() == QEvent::LayoutRequest;
    if ((own || parents) && label_->size() != label_->sizeHint()) label_->adjustSize();
    return false;
  }

 private:
  QLabel* label_;
};

// Moves a label left when its width would carry it past `right`, and back when it would not.
class StayLeftOf : public QObject {
 public:
  StayLeftOf(QLabel* label, int right, int leftmost)
      : QObject(label), label_(label), place_(label->x()), right_(right), leftmost_(leftmost) {
    label->installEventFilter(this);
    fit();
  }

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) fit();
    return false;
  }

 private:
  void fit() {
    const int x = std::max(leftmost_, std::min(place_, right_ - label_->width()));
    if (x != label_->x()) label_->move(x, label_->y());
  }
  QLabel* label_;
  int place_, right_, leftmost_;
};

}  // namespace

void keepLabelLeftOf(QLabel* label, int right, int leftmost) { new StayLeftOf(label, right, leftmost); }

QLabel* makeLabel(QWidget* parent, const QString& caption, int left, int top) {
  auto* l = new QLabel(caption, parent);
  l->move(left, top);
  l->adjustSize();
  new FitToText(l);
  return l;
}

}  // namespace tk

namespace tk {
QFont boldPixelFont(int pixelSize) {
  QFont f = designFont("MS Sans Serif", 8, true);
  f.setPixelSize(pixelSize);
  return f;
}

void onClick(QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, button, [button, handler] { guarded(button, handler); });
}
}  // namespace tk
