/*
 * Checks the rules behind the page layout window, from a stored record to the text on screen and
 * back. LoadPageLayout turns a SettingsRecord into a PageLayoutWork, RecomputeLayout derives the
 * displayed figures and may correct margins in the work itself, and BuildLayoutRows makes the text
 * from both. LayoutValueList offers the values for a row, ApplyLayoutChoice takes one, and
 * StorePageLayout writes the work into a record. Row numbers given to the lists are indexes into
 * the built rows, so 3 is the inside margin and 13 the paper size. After a change the figures must
 * be recomputed before rows are built from them.
 */
#include "settings_windows/page_layout_rules.h"

#include <gtest/gtest.h>

#include "printer/code_set.h"
#include "tests/support/screen_dump.h"

namespace tvx {
namespace {

using test::Cp;

// The printable width of an IBM printer with a narrow carriage, or with a
// wide one of the given width.
PrintWidthRule Rule(int kind, int carriage) {
  // Captures by value, because the returned rule is called after this function's parameters are
  // gone.
  return [kind, carriage](float w) {
    SettingsRecord r;
    r.PrinterKind = static_cast<int16_t>(kind);
    r.CarriageWidthChars = static_cast<int16_t>(carriage);
    return MaxPrintWidth(w, r);
  };
}
// Kind 4 with carriage 0 prints 8 inches of 8.50 inch paper, which is the 80 characters at 10
// pitch that the sums in the tests start from.
PrintWidthRule Narrow() { return Rule(4, 0); }
PrintWidthRule Wide(int carriage) { return Rule(5, carriage); }

// Reformatting is switched on with -1, the value the toggle also stores for yes. Tests of the
// locked state must set it to 0 themselves.
SettingsRecord Defaults() {
  SettingsRecord r = DefaultSettingsRecord();
  r.ReformatDocument = -1;
  return r;
}

// Entries of a 1-based list.
int Count(const ValueList& list) { return static_cast<int>(list.entries.size()) - 1; }

// Value of row text positions from..to (1-based).
std::string At(const std::string& row, int from, int to) { return row.substr(from - 1, to - from + 1); }

// The figures must add up: 10 + 65 + 5 characters fill the 80 of the line, and 3 + 60 + 3 lines
// fill the 66 of an 11 inch page at 6 lines per inch.
TEST(PageLayoutRules, DefaultRowsReadAsTheWindowShowsThem) {
  PageLayoutWork w = LoadPageLayout(Defaults());
  LayoutFigures f = RecomputeLayout(w, Narrow());
  auto rows = BuildLayoutRows(w, f);
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[1], Cp("1.            Reformat document:│                YES"));
  EXPECT_EQ(rows[2], Cp("════════════════════════════════╪══════════════════════════════"));
  EXPECT_EQ(rows[3], Cp("2.  Inside Margin (near binder):│ ( 1.00 inches)  10 CHARACTERS"));
  // The trailing blank matters: this row can be locked, and its last column then holds \xFF in
  // place of the blank, so the length stays the same.
  EXPECT_EQ(rows[4], Cp("3.       Length of Printed Line:│ ( 6.50 inches)  65 CHARACTERS "));
  EXPECT_EQ(rows[5], Cp("4.               Outside Margin:│ ( 0.50 inches)   5 CHARACTERS"));
  EXPECT_EQ(rows[6], Cp("5.  Characters per inch (Pitch):│                 10 CHARS/INCH"));
  EXPECT_EQ(rows[8], Cp("6.                   Top Margin:│ ( 0.50 inches)   3 LINES      "));
  EXPECT_EQ(rows[9], Cp("7.       Printed lines per page:│ (10.00 inches)  60 LINES      "));
  EXPECT_EQ(rows[10], Cp("8.                Bottom Margin:│ ( 0.50 inches)   3 LINES      "));
  EXPECT_EQ(rows[11], Cp("9.   Lines/inch (single spaced):│                  6 LINES/INCH"));
  EXPECT_EQ(rows[13], Cp("10.  Paper Size (W x H, inches):│                 8.50 x 11.00"));
  EXPECT_EQ(rows[15], Cp("11.         Auto Page Numbering:│                 NO            "));
  EXPECT_EQ(rows[17], "\xFF" + Cp("        OK [ENTER key]        ║        CANCEL [ESC key]"));
  EXPECT_EQ(rows[2].size(), 63u);
}

// Switching reformatting off changes what is shown, not what is kept. The top and bottom margins
// read 0, so the printed lines grow to 66 - 0 - 0, and page numbering reads NO although the record
// holds -1. The horizontal margins keep their values under other labels.
TEST(PageLayoutRules, WithoutReformattingTheVerticalRowsAreZeroAndLocked) {
  SettingsRecord r = Defaults();
  r.ReformatDocument = 0;
  r.AutoPageNumbers = -1;
  PageLayoutWork w = LoadPageLayout(r);
  LayoutFigures f = RecomputeLayout(w, Narrow());
  auto rows = BuildLayoutRows(w, f);
  EXPECT_EQ(rows[1].substr(49), " NO");
  EXPECT_EQ(rows[3], Cp("2.     Right page Inside Margin:│ ( 1.00 inches)  10 CHARACTERS"));
  EXPECT_EQ(rows[4], Cp("3.   Max length of Printed Line:│ ( 6.50 inches)  65 CHARACTERS") + "\xFF");
  EXPECT_EQ(rows[5], Cp("4.     Left page Outside Margin:│ ( 0.50 inches)   5 CHARACTERS"));
  EXPECT_EQ(rows[8], Cp("6.                   Top Margin:│ ( 0.00 inches)   0 LINES     ") + "\xFF");
  EXPECT_EQ(rows[9], Cp("7.       Printed lines per page:│ (11.00 inches)  66 LINES     ") + "\xFF");
  EXPECT_EQ(rows[10], Cp("8.                Bottom Margin:│ ( 0.00 inches)   0 LINES     ") + "\xFF");
  EXPECT_EQ(rows[15], Cp("11.         Auto Page Numbering:│                 NO           ") + "\xFF");
  // The kept values come back when reformatting is switched on again, the
  // bottom margin raised to the four lines the page numbers need.
  ToggleReformat(w);
  f = RecomputeLayout(w, Narrow());
  rows = BuildLayoutRows(w, f);
  EXPECT_EQ(At(rows[8], 50, 52), "  3");
  EXPECT_EQ(At(rows[10], 50, 52), "  4");
  EXPECT_EQ(At(rows[15], 50, 52), "YES");
  // A blank in the last column shows that the line length row is unlocked again.
  EXPECT_EQ(rows[4].back(), ' ');
  // Storing keeps the user's values, not the zeros shown meanwhile.
  ToggleReformat(w);
  RecomputeLayout(w, Narrow());
  SettingsRecord out;
  StorePageLayout(w, out);
  // The bottom margin comes back as 4 and not the 3 that was loaded: the raise made while
  // reformatting was on is a real change to the work, unlike the zeros shown while it is off.
  EXPECT_EQ(out.TopMarginLines, 3);
  EXPECT_EQ(out.BottomMarginLines, 4);
  EXPECT_EQ(out.AutoPageNumbers, -1);
  EXPECT_EQ(out.ReformatDocument, 0);
}

// A flag is true for any nonzero value, and the number itself survives if nobody switches it: 1
// stays 1 instead of becoming -1. A switched flag is stored as 0 or -1.
TEST(PageLayoutRules, FlagsKeepTheRecordsOwnValueUnlessSwitched) {
  struct Case {
    int16_t held;  // ReformatDocument as read from a file
    bool toggled;
    int16_t stored;
  } cases[] = {{-1, false, -1}, {1, false, 1}, {0, false, 0}, {1, true, 0}, {0, true, -1}, {-1, true, 0}};
  for (const Case& c : cases) {
    SettingsRecord r = Defaults();
    r.ReformatDocument = c.held;
    PageLayoutWork w = LoadPageLayout(r);
    if (c.toggled) ToggleReformat(w);
    StorePageLayout(w, r);
    EXPECT_EQ(r.ReformatDocument, c.stored) << c.held << c.toggled;
  }
}

TEST(PageLayoutRules, HigherPitchKeepsMarginsInCharacters) {
  PageLayoutWork w = LoadPageLayout(Defaults());
  RecomputeLayout(w, Narrow());
  auto list = LayoutValueList(6, w, Narrow());
  ASSERT_TRUE(list);
  // The third pitch entry is 17 characters per inch. The line grows from 80 to 8 x 17 = 136
  // characters while the margins keep their counts, so they become narrower in inches.
  ApplyLayoutChoice(6, list->entries[3], 3, w, Narrow());
  LayoutFigures f = RecomputeLayout(w, Narrow());
  EXPECT_EQ(w.P, 17);
  EXPECT_EQ(w.IM, 10);
  EXPECT_EQ(w.OM, 5);
  EXPECT_EQ(f.LineChars, 121);  // 136 - 15
  EXPECT_EQ(BuildLayoutRows(w, f)[6].substr(50), "17 CHARS/INCH");
}

// Margins of 100 and 50 need 150 characters, more than the 80, 96 or 136 that 8 inches hold at
// these pitches. RecomputeLayout then overwrites both in the work with 1.5 inches inside and 1
// inch outside.
TEST(PageLayoutRules, MarginsThatNoLongerFitAreReset) {
  struct Case {
    int pitch;
    int im, om;
  } cases[] = {{10, 15, 10}, {12, 18, 12}, {17, 26, 17}};  // 17 x 1.5 = 25.5 goes to 26
  for (const auto& c : cases) {
    SettingsRecord r = Defaults();
    r.PitchCpi = static_cast<int16_t>(c.pitch);
    r.InsideMarginChars = 100;
    r.OutsideMarginChars = 50;
    PageLayoutWork w = LoadPageLayout(r);
    RecomputeLayout(w, Narrow());
    EXPECT_EQ(w.IM, c.im) << c.pitch;
    EXPECT_EQ(w.OM, c.om) << c.pitch;
  }
  // Narrower paper pushes margins that fitted before out of the line.
  SettingsRecord r = Defaults();
  // 40 + 30 = 70 fits the 80 characters of letter paper, so the first recompute leaves both alone.
  // The full 5.83 inches of A5 hold only 58 characters at 10 pitch, so the second one resets them
  // to 15 and 10.
  r.InsideMarginChars = 40;
  r.OutsideMarginChars = 30;
  PageLayoutWork w = LoadPageLayout(r);
  RecomputeLayout(w, Narrow());
  EXPECT_EQ(w.IM, 40);
  auto paper = LayoutValueList(13, w, Narrow());
  ApplyLayoutChoice(13, paper->entries[2], 2, w, Narrow());  // A5, 5.83 inches
  RecomputeLayout(w, Narrow());
  EXPECT_EQ(w.IM, 15);
  EXPECT_EQ(w.OM, 10);
}

// 40 + 30 lines exceed the 66 of the page, so the rows show 6, 54 and 6. Unlike the horizontal
// margins, the values in the work are not overwritten; code that needs the displayed ones has to
// take them from the figures.
TEST(PageLayoutRules, VerticalMarginsBeyondThePaperShowAsSixAndSix) {
  SettingsRecord r = Defaults();
  r.TopMarginLines = 40;
  r.BottomMarginLines = 30;
  PageLayoutWork w = LoadPageLayout(r);
  LayoutFigures f = RecomputeLayout(w, Narrow());
  auto rows = BuildLayoutRows(w, f);
  EXPECT_EQ(At(rows[8], 50, 52), "  6");
  EXPECT_EQ(At(rows[9], 50, 52), " 54");
  EXPECT_EQ(At(rows[10], 50, 52), "  6");
  EXPECT_EQ(w.TM, 40);
  EXPECT_EQ(w.BM, 30);
}

TEST(PageLayoutRules, InsideMarginListAtTenPitch) {
  PageLayoutWork w = LoadPageLayout(Defaults());
  RecomputeLayout(w, Narrow());
  auto list = LayoutValueList(3, w, Narrow());
  ASSERT_TRUE(list);
  EXPECT_EQ(Count(*list), 75);  // 80 - OM, from 0 characters
  // The list starts at 0 characters, so entry n stands for n - 1: entry 16 is 15 characters, and
  // the current margin of 10 is entry 11.
  EXPECT_EQ(list->entries[1], "( 0.00\")   0");
  EXPECT_EQ(list->entries[16], "( 1.50\")  15");
  EXPECT_EQ(list->current, 11);
  EXPECT_EQ(list->title, "  Inner Margin ");
  EXPECT_EQ(std::vector<int>({list->top, list->left, list->width, list->maxRow, list->split}),
            std::vector<int>({11, 60, 13, 22, 10}));
}

TEST(PageLayoutRules, LineLengthChoiceMovesTheOutsideMargin) {
  PageLayoutWork w = LoadPageLayout(Defaults());
  RecomputeLayout(w, Narrow());
  auto list = LayoutValueList(4, w, Narrow());
  ASSERT_TRUE(list);
  EXPECT_EQ(Count(*list), 70);  // 80 - IM, values 1 to 70
  // This list starts at 1, because a line needs at least one character, so here the entry number
  // equals the value.
  EXPECT_EQ(list->current, 65);
  ApplyLayoutChoice(4, list->entries[60], 60, w, Narrow());
  EXPECT_EQ(w.OM, 10);  // 80 - 10 - 60
}

TEST(PageLayoutRules, PrintedLinesChoiceSetsTheBottomMargin) {
  PageLayoutWork w = LoadPageLayout(Defaults());
  RecomputeLayout(w, Narrow());
  auto list = LayoutValueList(9, w, Narrow());
  ASSERT_TRUE(list);
  EXPECT_EQ(Count(*list), 63);
  // 60 lines is already the page length, so choosing it must lead back to the same bottom margin.
  // The top margin stays fixed, and the bottom one takes up the difference.
  ApplyLayoutChoice(9, list->entries[60], 60, w, Narrow());
  EXPECT_EQ(w.BM, 3);  // 66 - 3 - 60
}

TEST(PageLayoutRules, RoundedListsOfferOneValueMoreThanTruncatedRows) {
  // B5 paper at 8 lines per inch: 78.72 lines, rounded 79 in the lists,
  // truncated 78 in row 9.
  SettingsRecord r = Defaults();
  r.PaperWidthHundredths = 693;
  r.PaperHeightHundredths = 984;
  r.LinesPerInch = 8;
  r.TopMarginLines = 0;
  r.BottomMarginLines = 0;
  PageLayoutWork w = LoadPageLayout(r);
  // Sets the height directly, so the line count rests on exactly this float and not on how loading
  // converts 984 hundredths.
  w.H = 9.84f;
  LayoutFigures f = RecomputeLayout(w, Narrow());
  EXPECT_EQ(f.PrintedLines, 78);
  auto list = LayoutValueList(9, w, Narrow());
  ASSERT_TRUE(list);
  EXPECT_EQ(Count(*list), 79);
  // 79 lines at 8 per inch are 9.875 inches, shown as 9.88 and so slightly more than the paper's
  // 9.84.
  EXPECT_EQ(list->entries.back(), "( 9.88\")  79");
  ApplyLayoutChoice(9, list->entries.back(), 79, w, Narrow());
  // The choice must count with the rounded 79 lines as the list does: 79 - 0 - 79 = 0. With the
  // truncated 78 of row 9 the margin would come to -1.
  EXPECT_EQ(w.BM, 0);
}

TEST(PageLayoutRules, PageNumberingRaisesTheBottomMargin) {
  SettingsRecord r = Defaults();
  r.BottomMarginLines = 2;
  PageLayoutWork w = LoadPageLayout(r);
  RecomputeLayout(w, Narrow());
  // Switching numbering on raises a bottom margin of 2 to the 4 lines the page numbers need, and
  // the list then starts at 4, making the current margin entry 1. Switching it off lowers the
  // list's start to 0 again but leaves the margin at 4.
  TogglePageNumbers(w);
  LayoutFigures f = RecomputeLayout(w, Narrow());
  EXPECT_EQ(w.BM, 4);
  EXPECT_TRUE(w.APN);
  EXPECT_EQ(At(BuildLayoutRows(w, f)[15], 50, 52), "YES");
  auto list = LayoutValueList(10, w, Narrow());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->entries[1], "( 0.67\")   4");
  EXPECT_EQ(Count(*list), 59);  // 66 - 3 - 4: values 4 to 62
  EXPECT_EQ(list->current, 1);
  TogglePageNumbers(w);
  f = RecomputeLayout(w, Narrow());
  EXPECT_EQ(At(BuildLayoutRows(w, f)[15], 50, 52), " NO");
  EXPECT_EQ(w.BM, 4);
  EXPECT_EQ(LayoutValueList(10, w, Narrow())->entries[1], "( 0.00\")   0");
}

