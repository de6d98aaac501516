#include "render/virtual_printer.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(printer.Flush(), SendStatus::Sent);
  return pages.pages;
}

// A run on the first line of a Letter page at the default print line (18 pt).
TextRun At(double column10, double advance, std::string text, bool bold = false, bool underline = false,
           bool wide = false, double lineTop = 0, double lineHeight = kLine6) {
  return TextRun{18 + column10, lineTop + lineHeight * 0.78, advance, bold, underline, wide, std::move(text)};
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
       {At(0, 6, "ab"), At(12, kCompressed, "c"), At(12 + kCompressed, 7.2, "d")}},
      {"IBM bold and underline",
       ibm,
       B({27, 'E'}) + "Bo" + B({27, 'F', 27, '-', 1}) + "Un" + B({27, '-', 0}) + "x",
       {At(0, 7.2, "Bo", true), At(14.4, 7.2, "Un", false, true), At(28.8, 7.2, "x")}},
      {"one-line double width ends at the line feed",
       ibm,
       B({14}) + "W\n\rn",
       {At(0, 14.4, "W", false, false, true), TextRun{18, kLine6 + kLine6 * 0.78, 7.2, false, false, false, "n"}}},
      {"lasting double width",
       ibm,
       B({27, 'W', 1}) + "W\n\r" + B({27, 'W', 0}) + "n",
       {At(0, 14.4, "W", false, false, true), TextRun{18, kLine6 + kLine6 * 0.78, 7.2, false, false, false, "n"}}},
      {"IBM 8 lines an inch",
       ibm,
       B({27, '0'}) + "\n\ry",
       {TextRun{18, kLine8 + kLine8 * 0.78, 7.2, false, false, false, "y"}}},
      {"Epson 12 pitch and 10 pitch",
       epson,
       B({27, 'M'}) + "ab" + B({27, 'P'}) + "c",
       {At(0, 6, "ab"), At(12, 7.2, "c")}},
      {"Epson 8 then 6 lines an inch",
       epson,
       B({27, '0'}) + "\n" + B({27, '2'}) + "\rz",
       {TextRun{18, kLine8 + kLine6 * 0.78, 7.2, false, false, false, "z"}}},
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
    ASSERT_EQ(pages[0].Runs.size(), c.runs.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
      SCOPED_TRACE(i);
      const TextRun& got = pages[0].Runs[i];
      const TextRun& want = c.runs[i];
      EXPECT_NEAR(got.X, want.X, 1e-9);
      EXPECT_NEAR(got.Baseline, want.Baseline, 1e-9);
      EXPECT_NEAR(got.Advance, want.Advance, 1e-9);
      EXPECT_EQ(got.Bold, want.Bold);
      EXPECT_EQ(got.Underline, want.Underline);
      EXPECT_EQ(got.Wide, want.Wide);
      EXPECT_EQ(got.Text, want.Text);
    }
  }
}

TEST(VirtualPrinterTest, PagesEndAtTheFormLengthAndAtFormFeedsButNoBlankSheetAtTheTopOfAForm) {
  const SettingsRecord s = DefaultSettings();  // 11 inches: 66 lines at 6 an inch
  std::string fullPage = "1";
  for (int i = 0; i < 66; ++i) fullPage += "\n";
  // 66 line feeds reach the next form; the form feed there ejects nothing.
  EXPECT_EQ(Print(s, {fullPage + "\f"}).size(), 1u);
  EXPECT_EQ(Print(s, {fullPage + "2\f"}).size(), 2u);
  EXPECT_EQ(Print(s, {"a\fb\f\f"}).size(), 2u);
  EXPECT_EQ(Print(s, {"\n\f"}).size(), 1u);         // the head moved: a blank sheet comes out
  EXPECT_EQ(Print(s, {" "}).size(), 0u);            // what an empty side file sends
  EXPECT_EQ(Print(s, {"a\f\n\n\n\r"}).size(), 1u);  // a top margin and no text after it
  // A custom form feed; a lone first byte of a code at the end is text.
  const std::vector<PrintedPage> custom = Print(CustomSettings(), {"a~Fb~"});
  ASSERT_EQ(custom.size(), 2u);
  EXPECT_EQ(custom[1].Runs.at(0).Text, "b~");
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
      {kIbmNarrow, 80, 850, 1100, 18, 612, 792},                                      // Letter: 8 of 8.5 inches
      {kEpsonNarrow, 80, 827, 1169, (8.27 - 8.0) / 2 * 72, 827 * 0.72, 1169 * 0.72},  // A4
      {kIbmNarrow, 80, 583, 827, 0, 583 * 0.72, 827 * 0.72},                          // A5: narrower than the carriage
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

}  // namespace
}  // namespace tvx
