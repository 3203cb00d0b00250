// The RTF reader on documents in the styles that word processors and rich-edit controls write,
// and the writer read back.
#include "board/rtf.h"

#include <gtest/gtest.h>

namespace gowb {
namespace {

using Lines = std::vector<std::string>;

// Checks that readRtfLines gets the plain move lines out of RTF from different writers, and that
// writeRtf produces text the reader turns back into the same lines. Each table row pairs a
// complete document with the lines expected from it; a line ends at a paragraph mark or line
// break, and text left at the end without a mark counts as a line too. Broken input has its own
// table, where the reader must return what it collected instead of failing. The writer tests add
// that the output is 7-bit and recognised by isRichText.
struct Document {
  // Printed when a row fails, to tell which writer's form broke.
  const char* style;
  std::string rtf;
  Lines lines;
};

const Document DOCUMENTS[] = {
    {"rich-edit control (the form our own writer imitates)",
     "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
     "\\viewkind4\\uc1\\pard\\f0\\fs16 B[pd]\\par\r\nW[dp]\\par\r\nB[pq]\\par\r\n}\r\n",
     {"B[pd]", "W[dp]", "B[pq]"}},
    {"WordPad",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
     "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
     "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 B[pd]\\par\r\nW[dp]\\par\r\n}\r\n",
     {"B[pd]", "W[dp]"}},
    {"word processor with style sheet, info, theme data and runs",
     "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505"
     "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
     "{\\f34\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02040503050406030204}Cambria Math;}}\n"
     "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}{\\*\\defchp \\f31506\\fs24 }"
     "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\faauto\\adjustright\\rin0\\lin0\\itap0 "
     "\\rtlch\\fcs1 \\af31507\\afs24\\alang1025 \\ltrch\\fcs0 \\snext0 \\sqformat \\spriority0 Normal;}"
     "{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}}\n"
     "{\\*\\rsidtbl \\rsid1080279\\rsid7146891}{\\mmathPr\\mmathFont34\\mbrkBin0}"
     "{\\info{\\author Somebody}{\\operator Somebody}{\\creatim\\yr2023\\mo4\\dy2\\hr10\\min5}"
     "{\\version1}{\\edmins1}{\\nofpages1}}{\\*\\xmlnstbl {\\xmlns1 http://schemas.example/office}}\n"
     "\\paperw11906\\paperh16838\\margl1701\\margr850 \\sectd \\ltrsect\\linex0\\sectdefaultcl\\sftnbj "
     "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}\n"
     "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\itap0 \\rtlch\\fcs1 \\af31507 "
     "\\ltrch\\fcs0 \\fs24\\lang1033 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid7146891 B[pd]}"
     "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid7146891 \\par }{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 "
     "\\insrsid7146891 W[d}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1080279 p]}"
     "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid7146891 \\par }"
     "{\\*\\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f5479706573}\n"
     "{\\*\\colorschememapping 3c3f786d6c2076657273696f6e3d22312e30}\n"
     "{\\*\\latentstyles\\lsdstimax376\\lsdlockeddef0{\\lsdlockedexcept \\lsdqformat1 \\lsdpriority0 Normal;}}"
     "{\\*\\datastore 0105000002000000180000004d73786d6c322e534158584d4c5265616465722e362e30}}",
     {"B[pd]", "W[dp]"}},
    {"office suite with \\pard\\plain per paragraph and no final mark",
     "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
     "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\fswiss\\fprq2\\fcharset0 Liberation Sans;}}\n"
     "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green128\\blue128;}\n"
     "{\\stylesheet{\\s0\\snext0\\hich\\af3\\dbch\\af10\\langfe2052\\dbch\\af12\\afs24\\loch\\f3\\fs24 Normal;}}"
     "{\\*\\generator LibreOffice/7.3.7.2$Linux_X86_64 LibreOffice_project/30$Build-2}"
     "{\\info{\\creatim\\yr2023\\mo5\\dy1\\hr12\\min0}{\\revtim\\yr0\\mo0\\dy0\\hr0\\min0}"
     "{\\printim\\yr0\\mo0\\dy0\\hr0\\min0}}{\\*\\userprops}\\deftab709\n"
     "\\hyphauto1\\viewscale100\n"
     "{\\*\\pgdsctbl\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838\\pgdscnxt0 Default Page Style;}}\n"
     "\\formshade\\paperh16838\\paperw11906\\margl1134\\margr1134\\margt1134\\margb1134\\sectd\\sbknone"
     "\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn11906\\pghsxn16838\\ftnbj\\ftnstart1\\ftnrstcont"
     "\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n"
     "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s0\\hich\\af3\\dbch\\af10\\langfe2052\\dbch\\af12"
     "\\afs24\\alang1081\\loch\\f3\\fs24\\lang1049{\\loch\nB[pd]}\n"
     "\\par \\pard\\plain \\s0\\hich\\af3\\dbch\\af10\\langfe2052\\dbch\\af12\\afs24\\alang1081\\loch\\f3"
     "\\fs24\\lang1049{\\loch\nW[dp]}\n"
     "\\par \\pard\\plain \\s0\\hich\\af3\\dbch\\af10\\langfe2052\\dbch\\af12\\afs24\\alang1081\\loch\\f3"
     "\\fs24\\lang1049{\\loch\nB[pq]}\n}",
     {"B[pd]", "W[dp]", "B[pq]"}},
    {"text editor writing line breaks as a backslash before the newline",
     "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0"
     "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n"
     "{\\*\\expandedcolortbl;;}\n\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520"
     "\\viewh8400\\viewkind0\n\\pard\\tx566\\tx1133\\tx1700\\pardirnatural\\partightenfactor0\n\n"
     "\\f0\\fs24 \\cf0 B[pd]\\\nW[dp]\\\nB[pq]}",
     {"B[pd]", "W[dp]", "B[pq]"}},
    {"Cyrillic through the font's charset and \\u with fallback",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial;}}\n"
     "\\pard\\f1\\'c8\\'e3\\'f0\\'e0\\f0  \\'e9t\\'e9\\par\n"
     "\\uc2\\u1048\\'3f\\'3f\\u1075??\\uc0\\u1088\\u1072\\par\n"
     "{\\uc1\\u-10179?\\u-8704?}\\u8364\\par\n}",
     {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xC3\xA9t\xC3\xA9", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0",
      "\xF0\x9F\x98\x80\xE2\x82\xAC"}},
    {"control symbols, escapes, nested groups, fields and \\bin",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}"
     "a\\~b\\-c\\_d \\\\ \\{x\\} {\\b bold {\\i nested}} \\tab end\\line "
     "{\\field{\\*\\fldinst HYPERLINK \"http://example\"}{\\fldrslt link}}"
     "{\\pict\\wmetafile8 0a0b0c}{\\*\\unknowndest hidden}{\\*\\bkmkstart b1}"
     "x{\\object\\objemb{\\*\\objdata 01050000}{\\result shown?}}\\bin2 {}\\par}",
     {"a\xC2\xA0" "bc-d \\ {x} bold nested \tend", "linkx"}},
    {"line break inside a control word delimiter and text after the document", 
     "{\\rtf1 first\\par\r\n\\pard second\r\nhalf\\par}trailing text \\par more",
     {"first", "secondhalf"}},
};