TEST(PageLayoutRules, WhileNumberingPagesNoRowLeavesTheBottomMarginBelowFour) {
  // Every row whose choice can move the bottom margin, at both ends of its
  // list, on paper and spacings whose line counts are not whole.
  struct Paper {
    int width, height, lpi;
  } papers[] = {{850, 1100, 6}, {693, 984, 8}, {583, 827, 6}};
  for (const Paper& p : papers) {
    for (int row : {8, 9, 10, 11, 13}) {
      for (bool last : {false, true}) {
        SettingsRecord r = Defaults();
        r.PaperWidthHundredths = static_cast<int16_t>(p.width);
        r.PaperHeightHundredths = static_cast<int16_t>(p.height);
        r.LinesPerInch = static_cast<int16_t>(p.lpi);
        r.AutoPageNumbers = -1;
        r.BottomMarginLines = 4;
        PageLayoutWork w = LoadPageLayout(r);
        RecomputeLayout(w, Narrow());
        auto list = LayoutValueList(row, w, Narrow());
        ASSERT_TRUE(list) << row;
        // Entry 1 is the first real one, since index 0 of the entries is not used. For row 13 it
        // is the carriage heading, which is applied here like any other entry.
        const int entry = last ? Count(*list) : 1;
        ApplyLayoutChoice(row, list->entries[static_cast<size_t>(entry)], entry, w, Narrow());
        LayoutFigures f = RecomputeLayout(w, Narrow());
        EXPECT_GE(w.BM, 4) << p.height << " row " << row << " entry " << entry;
        EXPECT_EQ(At(BuildLayoutRows(w, f)[15], 50, 52), "YES");
      }
    }
  }
  // 8.50 x 11.00, 6 lines per inch, top margin 3: the longest page is 59 lines.
  PageLayoutWork w = LoadPageLayout(Defaults());
  w.APN = true;
  w.BM = 4;
  RecomputeLayout(w, Narrow());
  auto list = LayoutValueList(9, w, Narrow());
  ASSERT_TRUE(list);
  // 66 lines less 3 at the top and the 4 reserved at the bottom leave 59, and 59 / 6 is 9.83
  // inches.
  EXPECT_EQ(list->entries.back(), "( 9.83\")  59");

  // Row 1: a record that numbers pages with a smaller bottom margin gets
  // the four lines once reformatting is switched on.
  SettingsRecord kept = Defaults();
  kept.ReformatDocument = 0;
  kept.AutoPageNumbers = -1;
  kept.BottomMarginLines = 1;
  w = LoadPageLayout(kept);
  ToggleReformat(w);
  RecomputeLayout(w, Narrow());
  EXPECT_EQ(w.BM, 4);
}

