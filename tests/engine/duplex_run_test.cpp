#include "engine/duplex_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/virtual_printer.h"
#include "tests/engine/engine_test_util.h"
#include "tests/support/run_hosts.h"

namespace tvx {
namespace {

using test::B;
using test::DefaultSettings;
using test::Rep;

using RecordingHost = test::RecordingRunHost;

struct Output {
  std::string side1, side2;
  RunResult result;
};

Output RunOn(const SettingsRecord& s, const std::string& doc, bool analyze = false) {
  StringSource source(doc);
  StringSink one, two;
  RecordingHost host;
  Output out;
  out.result = RunDocument(PrepareRun(s), source, static_cast<int64_t>(doc.size()), one, two, host, analyze);
  out.side1 = one.bytes;
  out.side2 = two.bytes;
  return out;
}

SettingsRecord Worked() {
  SettingsRecord s = DefaultSettings();
  s.ReformatDocument = -1;
  s.RemoveCodes = -1;
  return s;
}

const std::string kSetUp = B({18, 27, 51, 36, 10, 10, 10});
const std::string kClosing = B({18, 27, 51, 36, 27, 45, 0, 27, 70, 13});
const std::string kIbmPitch = B({18});

TEST(DuplexRun, WorkedStream) {
  const Output o = RunOn(Worked(), "AB\r\nCD\r\n");
  EXPECT_EQ(o.side1,
            kSetUp + Rep(10, ' ') + "AB\n\r" + Rep(10, ' ') + "CD\n\r" + Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + kClosing);
  EXPECT_EQ(o.result.Outcome, RunOutcome::Finished);
  EXPECT_EQ(o.result.SheetCount(), 1);
}

TEST(DuplexRun, CodePassingModesStartEveryLineWithThePitch) {
  for (int translate : {0, -1}) {
    SettingsRecord s = Worked();
    s.RemoveCodes = static_cast<int16_t>(translate);
    s.TranslateCodes = static_cast<int16_t>(translate);
    const Output o = RunOn(s, "AB\r\nCD\r\n");
    EXPECT_EQ(o.side1, kSetUp + kIbmPitch + Rep(10, ' ') + "AB\n\r" + kIbmPitch + Rep(10, ' ') + "CD\n\r" +
                           Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
  }
}

TEST(DuplexRun, LastLineWithoutLineEndIsPrinted) {
  EXPECT_EQ(RunOn(Worked(), "AB\r\nCD").side1, RunOn(Worked(), "AB\r\nCD\r\n").side1);
  // Codes that only switch attributes back on after the last line are no line.
  SettingsRecord s = Worked();
  s.RemoveCodes = 0;
  const Output o = RunOn(s,
                         "\x1b-\x01"
                         "AB\n");
  EXPECT_EQ(o.side1, kSetUp + B({27, 45, 0}) + kIbmPitch + Rep(10, ' ') + B({27, 45, 1}) + "AB\n\r" + Rep(59, '\n') +
                         "\r" + B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + B({27, 45, 1}) + kClosing);
}

TEST(DuplexRun, LineEnds) {
  // CR LF, LF and Ctrl-Z end a line; a CR alone does not.
  const Output o = RunOn(Worked(),
                         "A\r\nB\nC\x1a"
                         "D\rE\n");
  const std::string m(10, ' ');
  EXPECT_EQ(o.side1, kSetUp + m + "A\n\r" + m + "B\n\r" + m + "C\n\r" + m + "DE\n\r" + Rep(56, '\n') + "\r" +
                         B({12, 13}) + kClosing);
}

TEST(DuplexRun, EmptyLineAndTabs) {
  SettingsRecord s = DefaultSettings();  // as-is, no reformatting
  const Output o = RunOn(s, "\n\tA\tB\n");
  const std::string m(10, ' ');
  EXPECT_EQ(o.side1, B({18, 27, 51, 36}) + kIbmPitch + m + "\n\r" + kIbmPitch + m + Rep(8, ' ') + "A" + Rep(8, ' ') +
                         "B\n\r" + Rep(64, '\n') + "\r" + B({12, 13}) + kClosing);
}

SettingsRecord Width70() {
  SettingsRecord s = Worked();
  s.PrinterKind = 5;
  s.CarriageWidthChars = 136;
  return s;
}

TEST(DuplexRun, WrapAtLastBlankKeepsTheIndentation) {
  std::string source = "\t";
  for (int k = 0; k < 8; ++k) source += Rep(9, static_cast<char>('a' + k)) + " ";
  source += "xxxxxx\n";
  const Output o = RunOn(Width70(), source);
  const std::string m(10, ' ');
  std::string first = Rep(8, ' ');
  for (int k = 0; k < 6; ++k) first += (k ? " " : "") + Rep(9, static_cast<char>('a' + k));
  ASSERT_EQ(first.size(), 67u);
  const std::string second = Rep(8, ' ') + Rep(9, 'g') + " " + Rep(9, 'h') + " xxxxxx";
  EXPECT_EQ(o.side1, kSetUp + m + first + "\n\r" + m + second + "\n\r" + Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
}

TEST(DuplexRun, WordWithoutBlankIsCutAtTheWidth) {
  std::string word;
  for (int i = 0; i < 80; ++i) word.push_back(static_cast<char>('A' + i % 26));
  const Output o = RunOn(Width70(), word + "\n");
  const std::string m(10, ' ');
  EXPECT_EQ(o.side1, kSetUp + m + word.substr(0, 70) + "\n\r" + m + word.substr(70) + "\n\r" + Rep(58, '\n') + "\r" +
                         B({12, 13}) + kClosing);
}

TEST(DuplexRun, LongWordAfterAnIndentIsCutNotBrokenInTheIndent) {
  std::string word;
  for (int i = 0; i < 80; ++i) word.push_back(static_cast<char>('A' + i % 26));
  const Output o = RunOn(Width70(), "\t" + word + "\n");
  const std::string m(10, ' '), indent(8, ' ');
  EXPECT_EQ(o.side1, kSetUp + m + indent + word.substr(0, 62) + "\n\r" + m + indent + word.substr(62) + "\n\r" +
                         Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
}

TEST(DuplexRun, IndentWiderThanTheLineStillMovesTheTextOn) {
  const Output o = RunOn(Width70(), Rep(100, ' ') + Rep(300, 'x') + "\n");
  // Every printed line fits the width and no text is lost (the lines run
  // over several pages, so over both sides).
  size_t longest = 0, xs = 0;
  for (const std::string& side : {o.side1, o.side2}) {
    size_t start = 0;
    for (size_t end; (end = side.find("\n\r", start)) != std::string::npos; start = end + 2) {
      const std::string line = side.substr(start, end - start);
      longest = std::max(longest, static_cast<size_t>(std::count(line.begin(), line.end(), ' ') +
                                                      std::count(line.begin(), line.end(), 'x')));
      xs += static_cast<size_t>(std::count(line.begin(), line.end(), 'x'));
    }
  }
  EXPECT_LE(longest, 80u);
  EXPECT_EQ(xs, 300u);
}

// Reformatting at a width of 70: blanks never make lines of their own or run
// past the width, however many tabs or blanks a line holds.
TEST(DuplexRun, BlanksAndTabsStayWithinTheWidth) {
  struct Case {
    std::string doc;
    int16_t tabWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {Rep(10000, '\t') + "\n", 8, {Rep(70, ' ')}},  // an indentation is cut at the width
      {Rep(100000, ' ') + "x\n", 8, {Rep(70, ' '), Rep(69, ' ') + "x"}},
      {Rep(400, '\t') + "x\n", 32767, {Rep(70, ' '), Rep(69, ' ') + "x"}},
      {"a\t\tb\n", 32767, {"a" + Rep(69, ' '), "b"}},                  // a tab wider than the line fills it
      {Rep(65, 'a') + "\tb\n", 8, {Rep(65, 'a') + Rep(7, ' '), "b"}},  // a narrower one stays whole
  };
  for (const Case& c : cases) {
    SettingsRecord s = Width70();
    s.TabWidth = c.tabWidth;
    const Output o = RunOn(s, c.doc);
    std::string expected = kSetUp;
    for (const std::string& line : c.lines) expected += Rep(10, ' ') + line + "\n\r";
    expected += Rep(60 - static_cast<int>(c.lines.size()), '\n') + "\r" + B({12, 13}) + kClosing;
    EXPECT_EQ(o.side1, expected) << c.doc.size() << " " << c.tabWidth;
  }
}

TEST(DuplexRun, LongLinesAreWrappedWithinTheWidth) {
  for (const std::string& doc : {Rep(300000, 'x'), Rep(30000, '\t') + "y", "y" + Rep(300000, ' ') + "z"}) {
    const Output o = RunOn(Width70(), doc + "\n");
    for (const std::string& side : {o.side1, o.side2}) {
      size_t start = kSetUp.size();
      for (size_t end; (end = side.find("\n\r", start)) != std::string::npos; start = end + 2) {
        const size_t margin = side.find_first_not_of("\n\r\x0c", start);
        ASSERT_LE(end - std::min(end, margin), 80u) << doc.size() << " " << doc.back() << " at " << start;
      }
    }
  }
}

TEST(DuplexRun, WrappedLineSwitchesItsAttributesOnBeforeTheCarriedText) {
  SettingsRecord s = Width70();
  s.RemoveCodes = 0;
  const Output o = RunOn(s, "\x1b-\x01" + Rep(65, 'a') + " " + Rep(10, 'b') + "\n");
  const std::string m(10, ' '), off = B({27, 45, 0}), on = B({27, 45, 1});
  EXPECT_EQ(o.side1, kSetUp + off + kIbmPitch + m + on + Rep(65, 'a') + "\n\r" + off + kIbmPitch + m + on +
                         Rep(10, 'b') + "\n\r" + Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
}

TEST(DuplexRun, FormFeeds) {
  const std::string m1(10, ' '), m2(5, ' ');
  const std::string side1 = kSetUp + m1 + "A\n\r" + B({12, 10, 10, 10, 13}) + kClosing;
  const std::string side2 = kSetUp + m2 + "B\n\r" + Rep(59, '\n') + "\r" + B({12, 13}) + kClosing;
  // After a line feed the form feed prints no empty line; after text it prints the text first.
  for (const char* doc : {"A\n\fB\n", "A\fB\n"}) {
    const Output o = RunOn(Worked(), doc);
    EXPECT_EQ(o.side1, side1) << doc;
    EXPECT_EQ(o.side2, side2) << doc;
    EXPECT_EQ(o.result.SheetCount(), 1);
  }
}

TEST(DuplexRun, FormFeedAfterAFullPageMakesAnEmptyPage) {
  std::string doc;
  for (int i = 0; i < 60; ++i) doc += "x\n";
  const Output o = RunOn(Worked(), doc + "\fy\n");
  std::string page1;
  for (int i = 0; i < 60; ++i) page1 += Rep(10, ' ') + "x\n\r";
  EXPECT_EQ(o.side1, kSetUp + page1 + B({12, 10, 10, 10, 13}) + Rep(10, ' ') + "y\n\r" + Rep(59, '\n') + "\r" +
                         B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + B({12, 10, 10, 10, 13}) + kClosing);  // page 2 is empty
  EXPECT_EQ(o.result.Figures.PageNumber, 3);
  EXPECT_EQ(o.result.SheetCount(), 2);
}

TEST(DuplexRun, PageNumbersStandOnTheThirdLineFromTheBottom) {
  SettingsRecord s = Worked();
  s.AutoPageNumbers = -1;
  s.BottomMarginLines = 4;  // 59 text lines, 65 characters, the number indented 29
  std::string doc;
  for (int i = 0; i < 60; ++i) doc += "x\n";
  const Output o = RunOn(s, doc);
  const std::string top = B({18, 27, 51, 36}) + "\n\n\n";
  auto number = [](const std::string& margin, int page) {
    return "\n" + B({18, 27, 45, 0}) + margin + Rep(29, ' ') + B({27, 70}) + "Page " + std::to_string(page);
  };
  std::string page1;
  for (int i = 0; i < 59; ++i) page1 += Rep(10, ' ') + "x\n\r";
  EXPECT_EQ(o.side1, top + page1 + "\r" + number(Rep(10, ' '), 1) + B({12, 13}) + "\n\n\n\r" + kClosing);
  EXPECT_EQ(o.side2,
            top + Rep(5, ' ') + "x\n\r" + Rep(58, '\n') + "\r" + number(Rep(5, ' '), 2) + B({12, 13}) + kClosing);
}

TEST(DuplexRun, PageNumbersWithoutFormFeedEndWithThreeLineFeeds) {
  SettingsRecord s = Worked();
  s.PrinterKind = 1;  // custom codes, none set: no form feed
  s.AutoPageNumbers = -1;
  s.BottomMarginLines = 4;
  const Output o = RunOn(s, "x\n");
  EXPECT_EQ(o.side1, "\n\n\n" + Rep(10, ' ') + "x\n\r" + Rep(58, '\n') + "\r" + "\n" + Rep(10, ' ') + Rep(29, ' ') +
                         "Page 1" + "\n\n\n\r" + "\r");
}

TEST(DuplexRun, UnformattedPagesAlternateEverySixtySixLines) {
  SettingsRecord s = DefaultSettings();
  std::string doc;
  for (int i = 0; i < 5 * 66; ++i) doc += "L\n";
  const Output o = RunOn(s, doc);
  const std::string setUp = B({18, 27, 51, 36});
  std::string page1, page2;
  for (int i = 0; i < 66; ++i) {
    page1 += kIbmPitch + Rep(10, ' ') + "L\n\r";
    page2 += kIbmPitch + Rep(5, ' ') + "L\n\r";
  }
  EXPECT_EQ(o.side1, setUp + page1 + page1 + page1 + kClosing);
  EXPECT_EQ(o.side2, setUp + page2 + page2 + kClosing);
  EXPECT_EQ(o.result.SheetCount(), 3);
}

// Without reformatting the printer prints a line wider than its carriage on
// several rows; they count toward the page, so every page ends on its sheet.
TEST(DuplexRun, LinesWiderThanTheCarriageFillTheirRows) {
  const SettingsRecord s = DefaultSettings();  // 80 characters a row, margins 10 and 5
  const std::string setUp = B({18, 27, 51, 36}), wide(100, 'x');
  std::string doc;
  for (int i = 0; i < 40; ++i) doc += wide + "\r\n";
  Output o = RunOn(s, doc);
  std::string page1, page2;
  for (int i = 0; i < 33; ++i) page1 += kIbmPitch + Rep(10, ' ') + wide + "\n\r";  // 33 lines of 2 rows
  for (int i = 0; i < 7; ++i) page2 += kIbmPitch + Rep(5, ' ') + wide + "\n\r";
  EXPECT_EQ(o.side1, setUp + page1 + kClosing);
  EXPECT_EQ(o.side2, setUp + page2 + Rep(66 - 14, '\n') + "\r" + B({12, 13}) + kClosing);

  // A wide line with one row left on the page starts the next page.
  doc.clear();
  page1.clear();
  for (int i = 0; i < 65; ++i) {
    doc += "a\n";
    page1 += kIbmPitch + Rep(10, ' ') + "a\n\r";
  }
  o = RunOn(s, doc + wide + "\nb\n");
  EXPECT_EQ(o.side1, setUp + page1 + "\n\r" + B({12, 13}) + "\r" + kClosing);
  EXPECT_EQ(o.side2, setUp + kIbmPitch + Rep(5, ' ') + wide + "\n\r" + kIbmPitch + Rep(5, ' ') + "b\n\r" +
                         Rep(63, '\n') + "\r" + B({12, 13}) + kClosing);
  EXPECT_EQ(o.result.Figures.PageNumber, 2);
}

// The rows follow the pitch, compressed print and double width; remove mode
// prints everything at the page's pitch. A page of short lines and one line
// of the given rows is full: the next line is on page 2.
TEST(DuplexRun, PrinterRowsFollowThePitchInEffect) {
  struct Case {
    int16_t pitch, remove;
    std::string line;
    int rows;
  } cases[] = {
      {10, 0, Rep(70, 'x'), 1},
      {10, 0, Rep(71, 'x'), 2},
      {10, 0, Rep(231, 'x'), 4},
      {10, 0, "\t" + Rep(62, 'x'), 1},  // a tab is 8 blanks
      {12, 0, Rep(86, 'x'), 1},         // 96 a row at 12 pitch
      {12, 0, Rep(87, 'x'), 2},
      {17, 0, Rep(126, 'x'), 1},           // 136 a row at 17 pitch
      {10, 0, "\x0f" + Rep(119, 'x'), 1},  // compressed: the margin of 1 inch and 7 inches
      {10, 0, "\x0f" + Rep(120, 'x'), 2},
      {10, 0, "\x1bW\x01" + Rep(35, 'x'), 1},  // double width: 1 inch and 7 inches
      {10, 0, "\x1bW\x01" + Rep(36, 'x'), 2},
      {10, 0, "\x0e" + Rep(36, 'x'), 2},        // one-line double width
      {10, -1, "\x1bW\x01" + Rep(70, 'x'), 1},  // removed: nothing is wide
  };
  for (const Case& c : cases) {
    SettingsRecord s = DefaultSettings();
    s.PitchCpi = c.pitch;
    s.RemoveCodes = c.remove;
    std::string doc;
    for (int i = 0; i < 66 - c.rows; ++i) doc += "a\n";
    const Output o = RunOn(s, doc + c.line + "\x14\x1bW\x30\nb\n");
    EXPECT_EQ(o.side1.find('b'), std::string::npos) << c.line.size() << " " << c.pitch;
    EXPECT_NE(o.side1.find(c.remove ? "xx\n" : "xx\x14"), std::string::npos) << c.line.size() << " " << c.pitch;
    EXPECT_NE(o.side2.find('b'), std::string::npos) << c.line.size() << " " << c.pitch;
  }
}

TEST(DuplexRun, RemoveModeDropsSequencesWhole) {
  const Output o = RunOn(Worked(),
                         "A\x1bW\x01\x1b-\x01\x1bZ"
                         "B\x0f\n");
  EXPECT_EQ(o.side1, kSetUp + Rep(10, ' ') + "AZB\n\r" + Rep(59, '\n') + "\r" + B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + kClosing);
}

TEST(DuplexRun, AsIsModeKeepsThePitch) {
  SettingsRecord s = DefaultSettings();
  s.PitchCpi = 12;
  const std::string m(10, ' ');
  Output o = RunOn(s,
                   "A\x12"
                   "B\n");
  EXPECT_EQ(o.side1, B({27, 58, 27, 51, 36}) + B({27, 58}) + m + "A" + B({27, 58}) + "B\n\r" + Rep(65, '\n') + "\r" +
                         B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, B({27, 58, 27, 51, 36}) + kClosing);

  s.PrinterKind = 7;
  s.PitchCpi = 17;
  o = RunOn(s,
            "A\x1bP"
            "B\n");
  const std::string pitch = B({27, 80, 15});
  const std::string closing = B({27, 80, 27, 50, 27, 45, 0, 27, 70, 13});
  EXPECT_EQ(o.side1,
            pitch + B({27, 50}) + pitch + m + "A" + pitch + "B\n\r" + Rep(65, '\n') + "\r" + B({12, 13}) + closing);
  EXPECT_EQ(o.side2, pitch + B({27, 50}) + pitch + closing);
}

// An escape the table does not know stays in its own line as it stands; the
// other side gets nothing for it, so no lone ESC there takes the next line's
// pitch code for its command.
TEST(DuplexRun, AsIsModeMirrorsNoUnknownEscape) {
  SettingsRecord s = DefaultSettings();
  s.PrinterKind = 7;
  const std::string m(10, ' ');
  const Output o = RunOn(s, "A\x1bZB\n\x1b-\x01\fC\n");
  const std::string pitch = B({27, 80});
  EXPECT_NE(o.side1.find(pitch + m + "A\x1bZB\n\r"), std::string::npos);
  EXPECT_EQ(o.side2.find("\x1bZ"), std::string::npos);
  EXPECT_EQ(o.side2.find("\x1b\x1b"), std::string::npos);
  // A known one still goes to both.
  EXPECT_NE(o.side2.find(B({27, '-', 1})), std::string::npos);
  // Side Two as its printer reads it: page 2 starts with "C" at its margin.
  PageCollector pages;
  VirtualPrinter printer(PaperSetupFor(s), pages);
  printer.Send(o.side2);
  printer.Finish();
  ASSERT_EQ(pages.pages.size(), 1u);
  ASSERT_EQ(pages.pages[0].Runs.size(), 1u);
  EXPECT_EQ(pages.pages[0].Runs[0].Text, "C");
  EXPECT_NEAR(pages.pages[0].Runs[0].X, 18 + 5 * 7.2, 1e-9);
}

TEST(DuplexRun, TranslateMode) {
  SettingsRecord s = Worked();
  s.TranslateCodes = -1;
  const Output o = RunOn(s,
                         "A\x1b"
                         "EB\n\x1bW\x01"
                         "C\n");
  const std::string m(10, ' ');
  // Bold goes into the line and to the other side; double width starts at the next line.
  EXPECT_EQ(o.side1, kSetUp + kIbmPitch + m + "A" + B({27, 69}) + "B\n\r" + B({27, 87, 0}) + kIbmPitch + m + "C\n\r" +
                         Rep(58, '\n') + "\r" + B({12, 13}) + kClosing);
  EXPECT_EQ(o.side2, kSetUp + B({27, 69}) + kClosing);

  // Control bytes: SO stays on this side; SI, DC2, DC4 and the others go to both.
  const Output c = RunOn(s,
                         "A\x0e"
                         "B\x14\x0f"
                         "C\x12\x01\n");
  EXPECT_EQ(c.side2, kSetUp + B({20, 15, 18, 1}) + kClosing);
}

// The character "0" ends underlining and double width, as printers read it.
TEST(DuplexRun, CharacterZeroSwitchesUnderlineAndDoubleWidthOff) {
  const std::string m(10, ' '), p = kIbmPitch;
  const std::string ulOn = B({27, 45, 1}), ulOff = B({27, 45, 0}), dwOn = B({27, 87, 1}), dwOff = B({27, 87, 0});
  struct Case {
    int16_t remove, translate;
    std::string doc, line1, line2, side2;
  } cases[] = {
      // as-is: the sequences stay as they are, and line 3 starts plain
      {0, 0, "A\x1b-1B\nC\x1b-0D\nE\n", ulOff + p + m + "A\x1b-1B", ulOff + p + m + ulOn + "C\x1b-0D", "\x1b-1\x1b-0"},
      {0, 0, "A\x1bW1B\nC\x1bW0D\nE\n", dwOff + p + m + "A\x1bW1B", dwOff + p + m + dwOn + "C\x1bW0D", "\x1bW1\x1bW0"},
      // translate: "0" becomes the printer's off code, not its on code
      {-1, -1, "A\x1b-1B\nC\x1b-0D\nE\n", ulOff + p + m + "A" + ulOn + "B", ulOff + p + m + ulOn + "C" + ulOff + "D",
       ulOn + ulOff},
      {-1, -1, "A\x1bW1B\nC\x1bW0D\nE\n", dwOff + p + m + "AB", dwOff + p + m + dwOn + "CD", ""},
      // remove: the sequences go with their parameters
      {-1, 0, "A\x1b-1B\nC\x1b-0D\nE\n", m + "AB", m + "CD", ""},
      {-1, 0, "A\x1bW1B\nC\x1bW0D\nE\n", m + "AB", m + "CD", ""},
  };
  for (const Case& c : cases) {
    SettingsRecord s = Worked();
    s.RemoveCodes = c.remove;
    s.TranslateCodes = c.translate;
    const Output o = RunOn(s, c.doc);
    const std::string line3 = (c.remove && !c.translate ? "" : p) + m + "E";
    EXPECT_EQ(o.side1, kSetUp + c.line1 + "\n\r" + c.line2 + "\n\r" + line3 + "\n\r" + Rep(57, '\n') + "\r" +
                           B({12, 13}) + kClosing)
        << c.doc << " " << c.remove << c.translate;
    EXPECT_EQ(o.side2, kSetUp + c.side2 + kClosing) << c.doc;
  }
}

TEST(DuplexRun, PrinterKindZeroSendsNoCodes) {
  const Output o = RunOn(ManualLayout(DefaultSettings()),
                         "A\n\x1b"
                         "E\fB\n");
  EXPECT_EQ(o.side1,
            Rep(12, ' ') + "A\n\r" + Rep(12, ' ') + B({27, 69}) + "\n\r" + Rep(64, '\n') + "\r" + "\r" + "\r" + "\r");
  EXPECT_EQ(o.side2, B({27, 69}) + Rep(5, ' ') + "B\n\r" + Rep(65, '\n') + "\r" + "\r" + "\r");
}

TEST(DuplexRun, AnalyzeCountsLikeAPrintRun) {
  std::string doc;
  for (int i = 0; i < 200; ++i) doc += "line\r\n";
  const Output printed = RunOn(DefaultSettings(), doc);
  const Output analyzed = RunOn(DefaultSettings(), doc, true);
  EXPECT_EQ(analyzed.result.Figures.PageNumber, printed.result.Figures.PageNumber);
  EXPECT_EQ(analyzed.result.Figures.PageNumber, 4);
  EXPECT_EQ(analyzed.result.SheetCount(), 2);
}

TEST(DuplexRun, BlockCadenceOfTheStatusRefresh) {
  struct Case {
    size_t size;
    size_t refreshes;
  } cases[] = {{0, 2}, {600, 602}, {640, 642}, {641, 3}, {1000, 3}, {1024, 4}};
  for (const Case& c : cases) {
    StringSource source(std::string(c.size, 'x'));
    StringSink one, two;
    RecordingHost host;
    RunDocument(PrepareRun(DefaultSettings()), source, static_cast<int64_t>(c.size), one, two, host, true);
    ASSERT_EQ(host.refreshes.size(), c.refreshes) << c.size;
    EXPECT_TRUE(host.refreshes.back().Finished);
    EXPECT_EQ(host.refreshes.back().BytesProcessed, static_cast<int64_t>(c.size));
    if (c.size == 1024) {
      EXPECT_EQ(host.refreshes[1].BytesProcessed, 512);
    }
  }
}

TEST(DuplexRun, SmallDocumentsReadByteByByteBehaveTheSame) {
  // Sequences whose parameters would be read as text if not skipped whole.
  std::string text;
  while (text.size() < 560)
    text +=
        "ab\x1bW\x01"
        "cd\x1b-\x01"
        "ef\x1b[1234567gh\x1b"
        "C\x00\x05ij\n";
  text.resize(599);
  text += "\n";
  SettingsRecord s = Worked();  // remove mode: the padding below is dropped
  const Output small = RunOn(s, text);
  const Output large = RunOn(s, text + std::string(1000, '\x01'));
  EXPECT_EQ(small.side1, large.side1);
  EXPECT_EQ(small.side2, large.side2);
  EXPECT_EQ(small.side1.find('W'), std::string::npos);
  EXPECT_EQ(small.side1.find('1'), std::string::npos);
}

TEST(DuplexRun, SequenceCutOffByTheEndOfTheDocument) {
  SettingsRecord s = DefaultSettings();
  const Output o = RunOn(s, "A\nB\x1bW");
  // The document ends inside the sequence; what came before is printed.
  const std::string m(10, ' ');
  EXPECT_EQ(o.side1, B({18, 27, 51, 36}) + kIbmPitch + m + "A\n\r" + kIbmPitch + m + "B\x1bW\n\r" + Rep(64, '\n') +
                         "\r" + B({12, 13}) + kClosing);
}

TEST(DuplexRun, CancelStopsWithoutClosingCodes) {
  StringSource source(std::string(5000, 'x'));
  StringSink one, two;
  RecordingHost host;
  host.cancelAtRefresh = 3;
  const RunResult r = RunDocument(PrepareRun(DefaultSettings()), source, 5000, one, two, host, false);
  EXPECT_EQ(r.Outcome, RunOutcome::Cancelled);
  EXPECT_EQ(host.refreshes.size(), 3u);
  EXPECT_EQ(one.bytes, B({18, 27, 51, 36}));  // the line was never finished
}

struct FailingSink : ByteSink {
  SendStatus Send(std::string_view) override { return SendStatus::Failed; }
};

TEST(DuplexRun, FailedSideStopsTheRun) {
  StringSource source("A\nB\n");
  StringSink one;
  FailingSink two;
  RecordingHost host;
  const RunResult r = RunDocument(PrepareRun(DefaultSettings()), source, 4, one, two, host, false);
  EXPECT_EQ(r.Outcome, RunOutcome::Failed);
  EXPECT_EQ(one.bytes, "");  // Side Two gets its set-up first
  EXPECT_EQ(host.refreshes.size(), 0u);
}

TEST(DuplexRun, OverlongLinesAreSentInPieces) {
  const std::string line(3 * kLineFlushBytes + 17, 'x');
  const Output o = RunOn(DefaultSettings(), line + "\n");
  // Its rows run on over many sheets; the last of them is filled up.
  const int rows = static_cast<int>((10 + line.size() + 79) / 80);
  EXPECT_EQ(o.side1,
            B({18, 27, 51, 36}) + kIbmPitch + Rep(10, ' ') + line + "\n\r" + Rep(66 - rows % 66, '\n') + kClosing);
  EXPECT_EQ(o.result.Figures.PageNumber, 2);
}

TEST(DuplexRun, AbsurdSettingsDoNotFail) {
  SettingsRecord s = Worked();
  s.TabWidth = 32767;
  s.InsideMarginChars = -5;
  s.PaperHeightHundredths = 0;
  s.PitchCpi = -3;
  const Output o = RunOn(s, "\t\t\tA B\fC\n");
  EXPECT_EQ(o.result.Outcome, RunOutcome::Finished);

  // No room on the line at all: every letter goes on a line of its own.
  SettingsRecord narrow = Worked();
  narrow.InsideMarginChars = 100;
  const Output n = RunOn(narrow, "ABC\n");
  EXPECT_EQ(n.side1.substr(7, 3 * 103), Rep(100, ' ') + "A\n\r" + Rep(100, ' ') + "B\n\r" + Rep(100, ' ') + "C\n\r");
}

struct RefusingLink : PrinterLink {
  void Write(std::string_view data, int& status) override {
    if (refuseAt >= 0 && static_cast<size_t>(refuseAt) < data.size()) {
      received.append(data.substr(0, static_cast<size_t>(refuseAt)));
      status = refuseAt;
      refuseAt = -1;
      return;
    }
    received.append(data);
    status = -1;
  }
  int refuseAt = -1;
  std::string received;
};

struct AnsweringHost : RecordingHost {
  bool PrinterError() override {
    ++errors;
    return retry;
  }
  bool retry = true;
  int errors = 0;
};

TEST(PrinterSink, ResendsFromTheFirstRefusedByte) {
  RefusingLink link;
  link.refuseAt = 3;
  AnsweringHost host;
  PrinterSink sink(link, host);
  EXPECT_EQ(sink.Send("ABCDEFG"), SendStatus::Sent);
  EXPECT_EQ(link.received, "ABCDEFG");
  EXPECT_EQ(host.errors, 1);

  link.refuseAt = 0;
  link.received.clear();
  host.retry = false;
  EXPECT_EQ(sink.Send("XYZ"), SendStatus::Cancelled);
  EXPECT_EQ(link.received, "");
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// A line taller than a page runs on over further sheets of its side, and
// those are sheets of paper too: the count is the longer side's.
TEST(DuplexRun, ALineThatRunsOverSeveralSheetsCountsThem) {
  const SettingsRecord s = DefaultSettings();  // as it is: 80 characters a row, margins 10 and 5, 66 lines
  struct Case {
    std::string doc;
    int64_t pages, sheets;  // pages begun (a line that fills its page begins the next)
  } cases[] = {
      {std::string(100, 'x') + "\r\n", 1, 1},
      {std::string(10'000, 'x') + "\r\n", 2, 2},       // 126 rows: two page lengths
      {std::string(1'000'000, 'x') + "\r\n", 2, 190},  // 12,501 rows
      {std::string(5270, 'x') + "\r\n", 2, 1},         // 66 rows exactly: one page length
      {std::string(5271, 'x') + "\r\n", 2, 2},
      {"a\f" + std::string(10'000, 'x') + "\r\n", 3, 2},  // on Side Two: its backs
      {"a\fb\fc\f" + std::string(10'000, 'x') + "\r\n", 5, 3},
  };
  for (const Case& c : cases) {
    const Output o = RunOn(s, c.doc);
    EXPECT_EQ(o.result.Figures.PageNumber, c.pages) << c.doc.size();
    EXPECT_EQ(o.result.SheetCount(), c.sheets) << c.doc.size();
    // Analyze File counts as the run does.
    EXPECT_EQ(RunOn(s, c.doc, true).result.SheetCount(), c.sheets) << c.doc.size();
  }
}

}  // namespace
}  // namespace tvx
