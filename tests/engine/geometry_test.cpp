/*
 * Checks the page arithmetic of ComputePageGeometry. Each test starts from the fresh-start
 * settings, sets the fields it depends on and compares the derived figures with ones worked out by
 * hand. Lengths come from paper height times lines per inch, widths from paper width times pitch,
 * and margins are then taken off. The last test first passes its settings through ManualLayout, to
 * show which of them survive before the geometry is computed.
 */
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_util.h"

namespace tvx {
namespace {

using test::DefaultSettings;

TEST(Geometry, LetterPaperWithAndWithoutReformatting) {
  SettingsRecord s = DefaultSettings();
  s.PrinterKind = 5;
  s.CarriageWidthChars = 136;
  s.ReformatDocument = -1;
  PageGeometry g = ComputePageGeometry(s);
  // The 66 lines lose three feeds at the top and three at the bottom, leaving 60. The 85
  // characters lose margins of 10 and 5, leaving 70.
  EXPECT_EQ(g.PageLengthLines, 66);
  EXPECT_EQ(g.TextLinesPerPage, 60);
  EXPECT_EQ(g.CharsPerLine, 70);
  EXPECT_EQ(g.MarginFor(Side::One), std::string(10, ' '));
  EXPECT_EQ(g.MarginFor(Side::Two), std::string(5, ' '));
  EXPECT_EQ(g.TopFeeds, "\n\n\n");
  EXPECT_EQ(g.BottomFeeds, "\n\n\n");
  EXPECT_EQ(g.PageNumberIndent, 32);

  s.ReformatDocument = 0;
  g = ComputePageGeometry(s);
  EXPECT_EQ(g.TextLinesPerPage, 66);
  EXPECT_EQ(g.CharsPerLine, 75);  // only the inside margin
  EXPECT_EQ(g.TopFeeds, "");
  EXPECT_EQ(g.BottomFeeds, "");
}

// Height in hundredths of an inch times lines per inch, over 100, cut to whole lines: 1169 at 8
// gives 93.52, so 93.
TEST(Geometry, PageLengths) {
  struct Case {
    int height, lpi, lines;
  } cases[] = {{1100, 6, 66}, {1100, 8, 88}, {1169, 6, 70}, {1169, 8, 93}, {1400, 6, 84}, {1400, 8, 112}, {827, 8, 66}};
  for (const Case& c : cases) {
    SettingsRecord s = DefaultSettings();
    s.PaperHeightHundredths = static_cast<int16_t>(c.height);
    s.LinesPerInch = static_cast<int16_t>(c.lpi);
    EXPECT_EQ(ComputePageGeometry(s).PageLengthLines, c.lines) << c.height << " " << c.lpi;
  }
}

// The truncated product of pitch and width, before any margin.
TEST(Geometry, LineWidths) {
  struct Case {
    int kind, width, pitch, product;
  } cases[] = {
      {5, 850, 10, 85},  {5, 850, 12, 102}, {5, 850, 17, 144},  {4, 850, 10, 80},  {4, 850, 12, 96},
      {4, 850, 17, 136}, {5, 827, 10, 82},  {5, 827, 12, 99},   {5, 827, 17, 140}, {5, 582, 10, 58},
      {5, 582, 12, 69},  {5, 582, 17, 98},  {4, 1388, 17, 136}, {5, 820, 10, 82},  // 8.2 in single precision times 10
                                                                                   // is 82, not 81.999...
  };
  for (const Case& c : cases) {
    SettingsRecord s = DefaultSettings();
    s.PrinterKind = static_cast<int16_t>(c.kind);
    s.CarriageWidthChars = 232;
    s.PaperWidthHundredths = static_cast<int16_t>(c.width);
    s.PitchCpi = static_cast<int16_t>(c.pitch);
    // With no inside margin to take off, CharsPerLine shows the product itself. Kind 4 stops at 8
    // inches: 1388 at pitch 17 still gives 136.
    s.InsideMarginChars = 0;
    EXPECT_EQ(ComputePageGeometry(s).CharsPerLine, c.product) << c.kind << " " << c.width << " " << c.pitch;
  }
}

TEST(Geometry, PageNumberIndent) {
  SettingsRecord s = DefaultSettings();
  s.PrinterKind = 5;
  s.CarriageWidthChars = 136;
  s.ReformatDocument = -1;
  s.OutsideMarginChars = 4;  // 71 characters
  EXPECT_EQ(ComputePageGeometry(s).CharsPerLine, 71);
  EXPECT_EQ(ComputePageGeometry(s).PageNumberIndent, 32);
  s.InsideMarginChars = 80;  // a negative width does not fail
  // 85 less 80 and 4 leaves 1. Half of that in whole numbers is 0, and 3 less gives the indent of
  // -3.
  EXPECT_EQ(ComputePageGeometry(s).CharsPerLine, 1);
  EXPECT_EQ(ComputePageGeometry(s).PageNumberIndent, -3);
}

TEST(Geometry, ManualLayoutKeepsOnlyPaperWidthAndTabs) {
  SettingsRecord s = DefaultSettings();
  s.PitchCpi = 17;
  s.LinesPerInch = 8;
  s.PaperHeightHundredths = 1400;
  s.PaperWidthHundredths = 827;
  s.ReformatDocument = -1;
  s.AutoPageNumbers = -1;
  s.TopMarginLines = 9;
  s.TabWidth = 4;
  s.RemoveCodes = -1;
  const SettingsRecord m = ManualLayout(s);
  EXPECT_EQ(m.PaperWidthHundredths, 827);
  EXPECT_EQ(m.TabWidth, 4);
  EXPECT_EQ(m.PrinterKind, 0);
  const PageGeometry g = ComputePageGeometry(m);
  // The 14 inch paper at 8 lines per inch would give 112 lines; 66 shows that both settings were
  // dropped.
  EXPECT_EQ(g.PageLengthLines, 66);
  EXPECT_EQ(g.TextLinesPerPage, 66);
  EXPECT_EQ(g.MarginFor(Side::One), std::string(12, ' '));
  EXPECT_EQ(g.MarginFor(Side::Two), std::string(5, ' '));
  EXPECT_EQ(g.TopFeeds, "");
}

}  // namespace
}  // namespace tvx