// Stored hundredths can be one below the listed size: A5 is 5.83 inches wide but is kept as 582,
// and A3 at 11.69 as 1168. RepairSettings accepts a paper size only when row, width and height
// match together, so rounding these differently would send a stored size back to letter paper.
TEST(PageLayoutRules, StoredHundredthsFollowSinglePrecision) {
  struct Case {
    int entry;
    int width, height;
  } cases[] = {{2, 582, 827},  {3, 692, 984},   {4, 827, 1168},  {5, 850, 1100},
               {6, 850, 1400}, {7, 1168, 1654}, {8, 1388, 1100}, {9, 1388, 1400}};
  for (const auto& c : cases) {
    PageLayoutWork w = LoadPageLayout(Defaults());
    // A wide carriage is used so that the large sizes, entries 7 to 9, are on offer too.
    auto list = LayoutValueList(13, w, Wide(136));
    ASSERT_TRUE(list);
    ApplyLayoutChoice(13, list->entries[c.entry], c.entry, w, Wide(136));
    SettingsRecord out;
    StorePageLayout(w, out);
    EXPECT_EQ(out.PaperWidthHundredths, c.width) << c.entry;
    EXPECT_EQ(out.PaperHeightHundredths, c.height) << c.entry;
    EXPECT_EQ(out.PaperSizeRow, c.entry);
  }
  // Opened again, A4 shows the hundredths that were kept.
  SettingsRecord r = Defaults();
  r.PaperWidthHundredths = 827;
  r.PaperHeightHundredths = 1168;
  PageLayoutWork w = LoadPageLayout(r);
  LayoutFigures f = RecomputeLayout(w, Narrow());
  EXPECT_EQ(BuildLayoutRows(w, f)[13].substr(49), " 8.27 x 11.68");
}

