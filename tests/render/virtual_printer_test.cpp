#include "render/virtual_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/engine_test_util.h"

namespace tvx {
namespace {

using test::B;
using test::DefaultSettings;

constexpr double kLine6 = 12.0, kLine8 = 9.0;
constexpr double kCompressed = 72.0 / 17.14;

SettingsRecord CustomSettings() {
  SettingsRecord s = DefaultSettings();
  s.PrinterKind = kCustomNarrow;
  s.CodeBoldOn = {'~', 'B', 0};
  s.CodeBoldOff = {'~', 'b', 0};
  s.Code12Pitch = {27, 'q', 0};
  s.CodeUnderlineOn = {'~', 'U', 0};
  s.CodeUnderlineOff = {'~', 'u', 0};
  s.CodeFormFeed = {'~', 'F', 0};
  return s;
}

std::vector<PrintedPage> Print(const SettingsRecord& s, const std::vector<std::string>& pieces) {
  PageCollector pages;
  VirtualPrinter printer(PaperSetupFor(s), pages);
  for (const std::string& piece : pieces) EXPECT_EQ(printer.Send(piece), SendStatus::Sent);
  EXPECT_EQ(printer.Finish(), SendStatus::Sent);
  return pages.pages;
}

// The baseline lies this far below the head at every spacing.
constexpr double kBaseline = 9.36;

// A run on the first line of a Letter page at the default print line (18 pt).
TextRun At(double column10, double advance, std::string text, bool bold = false, bool underline = false,
           bool wide = false, double lineTop = 0) {
  return TextRun{18 + column10, lineTop + kBaseline, advance, bold, underline, wide, std::move(text)};
}

TextRun Italic(TextRun run) {
  run.Italic = true;
  return run;
}

// Half-height glyphs in the upper or the lower half of the glyph's box.
TextRun Script(TextRun run, bool super) {
  run.Height = kGlyphHeightPoints / 2;
  run.Baseline += super ? -3.42 : 1.08;
  return run;
}

void ExpectRuns(const std::vector<TextRun>& got, const std::vector<TextRun>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].X, want[i].X, 1e-9);
    EXPECT_NEAR(got[i].Baseline, want[i].Baseline, 1e-9);
    EXPECT_NEAR(got[i].Advance, want[i].Advance, 1e-9);
    EXPECT_NEAR(got[i].Height, want[i].Height, 1e-9);
    EXPECT_EQ(got[i].Bold, want[i].Bold);
    EXPECT_EQ(got[i].Underline, want[i].Underline);
    EXPECT_EQ(got[i].Wide, want[i].Wide);
    EXPECT_EQ(got[i].Italic, want[i].Italic);
    EXPECT_EQ(got[i].Text, want[i].Text);
  }
}

