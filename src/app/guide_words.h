// The plain words of the guide (docs/guide.md, built into the program): for every button and menu
// item of the three windows, what it does and the files it reads and writes. They become the
// controls' tool tips, so the windows and the guide say the same.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace gowb {

struct Windows;

// One row of a window's table: the caption (a menu item as "Menu → Item"), what it does, the files
// it reads and writes ("—" for none).
struct GuideRow {
  QString does, reads, writes;
};

// The rows of one window's table, by caption.
using GuideTable = QHash<QString, GuideRow>;

// The tables of the guide's text `markdown`, by window ("main", "second", "third"): the table after
// a heading "### Main window", "### Second window" or "### Third window". A caption is written as
// code (`Pass`, `File → New`), a '|' in it as "\|".
QHash<QString, GuideTable> guideTables(const QString& markdown);

// The guide built into the program.
QString builtInGuide();

// The captions a user can reach in `window`: its visible buttons (by their text; a choice of a group
// with the group's title, "Group → Choice") and its visible menu items ("Menu → Item",
// "Menu → Submenu → Item").
QStringList windowCaptions(QWidget* window);
// A button's caption as windowCaptions gives it.
QString captionOf(const QAbstractButton* button);

// A row's tool tip: what it does, then the files.
QString toolTipOf(const GuideRow& row);

// Puts the guide's words on every button and menu item of the three windows as tool tips.
void applyGuideToolTips(const Windows& windows, const QHash<QString, GuideTable>& tables);

}  // namespace gowb