TEST(PageLayoutRules, PaperListForNarrowCarriages) {
  PageLayoutWork w = LoadPageLayout(Defaults());
  // Entry 8 is a size for wide carriages. With a narrow one the list must not open on it, so the
  // current entry falls back to 5, letter paper. The switch lies between carriage widths 89 and
  // 90.
  w.PaperRow = 8;
  for (const auto& rule : {Narrow(), Wide(89)}) {
    auto list = LayoutValueList(13, w, rule);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries[1], "(Narrow Carriage)\xFF");
    EXPECT_EQ(list->entries[6], "     8.50 x 14.00");
    EXPECT_EQ(list->entries[7], "A3  11.69 x 16.54\xFF");
    EXPECT_EQ(list->entries[9], "    13.88 x 14.00\xFF");
    EXPECT_EQ(list->current, 5);
  }
  auto wide = LayoutValueList(13, w, Wide(90));
  EXPECT_EQ(wide->entries[1], " (Wide Carriage) \xFF");
  EXPECT_EQ(wide->entries[7], "A3  11.69 x 16.54");
  EXPECT_EQ(wide->current, 8);
  EXPECT_EQ(std::vector<int>({wide->top, wide->left, wide->width, wide->maxRow, wide->split}),
            std::vector<int>({4, 56, 17, 22, 4}));
}

