/*
 * Builds the hand-placed controls of the panels and moves values between them and the tables
 * state. Typed text goes through a numeric edit into an int of the state or a setter; a command's
 * view comes back through mirror(), which writes just the fields the view carries. No layout
 * manages these controls, so labels are resized by hand after each new text.
 */
#include "tables/ui/tables_panel.h"

#include "common/text.h"
#include "toolkit/ui_seam.h"

namespace gowb {

// The client is the QObject parent, so the panel dies with it. The state is held by reference and
// must outlive the panel.
TablesPanel::TablesPanel(QWidget* client, TablesState& s, ShowTablesView show)
    : QObject(client), state(s), show_(std::move(show)) {}

RadioGroup::RadioGroup(QWidget* parent, const QString& caption, const QStringList& captions, int left, int top,
                       int width, int height)
    : QGroupBox(caption, parent) {
  setGeometry(left, top, width, height);
  const int pitch = 18;
  for (int i = 0; i < captions.size(); ++i) {
    auto* b = new QRadioButton(captions[i], this);
    b->setGeometry(8, 16 + pitch * i, width - 12, pitch);
    // The handler is looked up at click time, so a panel can assign onClick after the group is
    // built.
    tk::onClick(b, [this, i] {
      if (onClick) onClick(i);
    });
    items.push_back(b);
  }
}

int RadioGroup::itemIndex() const {
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

// An index that matches no item, such as −1, leaves the whole group unchecked.
void RadioGroup::setItemIndex(int index) {
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    // Exclusive buttons cannot all be unchecked; lift it while clearing.
    items[i]->setAutoExclusive(false);
    items[i]->setChecked(i == index);
    items[i]->setAutoExclusive(true);
  }
}

namespace tables_ui {

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int left, int top, bool bold) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  l->move(left, top);
  l->adjustSize();
  return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                    int height, std::function<void()> onClick) {
  QPushButton* b = tk::makeButton(parent, caption, left, top, width, height, std::move(onClick));
  b->setObjectName(name);
  return b;
}

QGroupBox* groupBox(QWidget* parent, const QString& caption, int left, int top, int width, int height) {
  auto* g = new QGroupBox(caption, parent);
  g->setGeometry(left, top, width, height);
  return g;
}

tk::NumEdit* numEdit(QWidget* parent, const QString& name, const QString& designText, int left, int top, int width,
                     int* variable) {
  auto* e = new tk::NumEdit(parent, designText, variable);
  e->setObjectName(name);
  e->setGeometry(left, top, width, 21);
  return e;
}

tk::NumEdit* numEdit(QWidget* parent, const QString& name, const QString& designText, int left, int top, int width,
                     std::function<void(int)> store) {
  // nullptr selects the int* overload, so the edit writes no variable and `store` is the one
  // receiver of the number. The lambda lives inside the edit it captures, so it cannot outlast it.
  tk::NumEdit* e = numEdit(parent, name, designText, left, top, width, nullptr);
  e->onChange = [e, store = std::move(store)] { store(parseLong(e->text().left(79).toStdString())); };
  return e;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(left, top, width, height);
  return e;
}

// An absent text keeps the old caption, while a present but empty one clears it.
void mirror(QLabel* label, const std::optional<std::string>& text) {
  if (!text) return;
  label->setText(QString::fromStdString(*text));
  label->adjustSize();
}

// On a NumEdit a text that differs fires textChanged, so mirroring a value also writes it back to
// the bound variable or setter.
void mirror(QLineEdit* edit, const std::optional<std::string>& text) {
  if (!text) return;
  edit->setText(QString::fromStdString(*text));
  edit->setCursorPosition(0);  // long lines show their beginning
}

}  // namespace tables_ui

}  // namespace gowb
