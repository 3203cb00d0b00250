/*
 * Presents a Qt text document as lines that each end in CR LF and lets callers select and format
 * text by offsets into that form. Nothing is cached: lines and offsets are worked out from the
 * document's blocks on each call. Selections pass through a pair of converters between CR LF
 * offsets and document positions, and the formatting setters act on whatever selection is current,
 * so select comes first.
 */
#include "toolkit/rich_edit.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "toolkit/ui_seam.h"

namespace tk {

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  setLineWrapMode(QTextEdit::NoWrap);
  // Without the focus the selection is not painted at all, neither its background nor its text
  // colour: the colours and bold type that handlers give the selected text stay visible.
  QPalette pal = palette();
  pal.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(Qt::NoBrush));
  pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::NoBrush));
  setPalette(pal);
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (onChange) guarded(this, onChange);
  });
}

// An empty QTextDocument still holds one block, so it is reported as 0 lines here rather than 1.
int RichEdit::lineCount() const {
  const QTextDocument* d = document();
  if (d->isEmpty()) return 0;
  return d->blockCount();
}

QString RichEdit::line(int i) const {
  if (i < 0 || i >= lineCount()) return {};
  return document()->findBlockByNumber(i).text();
}

QStringList RichEdit::lines() const {
  QStringList out;
  for (int i = 0, n = lineCount(); i < n; ++i) out << line(i);
  return out;
}

void RichEdit::addLine(const QString& text) {
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat plain;
  plain.setForeground(Qt::black);
  plain.setFontWeight(QFont::Normal);
  plain.setFontItalic(false);
  // On an empty document the text goes into the block that already exists; a new block would leave
  // a blank first line.
  if (!document()->isEmpty()) c.insertBlock();
  c.insertText(text, plain);
}

void RichEdit::setLines(const QStringList& ls) {
  // Signals are held back during the clear so that onChange doesn't run on the emptied text before
  // the new lines are in.
  const bool blocked = blockSignals(true);
  clear();
  blockSignals(blocked);
  QTextCursor c(document());
  QTextCharFormat plain;
  plain.setForeground(Qt::black);
  c.insertText(ls.join(QChar('\n')), plain);
}

void RichEdit::clearLines() { clear(); }

QString RichEdit::textCrLf() const {
  QString out;
  for (int i = 0, n = lineCount(); i < n; ++i) {
    out += line(i);
    out += QStringLiteral("\r\n");
  }
  return out;
}

// Qt counts a line break as one position, the CR LF text as two. With lines "ab" and "cd", offset
// 4 (the "c") becomes position 3, while offset 3, between CR and LF, falls back to position 2.
// Offsets past the end give the end of the last line.
int RichEdit::toDocPos(int offset) const {
  int crlf = 0;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    const int len = b.length() - 1;  // without the block separator
    if (offset <= crlf + len) return b.position() + (offset - crlf);
    if (offset < crlf + len + 2) return b.position() + len;  // inside the CR LF
    crlf += len + 2;
    if (!b.next().isValid()) return b.position() + len;
  }
  return 0;
}

int RichEdit::toCrLf(int docPos) const {
  int crlf = 0;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    const int len = b.length() - 1;
    if (docPos <= b.position() + len) return crlf + (docPos - b.position());
    crlf += len + 2;
  }
  return crlf;
}

void RichEdit::select(int start, int length) {
  if (start < 0) start = 0;
  if (length < 0) length = 0;
  QTextCursor c(document());
  c.setPosition(toDocPos(start));
  c.setPosition(toDocPos(start + length), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

int RichEdit::selStart() const { return toCrLf(textCursor().selectionStart()); }
int RichEdit::selLength() const { return toCrLf(textCursor().selectionEnd()) - selStart(); }
// Qt separates selected paragraphs with U+2029; replacing it with CR LF keeps the text in step
// with selLength.
QString RichEdit::selText() const { return textCursor().selectedText().replace(QChar(0x2029), "\r\n"); }

void RichEdit::mergeSel(const QTextCharFormat& f) {
  QTextCursor c = textCursor();
  // Without a selection the format applies to text typed next.
  if (!c.hasSelection()) {
    mergeCurrentCharFormat(f);
    return;
  }
  c.mergeCharFormat(f);
}

void RichEdit::setSelColor(QColor color) {
  QTextCharFormat f;
  f.setForeground(color);
  mergeSel(f);
}

void RichEdit::setSelBold(bool on) {
  QTextCharFormat f;
  f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  mergeSel(f);
}

void RichEdit::setSelItalic(bool on) {
  QTextCharFormat f;
  f.setFontItalic(on);
  mergeSel(f);
}

void RichEdit::setSelFont(const QFont& font) {
  QTextCharFormat f;
  f.setFont(font);
  mergeSel(f);
}

QTextCharFormat RichEdit::formatAt(int offset) const {
  QTextCursor c(document());
  c.setPosition(toDocPos(offset));
  // A cursor's charFormat describes the character before its position, so it must first step over
  // the one asked about.
  c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  return c.charFormat();
}

QColor RichEdit::colorAt(int offset) const { return formatAt(offset).foreground().color(); }
bool RichEdit::boldAt(int offset) const { return formatAt(offset).fontWeight() >= QFont::Bold; }
bool RichEdit::italicAt(int offset) const { return formatAt(offset).fontItalic(); }

}  // namespace tk