TEST(PageLayoutRules, ListsWithoutAnyValueAreNotOffered) {
  // Inside margin 0 and outside margin 80 fill an 8-inch line at 10 pitch.
  SettingsRecord r = Defaults();
  // 0 + 80 fills the line without exceeding it, so the recompute does not reset the margins. The
  // inside list would have 80 - 80 = 0 values, and an empty optional is returned instead of an
  // empty list.
  r.InsideMarginChars = 0;
  r.OutsideMarginChars = 80;
  PageLayoutWork w = LoadPageLayout(r);
  RecomputeLayout(w, Narrow());
  EXPECT_FALSE(LayoutValueList(3, w, Narrow()));
  ASSERT_TRUE(LayoutValueList(5, w, Narrow()));  // the way out: a smaller outside margin
  EXPECT_EQ(LayoutValueList(5, w, Narrow())->current, 80);

  // A wide printer whose carriage width is 0 has no printable width.
  w = LoadPageLayout(Defaults());
  RecomputeLayout(w, Wide(0));
  // With no printable width the three lists measured in characters have nothing to offer, while
  // pitch and paper size stay available.
  for (int row : {3, 4, 5}) EXPECT_FALSE(LayoutValueList(row, w, Wide(0))) << row;
  EXPECT_TRUE(LayoutValueList(6, w, Wide(0)));
  EXPECT_EQ(LayoutValueList(13, w, Wide(0))->entries[1], "(Narrow Carriage)\xFF");

  // Margins of a damaged record leave no lines for the vertical lists.
  w = LoadPageLayout(Defaults());
  // Set in the work after loading, and still there after the recompute, since RecomputeLayout does
  // not write back corrected vertical margins. 70 lines at either edge already exceed the page's
  // 66.
  w.TM = 70;
  w.BM = 70;
  RecomputeLayout(w, Narrow());
  for (int row : {8, 9, 10}) EXPECT_FALSE(LayoutValueList(row, w, Narrow())) << row;
}

