// A rich-text edit addressed the way the handlers expect: a list of lines, a plain text in which
// every line ends with CR LF, and selections by character offset into that text (a line break
// counts as two characters). The selection's colour, bold and italic can be set. The selection is
// shown only while the edit has the focus.
#pragma once

#include <QColor>
#include <QTextEdit>
#include <functional>

namespace tk {

class RichEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichEdit(QWidget* parent);

  int lineCount() const;
  QString line(int i) const;
  QStringList lines() const;
  void addLine(const QString& text);
  void setLines(const QStringList& lines);
  void clearLines();
  // Every line followed by CR LF.
  QString textCrLf() const;
  int textLength() const { return textCrLf().size(); }

  // Selection by offsets into textCrLf().
  void select(int start, int length);
  int selStart() const;
  int selLength() const;
  QString selText() const;
  void setSelColor(QColor c);
  void setSelBold(bool on);
  void setSelItalic(bool on);
  void setSelFont(const QFont& f);
  QColor colorAt(int offset) const;  // text colour of the character at a CR LF offset
  bool boldAt(int offset) const;
  bool italicAt(int offset) const;

  // Runs on every change of the text, from code or from the user (guarded).
  std::function<void()> onChange;

 private:
  int toDocPos(int crlfOffset) const;
  int toCrLf(int docPos) const;
  QTextCharFormat formatAt(int offset) const;
  void mergeSel(const QTextCharFormat& f);
};

}  // namespace tk
