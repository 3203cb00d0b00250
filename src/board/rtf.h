// A small rich-text (RTF) writer and reader for the move list files. The writer produces the
// document the "Write SGF" command saves; the reader yields the plain text of RTF, line by line,
// as word processors and rich-edit controls write it. Text is UTF-8 on both sides.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gowb {

// True when the bytes start a rich-text document ("{\rtf").
bool isRichText(std::string_view bytes);

// The plain text of an RTF document, one string per paragraph or line break (\par, \line,
// \sect, \page, \row). A final paragraph without a mark is a line too; a final mark adds no
// empty line. Skips font, colour and style tables, \* destinations, pictures and other
// non-text destinations; decodes \'hh by the document's code page (1252, 1251, else Latin-1)
// or the current font's charset, \uN with its \ucN fallback skip, and control symbols. Accepts
// any bytes (truncated or broken documents give the text read so far) in linear time.
std::vector<std::string> readRtfLines(std::string_view bytes);

// An RTF document whose text is `lines`, each ended by \par. Escapes \, { and } and writes
// characters outside printable ASCII as \uN (valid UTF-8) or \'hh (other bytes); tabs as \tab.
// readRtfLines gives the same lines back for valid UTF-8 lines; no lines give a document
// without text.
std::string writeRtf(const std::vector<std::string>& lines);

}  // namespace gowb