TEST(PageLayoutRules, WideCarriageNoteOnlyWhenTheWholeEightAndAHalfInchesPrint) {
  struct Case {
    int kind, carriage;
    float width;
    bool note;
  } cases[] = {
      {5, 136, 8.50f, true},  {2, 136, 8.50f, true}, {5, 85, 8.50f, true},  // a carriage of just the paper's width
      {5, 80, 8.50f, false},                         // 8.00 inches printable: the note would not be true
      {5, 84, 8.50f, false},  {4, 0, 8.50f, false},  // narrow
      {5, 136, 8.27f, false},                        // other paper
  };
  // The carriage counts in tenths of an inch here: 85 gives exactly the 8.50 inches required, 84
  // gives 8.40 and fails. The paper must be 8.50 wide as well, so 8.27 fails even with a carriage
  // of 136.
  for (const Case& c : cases) {
    PageLayoutWork w = LoadPageLayout(Defaults());
    w.W = c.width;
    EXPECT_EQ(WideCarriageNoteApplies(w, c.kind, Rule(c.kind, c.carriage)), c.note) << c.kind << " " << c.carriage;
  }
}

TEST(PageLayoutRules, InchesRoundHalvesAwayFromZero) {
  // One line at 8 lines per inch is 0.125 inches: shown as 0.13.
  SettingsRecord r = Defaults();
  r.LinesPerInch = 8;
  r.TopMarginLines = 1;
  PageLayoutWork w = LoadPageLayout(r);
  LayoutFigures f = RecomputeLayout(w, Narrow());
  // 0.125 is exact in binary, so formatting that rounds halves to even would print 0.12. The code
  // has to round the half up itself.
  EXPECT_EQ(At(BuildLayoutRows(w, f)[8], 35, 49), "( 0.13 inches) ");
}