TEST(RtfReader, DocumentsOfCommonWriters) {
  for (const auto& d : DOCUMENTS) {
    // Recognition is checked apart from reading, because readOwnFormat has to tell rich text from
    // plain lines before the move list can be right.
    EXPECT_TRUE(isRichText(d.rtf)) << d.style;
    EXPECT_EQ(readRtfLines(d.rtf), d.lines) << d.style;
  }
}

// Only readRtfLines is exercised here; a document cut off at any of these places still yields its
// last unfinished line.
TEST(RtfReader, BrokenDocumentsGiveTheTextReadSoFar) {
  struct Case {
    const char* name;
    std::string rtf;
    Lines lines;
  };
  const Case cases[] = {
      {"truncated inside a word", "{\\rtf1 B[pd]\\par W[d", {"B[pd]", "W[d"}},
      {"truncated after a backslash", "{\\rtf1 B[pd]\\", {"B[pd]"}},
      {"truncated hex escape", "{\\rtf1 ab\\'4", {"ab4"}},
      {"bad hex escape", "{\\rtf1 ab\\'zz}", {"abzz"}},
      {"\\bin longer than the file", "{\\rtf1 ab\\bin999999 xyz", {"ab"}},
      {"negative \\bin", "{\\rtf1 ab\\bin-5 xyz}", {"abxyz"}},
      {"unclosed groups", "{\\rtf1 {{{a\\par b", {"a", "b"}},
      {"extra closing braces", "}}{\\rtf1 a}", {"a"}},
      {"huge numbers", "{\\rtf1 \\fs-99999999999 b\\uc99999999999 \\u65 cdefghijklmnopqrstuvwxyz}", {"bAstuvwxyz"}},
      {"lone surrogate", "{\\rtf1 \\u-10179?x}", {"\xEF\xBF\xBDx"}},
      {"only a header", "{\\rtf1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(readRtfLines(c.rtf), c.lines) << c.name;
}

TEST(RtfWriter, ReadsBackToTheSameLines) {
  // An empty list and a list with one empty line must stay different, so each line needs its own
  // mark, even the last. Backslashes and braces in a line are text and have to be escaped, or
  // "\par" would split it. The CR LF inside the last case must come back within one line, although
  // raw newlines in RTF are dropped.
  const Lines cases[] = {
      {"B[pd]", "W[dp]"},
      {},
      {""},
      {"", "", "B[pd]", ""},
      {" leading and trailing blanks ", "  "},
      {"\\par {not a group} \\'41 \\u65?", "tab\there", "ctrl \x01\x1f\x7f"},
      {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"line with \r\n inside"},
  };
  for (const auto& lines : cases) {
    const std::string rtf = writeRtf(lines);
    EXPECT_TRUE(isRichText(rtf));
    // The loop variable is unsigned because a plain char may be signed; a byte such as 0xE9 would
    // then be negative and pass the comparison.
    for (unsigned char c : rtf) EXPECT_LT(c, 0x80) << "the document is 7-bit";
    EXPECT_EQ(readRtfLines(rtf), lines) << rtf;
  }
}

TEST(RtfWriter, EmptyListHasNoText) {
  const std::string rtf = writeRtf({});
  // The CR LF belongs to the search text: "\par" alone would also match inside "\pard", which is
  // not a paragraph mark.
  EXPECT_EQ(rtf.find("\\par\r\n"), std::string::npos);
  EXPECT_TRUE(readRtfLines(rtf).empty());
}

TEST(RtfWriter, BytesThatAreNotUtf8AreWrittenAsHexEscapes) {
  // E9 would open a three-byte UTF-8 sequence, but z cannot continue it, so the byte stands alone.
  // It is read back as é in UTF-8, which makes this a case where the round trip changes the bytes:
  // one goes in and two come out.
  const std::string rtf = writeRtf({"a\xE9z"});
  EXPECT_NE(rtf.find("a\\'e9z"), std::string::npos);
  EXPECT_EQ(readRtfLines(rtf), (Lines{"a\xC3\xA9z"}));  // read back in the document's code page
}

}  // namespace
}  // namespace gowb