TEST(VirtualPrinterTest, EachFamilysCodesSetPitchAndAttributesAndOtherCodesAreNeverDrawn) {
  const SettingsRecord ibm = DefaultSettings();
  SettingsRecord epson = DefaultSettings();
  epson.PrinterKind = kEpsonNarrow;
  const SettingsRecord custom = CustomSettings();
  struct Case {
    const char* name;
    SettingsRecord settings;
    std::string stream;
    std::vector<TextRun> runs;
  } cases[] = {
      {"IBM 12 pitch, compressed, back to 10",
       ibm,
       B({27, ':'}) + "ab" + B({15}) + "c" + B({18}) + "d",
       {At(0, 6, "ab"), At(12, 3.6, "c"), At(15.6, 7.2, "d")}},
      {"IBM bold and underline",
       ibm,
       B({27, 'E'}) + "Bo" + B({27, 'F', 27, '-', 1}) + "Un" + B({27, '-', 0}) + "x",
       {At(0, 7.2, "Bo", true), At(14.4, 7.2, "Un", false, true), At(28.8, 7.2, "x")}},
      {"one-line double width ends at the line feed",
       ibm,
       B({14}) + "W\n\rn",
       {At(0, 14.4, "W", false, false, true), TextRun{18, kLine6 + kBaseline, 7.2, false, false, false, "n"}}},
      {"lasting double width",
       ibm,
       B({27, 'W', 1}) + "W\n\r" + B({27, 'W', 0}) + "n",
       {At(0, 14.4, "W", false, false, true), TextRun{18, kLine6 + kBaseline, 7.2, false, false, false, "n"}}},
      {"IBM 8 lines an inch",
       ibm,
       B({27, '0'}) + "\n\ry",
       {TextRun{18, kLine8 + kBaseline, 7.2, false, false, false, "y"}}},
      {"Epson 12 pitch and 10 pitch",
       epson,
       B({27, 'M'}) + "ab" + B({27, 'P'}) + "c",
       {At(0, 6, "ab"), At(12, 7.2, "c")}},
      {"Epson 8 then 6 lines an inch",
       epson,
       B({27, '0'}) + "\n" + B({27, '2'}) + "\rz",
       {TextRun{18, kLine8 + kBaseline, 7.2, false, false, false, "z"}}},
      {"Custom codes of the record",
       custom,
       "~Bbold~b ~Uu~u" + B({27, 'q'}) + "t",
       {At(0, 7.2, "bold", true), At(36, 7.2, "u", false, true), At(43.2, 6, "t")}},
      {"codes of another family act, unknown codes and control bytes are skipped",
       custom,
       B({27, 'E'}) + "b" + B({27, 'F', 7, 27, 'z'}) + "x" + B({127, 0, 27, '-', 1}) + "_",
       {At(0, 7.2, "b", true), At(7.2, 7.2, "x"), At(14.4, 7.2, "_", false, true)}},
      {"blanks move the head, CR returns it, BS steps back",
       ibm,
       "  a b\rc\b" + B({0xC4, 0xB3}),
       {At(14.4, 7.2, "a b"), At(0, 7.2, "c"), At(0, 7.2, B({0xC4, 0xB3}))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PrintedPage> pages = Print(c.settings, {c.stream});
    ASSERT_EQ(pages.size(), 1u);
    ExpectRuns(pages[0].Runs, c.runs);
  }
}

// What each family's printer does with the modes the two families name
// alike or only one of them knows.
TEST(VirtualPrinterTest, EpsonAndProprinterEachFollowTheirOwnRules) {
  const SettingsRecord ibm = DefaultSettings();
  SettingsRecord epson = DefaultSettings();
  epson.PrinterKind = kEpsonNarrow;
  constexpr double k20 = 3.6;
  struct Case {
    const char* name;
    SettingsRecord settings;
    std::string stream;
    std::vector<TextRun> runs;
  } cases[] = {
      {"Epson: compressed stays on under ESC M and ESC P, 20 cpi at 12 pitch; DC2 ends it",
       epson,
       B({15}) + "a" + B({27, 'M'}) + "b" + B({27, 'P'}) + "c" + B({18}) + "d",
       {At(0, kCompressed, "a"), At(kCompressed, k20, "b"), At(kCompressed + k20, kCompressed, "c"),
        At(2 * kCompressed + k20, 7.2, "d")}},
      {"Proprinter: SI at 12 pitch is 20 cpi, DC2 ends it with 10 pitch, ESC : ends it at 12",
       ibm,
       B({27, ':', 15}) + "a" + B({18}) + "b" + B({15, 27, ':'}) + "c",
       {At(0, k20, "a"), At(k20, 7.2, "b"), At(k20 + 7.2, 6, "c")}},
      {"Epson master select sets every mode at once, and bits at 0 switch theirs off",
       epson,
       B({27, '!', 1 | 4 | 8 | 128}) + "a" + B({27, '!', 32 | 64}) + "b" + B({27, '!', 0}) + "c",
       {At(0, k20, "a", true, true), Italic(At(k20, 14.4, "b", false, false, true)), At(k20 + 14.4, 7.2, "c")}},
      {"Epson ESC 4 and ESC 5 are italic; on the Proprinter ESC 4 is the top of form and ESC 5 n line feeds",
       epson,
       B({27, '4'}) + "i" + B({27, '5'}) + "n",
       {Italic(At(0, 7.2, "i")), At(7.2, 7.2, "n")}},
      {"(the Proprinter's)", ibm, B({27, '4'}) + "i" + B({27, '5', 1}) + "n", {At(0, 7.2, "in")}},
      {"superscript and subscript, by byte or digit, until ESC T",
       ibm,
       B({27, 'S', 0}) + "s" + B({27, 'T'}) + "n" + B({27, 'S', '1'}) + "u",
       {Script(At(0, 7.2, "s"), true), At(7.2, 7.2, "n"), Script(At(14.4, 7.2, "u"), false)}},
      {"double-strike prints as bold; ESC @ ends every mode and keeps the head where it is",
       epson,
       B({27, 'G'}) + "d" + B({27, 'H', 27, '-', 1, 27, 'E', 15, 27, 'W', 1, 27, '4'}) + "a" + B({27, '@'}) + "b",
       {At(0, 7.2, "d", true), Italic(At(7.2, 2 * kCompressed, "a", true, true, true)),
        At(7.2 + 2 * kCompressed, 7.2, "b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PrintedPage> pages = Print(c.settings, {c.stream});
    ASSERT_EQ(pages.size(), 1u);
    ExpectRuns(pages[0].Runs, c.runs);
  }
}

// A line feed moves the head by the spacing in force; the baseline keeps
// its place below the head whatever the spacing, and the glyph its height.
TEST(VirtualPrinterTest, LineSpacingCodesMoveTheHeadByTheirDistance) {
  SettingsRecord epson = DefaultSettings();
  epson.PrinterKind = kEpsonNarrow;
  const SettingsRecord ibm = DefaultSettings();
  struct Case {
    const char* name;
    SettingsRecord settings;
    std::string stream;
    double headAt;  // where the last line's head stands
  } cases[] = {
      {"ESC 1: 7/72 inch", epson, B({27, '1'}) + "\n\n", 14},
      {"ESC 3 n: n/216 inch", epson, B({27, '3', 54}) + "\n\n", 36},
      {"Epson ESC A n: n/72 inch at once", epson, B({27, 'A', 24}) + "\n", 24},
      {"Proprinter ESC A n waits for ESC 2", ibm, B({27, 'A', 24}) + "\n" + B({27, '2'}) + "\n", 12 + 24},
      {"Proprinter ESC 2 alone: 1/6 inch", ibm, B({27, '0'}) + "\n" + B({27, '2'}) + "\n", 9 + 12},
      {"a new spacing acts from the next line feed", ibm, "\n" + B({27, '0'}) + "\n", 12 + 9},
      {"ESC @ goes back to 1/6 inch", epson, B({27, '0', 27, '@'}) + "\n", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PrintedPage> pages = Print(c.settings, {c.stream + "x"});
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Runs.size(), 1u);
    EXPECT_NEAR(pages[0].Runs[0].Baseline, c.headAt + kBaseline, 1e-9);
    EXPECT_EQ(pages[0].Runs[0].Height, kGlyphHeightPoints);
  }
}

// A row ends at the carriage's last column and the rest of the line goes on
// at column 0 of the next row, as the engine counts its rows.
TEST(VirtualPrinterTest, ALineWiderThanTheCarriageGoesOnOnTheNextRow) {
  struct Case {
    const char* name;
    std::string codes;
    size_t perRow;
    double advance;
  } cases[] = {
      {"10 pitch", "", 80, 7.2},
      {"12 pitch", B({27, ':'}), 96, 6},
      {"compressed", B({15}), 137, kCompressed},
      {"double width", B({27, 'W', 1}), 40, 14.4},
      {"one-line double width, over every row of its line", B({14}), 40, 14.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = test::Rep(static_cast<int>(c.perRow), 'a') + "bcd";
    const std::vector<PrintedPage> pages = Print(DefaultSettings(), {c.codes + line + "\n" + "next"});
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Runs.size(), 3u);
    EXPECT_EQ(pages[0].Runs[0].Text, test::Rep(static_cast<int>(c.perRow), 'a'));
    EXPECT_EQ(pages[0].Runs[1].Text, "bcd");
    EXPECT_NEAR(pages[0].Runs[1].X, 18, 1e-9);
    EXPECT_NEAR(pages[0].Runs[1].Baseline, kLine6 + kBaseline, 1e-9);
    EXPECT_NEAR(pages[0].Runs[1].Advance, c.advance, 1e-9);
    EXPECT_NEAR(pages[0].Runs[2].Baseline, 2 * kLine6 + kBaseline, 1e-9);
  }
  // A row that wraps on the last line of the form starts the next page.
  std::string feeds(65, '\n');
  const std::vector<PrintedPage> pages = Print(DefaultSettings(), {feeds + test::Rep(82, 'z')});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].Runs.at(0).Text, "zz");
}

TEST(VirtualPrinterTest, PagesEndAtTheFormLengthAndAtEveryFormFeed) {
  const SettingsRecord s = DefaultSettings();  // 11 inches: 66 lines at 6 an inch
  std::string fullPage = "1";
  for (int i = 0; i < 66; ++i) fullPage += "\n";
  // 66 line feeds fill the form; a form feed right after them is its eject
  // (the engine fills a page so and then ends it), any later one a page.
  EXPECT_EQ(Print(s, {fullPage}).size(), 1u);
  EXPECT_EQ(Print(s, {fullPage + "\r\f\r"}).size(), 1u);
  EXPECT_EQ(Print(s, {fullPage + "\f\f"}).size(), 2u);
  EXPECT_EQ(Print(s, {fullPage + "2\f"}).size(), 2u);
  EXPECT_EQ(Print(s, {std::string(66, '\n') + "\n"}).size(), 1u);  // a form of line feeds is a page
  const std::vector<PrintedPage> blanks = Print(s, {"a\fb\f\fc"});
  ASSERT_EQ(blanks.size(), 4u);
  EXPECT_TRUE(blanks[2].Runs.empty());
  EXPECT_EQ(blanks[3].Runs.at(0).Text, "c");
  EXPECT_EQ(Print(s, {"\f"}).size(), 1u);
  EXPECT_EQ(Print(s, {"\n\f"}).size(), 1u);         // the head moved: a blank sheet comes out
  EXPECT_EQ(Print(s, {" "}).size(), 0u);            // what an empty side file sends
  EXPECT_EQ(Print(s, {"a\f\n\n\n\r"}).size(), 1u);  // a top margin and no text after it
  // A custom form feed; a lone first byte of a code at the end is text.
  const std::vector<PrintedPage> custom = Print(CustomSettings(), {"a~Fb~"});
  ASSERT_EQ(custom.size(), 2u);
  EXPECT_EQ(custom[1].Runs.at(0).Text, "b~");
}

// A buffer in front flushes whenever it is full: that is no page end.
TEST(VirtualPrinterTest, AFlushNeverEndsAPage) {
  PageCollector pages;
  VirtualPrinter printer(PaperSetupFor(DefaultSettings()), pages);
  EXPECT_EQ(printer.Send("top"), SendStatus::Sent);
  EXPECT_EQ(printer.Flush(), SendStatus::Sent);
  EXPECT_EQ(printer.Send("\r\nrest"), SendStatus::Sent);
  EXPECT_EQ(printer.Flush(), SendStatus::Sent);
  EXPECT_TRUE(pages.pages.empty());
  EXPECT_EQ(printer.Finish(), SendStatus::Sent);
  ASSERT_EQ(pages.pages.size(), 1u);
  EXPECT_EQ(pages.pages[0].Runs.size(), 2u);
}

TEST(VirtualPrinterTest, CodesCutBetweenSendsStillAct) {
  const SettingsRecord ibm = DefaultSettings();
  const std::vector<PrintedPage> pages = Print(ibm, {"a" + B({27}), B({'-'}), B({1}) + "b" + B({27, '3'}), "$c"});
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].Runs.size(), 2u);
  EXPECT_TRUE(pages[0].Runs[1].Underline);
  EXPECT_EQ(pages[0].Runs[1].Text, "bc");
}

TEST(VirtualPrinterTest, ThePrintLineIsCentredOnThePaper) {
  struct Case {
    int kind, carriage, widthHundredths, heightHundredths;
    double left, width, height;
  } cases[] = {
      {kIbmNarrow, 80, 850, 1100, 18, 612, 792},                          // Letter: 8 of 8.5 inches
      {kEpsonNarrow, 80, 827, 1169, (595.28 - 576) / 2, 595.28, 841.89},  // A4, exact
      {kIbmNarrow, 80, 583, 827, 0, 419.53, 595.28},                      // A5: narrower than the carriage
      {kIbmNarrow, 80, 1169, 1654, (841.89 - 576) / 2, 841.89, 1190.55},  // A3
      {kIbmNarrow, 80, 693, 984, 0, 498.90, 708.66},                      // B5
      {kEpsonWide, 132, 1450, 1100, (14.5 - 13.2) / 2 * 72, 1044, 792},
  };
  for (const Case& c : cases) {
    SettingsRecord s = DefaultSettings();
    s.PrinterKind = static_cast<int16_t>(c.kind);
    s.CarriageWidthChars = static_cast<int16_t>(c.carriage);
    s.PaperWidthHundredths = static_cast<int16_t>(c.widthHundredths);
    s.PaperHeightHundredths = static_cast<int16_t>(c.heightHundredths);
    const PaperSetup paper = PaperSetupFor(s);
    EXPECT_NEAR(paper.LineLeftPoints, c.left, 1e-3) << c.widthHundredths;
    EXPECT_NEAR(paper.WidthPoints, c.width, 1e-3);
    EXPECT_NEAR(paper.HeightPoints, c.height, 1e-3);
  }
}

// The form is scaled down, about the sheet's centre, only where the rows
// the layout prints on or the print line would reach into the border the
// printer cannot print on; then every row lies inside it.
TEST(VirtualPrinterTest, RowsStayInsideTheImageableArea) {
  SettingsRecord letter = DefaultSettings();  // 66 rows from 0 to 11 inches
  SettingsRecord reformatted = letter;
  reformatted.ReformatDocument = -1;  // rows from 0.5 to 10.5 inches
  SettingsRecord numbered = reformatted;
  numbered.AutoPageNumbers = -1;  // the number on row 64, down to 10.67 inches
  SettingsRecord a4 = reformatted;
  a4.PaperWidthHundredths = 827;
  a4.PaperHeightHundredths = 1169;
  ImageableMargins queue;  // as a queue may report them; left and right are taken alike
  queue.Left = 18;
  queue.Right = 9;
  queue.Top = queue.Bottom = 54;
  struct Case {
    const char* name;
    SettingsRecord settings;
    ImageableMargins margins;
    double scale;
  } cases[] = {
      {"all 66 rows", letter, {}, (792 - 2 * 12.24) / 792},
      {"inside the margins already", reformatted, {}, 1},
      {"page number row inside too", numbered, {}, 1},
      {"A4: the 8-inch line is wider than the area", a4, {}, (595.28 - 2 * 12.24) / 576},
      {"the queue's own margins", reformatted, queue, (792 - 2 * 54) / 720.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PaperSetup p = PaperSetupFor(c.settings, c.margins);
    EXPECT_NEAR(p.Scale, c.scale, 1e-9);
    const double line = 12;
    const double top = c.settings.ReformatDocument != 0 ? 3 * line : 0;
    const double bottom = c.settings.ReformatDocument != 0 ? (c.settings.AutoPageNumbers != 0 ? 64 : 63) * line
                                                           : std::floor(p.HeightPoints / line) * line;
    const double side = std::max(c.margins.Left, c.margins.Right);
    EXPECT_GE(p.ShiftY + p.Scale * top, c.margins.Top - 1e-9);
    EXPECT_LE(p.ShiftY + p.Scale * bottom, p.HeightPoints - c.margins.Bottom + 1e-9);
    EXPECT_GE(p.ShiftX + p.Scale * p.LineLeftPoints, side - 1e-9);
    EXPECT_LE(p.ShiftX + p.Scale * (p.LineLeftPoints + p.LineWidthPoints), p.WidthPoints - side + 1e-9);
    // Fronts and backs: the print line stays centred across the sheet.
    EXPECT_NEAR(p.ShiftX + p.Scale * (p.LineLeftPoints + p.LineWidthPoints / 2), p.WidthPoints / 2, 1e-6);
    // The pages carry the placement to their output.
    PageCollector pages;
    VirtualPrinter printer(p, pages);
    printer.Send("x");
    printer.Finish();
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].Scale, p.Scale);
    EXPECT_EQ(pages.pages[0].ShiftY, p.ShiftY);
  }
}

}  // namespace
}  // namespace tvx