TEST(PageLayoutRules, PitchZeroInTheRecordIsShownAsTen) {
  SettingsRecord r = Defaults();
  r.PitchCpi = 0;
  PageLayoutWork w = LoadPageLayout(r);
  // A pitch of 0 would give a line of no characters and leave the margin lists empty, so loading
  // replaces it with 10, the first entry of the pitch list.
  EXPECT_EQ(w.P, 10);
  EXPECT_EQ(LayoutValueList(6, w, Narrow())->current, 1);
  EXPECT_EQ(LayoutValueList(11, w, Narrow())->entries[2], "8 lines/inch");
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Every value the window can store passes the check the parameter file is
// read with: paper sizes, pitches, spacings and the last entry of every
// margin list on the widest and tallest paper.
TEST(PageLayoutRules, EveryRecordTheWindowStoresLoadsUnrepaired) {
  // 999 is the widest carriage RepairSettings leaves alone; 1000 is reset to 0. The record below
  // carries the same kind and width as this rule, so the check and the lists see one printer.
  const PrintWidthRule wide = Wide(999);
  const std::vector<std::string> papers = PaperSizeEntries(false);
  // Starts at 2 because entry 1 is the carriage heading, not a size.
  for (int entry = 2; entry <= 9; ++entry) {
    for (const char* pitch : {"10 chars/inch", "12 chars/inch", "17 chars/inch"}) {
      for (const char* spacing : {"6 lines/inch", "8 lines/inch"}) {
        SettingsRecord rec = Defaults();
        rec.PrinterKind = 5;
        rec.CarriageWidthChars = 999;
        rec.TabWidth = 8;
        rec.PrinterPort = 1;
        PageLayoutWork w = LoadPageLayout(rec);
        ApplyLayoutChoice(13, papers[static_cast<size_t>(entry)], entry, w, wide);
        ApplyLayoutChoice(6, pitch, 1, w, wide);
        ApplyLayoutChoice(11, spacing, 1, w, wide);
        RecomputeLayout(w, wide);
        // The choices build on one another, as the work is not reloaded between rows. The last
        // entry of a margin list still leaves something to print: with 80 characters and an
        // outside margin of 5, the largest inside margin is 74, leaving one. That keeps the next
        // list from being empty.
        for (int row : {3, 5, 8, 10}) {
          const std::optional<ValueList> list = LayoutValueList(row, w, wide);
          ASSERT_TRUE(list.has_value()) << row;
          ApplyLayoutChoice(row, list->entries.back(), static_cast<int>(list->entries.size()) - 1, w, wide);
          StorePageLayout(w, rec);
          // RepairSettings changes the record it is given, so it works on a copy, and the
          // comparison then shows that no field was touched.
          SettingsRecord checked = rec;
          EXPECT_FALSE(RepairSettings(checked))
              << papers[static_cast<size_t>(entry)] << " " << pitch << " " << spacing << " row " << row;
          EXPECT_EQ(checked, rec);
          // Brings the work up to date with the choice before the next row's list is built from
          // it.
          RecomputeLayout(w, wide);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tvx
