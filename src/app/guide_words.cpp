#include "app/guide_words.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>

#include "app/application.h"

namespace gowb {

namespace {

// The cells of a table row "| a | b |", with "\|" kept as '|' inside a cell.
QStringList cellsOf(const QString& line) {
  QStringList cells;
  QString cell;
  for (int i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      cells << cell.trimmed();
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// `text` without the backticks of a code span around it.
QString unquoted(const QString& text) {
  if (text.size() >= 2 && text.startsWith('`') && text.endsWith('`')) return text.mid(1, text.size() - 2);
  return text;
}

// The window a heading starts the table of, or an empty string.
QString windowOfHeading(const QString& line) {
  static const QRegularExpression heading("^### (Main|Second|Third) window");
  const QRegularExpressionMatch m = heading.match(line);
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// True when `b` would show when `window` is shown: not hidden, and not wholly outside the panels
// that clip it (the hidden research controls lie outside their panel). The client area takes its
// size only when the window is shown: it does not count.
bool reachable(const QWidget* b, const QWidget* window) {
  if (!b->isVisibleTo(window)) return false;
  const auto* main = qobject_cast<const QMainWindow*>(window);
  const QWidget* client = main ? main->centralWidget() : window;
  QRect r = b->geometry();
  for (const QWidget* p = b->parentWidget(); p && p != window && p != client; p = p->parentWidget()) {
    r = r.intersected(p->rect()).translated(p->pos());
    if (r.isEmpty()) return false;
  }
  return true;
}

void addMenuCaptions(const QMenu* menu, const QString& prefix, QStringList& out) {
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString caption = prefix + " → " + a->text();
    if (a->menu())
      addMenuCaptions(a->menu(), caption, out);
    else
      out << caption;
  }
}

}  // namespace

// A button's caption as the guide names it: a choice of a group (whose items are often "Нет", "Да")
// with the group's title, "Есть 1/2 → Да".
QString captionOf(const QAbstractButton* b) {
  const auto* group = qobject_cast<const QGroupBox*>(b->parentWidget());
  if (qobject_cast<const QRadioButton*>(b) && group) return group->title() + " → " + b->text();
  return b->text();
}

QHash<QString, GuideTable> guideTables(const QString& markdown) {
  QHash<QString, GuideTable> tables;
  QString window;
  for (const QString& line : markdown.split('\n')) {
    if (line.startsWith('#')) {
      window = windowOfHeading(line);
      continue;
    }
    if (window.isEmpty() || !line.startsWith('|')) continue;
    const QStringList cells = cellsOf(line);
    if (cells.size() < 4 || !cells[0].startsWith('`')) continue;  // the header and its rule
    tables[window].insert(unquoted(cells[0]), GuideRow{cells[1], cells[2], cells[3]});
  }
  return tables;
}

QString builtInGuide() {
  loadProgramResources();
  QFile f(":/guide/guide.md");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList windowCaptions(QWidget* window) {
  QStringList out;
  for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (reachable(b, window) && !b->text().isEmpty()) out << captionOf(b);
  if (auto* main = qobject_cast<QMainWindow*>(window))
    for (const QAction* a : main->menuBar()->actions())
      if (a->isVisible() && a->menu()) addMenuCaptions(a->menu(), a->text(), out);
  out.removeDuplicates();
  return out;
}

QString toolTipOf(const GuideRow& row) {
  QString tip = row.does;
  const auto files = [](const QString& f) { return f.isEmpty() || f == "—" ? QString() : f; };
  if (!files(row.reads).isEmpty()) tip += "\nReads: " + row.reads;
  if (!files(row.writes).isEmpty()) tip += "\nWrites: " + row.writes;
  return tip.remove('`');
}

namespace {

void applyToWindow(QMainWindow* window, const GuideTable& table) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (const auto row = table.constFind(captionOf(b)); row != table.constEnd()) b->setToolTip(toolTipOf(*row));
  const std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& prefix) {
    menu->setToolTipsVisible(true);
    for (QAction* a : menu->actions()) {
      const QString caption = prefix + " → " + a->text();
      if (a->menu())
        walk(a->menu(), caption);
      else if (const auto row = table.constFind(caption); row != table.constEnd())
        a->setToolTip(toolTipOf(*row));
    }
  };
  for (QAction* a : window->menuBar()->actions())
    if (a->menu()) walk(a->menu(), a->text());
}

}  // namespace

void applyGuideToolTips(const Windows& windows, const QHash<QString, GuideTable>& tables) {
  applyToWindow(windows.form1.get(), tables.value("main"));
  applyToWindow(windows.form2.get(), tables.value("second"));
  applyToWindow(windows.form3.get(), tables.value("third"));
}

}  // namespace gowb
