#include "settings_windows/page_layout_window.h"

#include "tests/settings_windows/window_fixture.h"

namespace tvx {
namespace {

using test::Cp;
using test::DumpAttrs;
using test::DumpChars;

struct PageLayoutWindowTest : test::WindowFixture {
  int Run() {
    auto s = Services();
    return SetPageLayoutWindow(s);
  }
};

TEST_F(PageLayoutWindowTest, OpensDecoratedAndCancelLeavesEverything) {
  const Display before = con.Screen();
  const SettingsRecord stored = rec;
  Esc();
  Enter();  // YES: cancel all changes
  EXPECT_EQ(Run(), 13);
  EXPECT_EQ(rec, stored);
  EXPECT_EQ(DumpChars(con.Screen(), 3, 1, 24, 80), DumpChars(before, 3, 1, 24, 80));
  EXPECT_EQ(DumpAttrs(con.Screen(), 3, 1, 24, 80), DumpAttrs(before, 3, 1, 24, 80));
  EXPECT_EQ(colours.Palette[2], 49);
  EXPECT_EQ(colours.Palette[3], 48);

  const Display* open = FirstWith(Cp(" Set Page Layout "), 5, 30);
  ASSERT_TRUE(open);
  EXPECT_EQ(DumpChars(*open, 5, 5, 6, 73),
            "╔═════════ Function ═════ Set Page Layout ═════ Value ════════════╗░░\n"
            "║ 1.            Reformat document:│                YES            ║░░");
  EXPECT_EQ(DumpChars(*open, 21, 5, 23, 73),
            "╠════════════════════════════════╦╧═══════════════════════════════╣░░\n"
            "║          OK [ENTER key]        ║        CANCEL [ESC key]        ║░░\n"
            "╚════════════════════════════════╩════════════════════════════════╝░░");
  EXPECT_EQ(DumpChars(*open, 25, 1, 25, 80),
            "  ↑↓ <Home> or <End> to move, <Enter> or <Space> to Select or Toggle On/Off.    ");
  // Title colour, plain labels on the frame, the value part of the split rows.
  EXPECT_EQ(open->At(5, 30).attr, 23);
  EXPECT_EQ(open->At(5, 15).attr, 112);
  EXPECT_EQ(DumpAttrs(*open, 8, 54, 8, 56), "70 74 74");
  EXPECT_EQ(open->At(22, 6).attr, 71);  // the OK row carries the highlight
  ASSERT_FALSE(topics.empty());
  EXPECT_EQ(topics.front(), 0);  // the help-only menu bar
  EXPECT_TRUE(TopicSeen(4));
  EXPECT_FALSE(TopicSeen(5));
}

TEST_F(PageLayoutWindowTest, PitchChosenWithKeysIsStoredOnOk) {
  Type("5");  // row 6, the pitch
  Enter();
  Down(2);
  Enter();
  End();
  Enter();
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(rec.PitchCpi, 17);
  EXPECT_EQ(rec.InsideMarginChars, 10);
  EXPECT_EQ(Sounded(1000), 1);
  EXPECT_TRUE(TopicSeen(5));

  const Display* list = FirstWith(Cp(" Pitch "), 11, 65);
  ASSERT_TRUE(list);
  EXPECT_EQ(DumpChars(*list, 11, 60, 15, 78),
            "╔════ Pitch ════╗░░\n"
            "║ 10 chars/inch ║░░\n"
            "║ 12 chars/inch ║░░\n"
            "║ 17 chars/inch ║░░\n"
            "╚═══════════════╝░░");
  EXPECT_EQ(list->At(11, 65).attr, 23);
  EXPECT_EQ(DumpAttrs(*list, 12, 61, 13, 63), "47 47 47\n70 74 74");
  const Display* after = LastWith(Cp(" Set Page Layout "), 5, 30);
  ASSERT_TRUE(after);
  EXPECT_EQ(DumpChars(*after, 11, 7, 11, 70), "5.  Characters per inch (Pitch):│                 17 CHARS/INCH ");
  EXPECT_EQ(DumpChars(*after, 9, 7, 9, 70), "3.       Length of Printed Line:│ ( 7.12 inches) 121 CHARACTERS ");
}

TEST_F(PageLayoutWindowTest, MouseChoosesValueAndCancelHalfAsksFirst) {
  DoubleClick(8, 20);   // row 3, the inside margin
  DoubleClick(13, 65);  // third visible entry of the scrolled list
  DoubleClick(22, 50);  // CANCEL half of the button row
  Esc();                // NO: back to the window
  DoubleClick(22, 20);  // OK half
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(rec.InsideMarginChars, 2);
  const Display* list = FirstWith(Cp("  Inner Margin "), 11, 61);
  ASSERT_TRUE(list);
  // 75 values from 0 scroll in 10 rows; the current value 10 is the last
  // row shown, the scroll bar is in the right frame column.
  EXPECT_EQ(DumpChars(*list, 11, 60, 14, 78),
            "╔  Inner Margin ╗░░\n"
            "║ ( 0.10\")   1  ↑░░\n"
            "║ ( 0.20\")   2  ▓░░\n"
            "║ ( 0.30\")   3  ◘░░");
  EXPECT_EQ(DumpChars(*list, 21, 60, 22, 76), "║ ( 1.00\")  10  ↓\n╚═══════════════╝");
  EXPECT_TRUE(FirstWith(Cp(" Cancel without Saving??? "), 10, 27) != nullptr);
}

TEST_F(PageLayoutWindowTest, WideCarriageNoteWhileAHorizontalListIsOpen) {
  rec.PrinterKind = 5;
  rec.CarriageWidthChars = 136;
  Type("2");  // row 3
  Enter();
  Esc();  // leaves the list: nothing changes
  End();
  Enter();
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(rec.InsideMarginChars, 10);
  const Display* note = LastWith(Cp(" Please Note... "), 12, 22);
  ASSERT_TRUE(note);
  EXPECT_EQ(DumpChars(*note, 12, 4, 19, 58),
            "┌───────────────── Please Note... ──────────────────┐══\n"
            "│ Since you have selected a Wide Carriage printer,  │ 3\n"
            "│ and 8.50 inch wide paper, Tarvenix! will assume   │60\n"
            "│ that 8.50 inches is available for printing.  To   │ 3\n"
            "│ limit it to 8.00 inches, select a Narrow Carriage │ 6\n"
            "│ printer using the Printer Setup function.         │══\n"
            "└───────────────────────────────────────────────────┘8.\n"
            "░║ ════════════════════════════════╪═══════════════════");
  EXPECT_EQ(DumpAttrs(*note, 12, 55, 13, 58), "0E 0E 70 70\n0E 0E 08 08");
  EXPECT_EQ(DumpAttrs(*note, 18, 4, 19, 8), "0E 0E 0E 0E 0E\n17 70 08 08 08");
  EXPECT_EQ(note->At(12, 22).attr, 23);
  // The list stands beside the note.
  EXPECT_EQ(DumpChars(*note, 11, 60, 11, 76), "╔  Inner Margin ╗");
  EXPECT_GE(Sounded(1000), 2);  // the note's tone and the OK tone
  const Display* after = LastWith(Cp(" Set Page Layout "), 5, 30);
  ASSERT_TRUE(after);
  EXPECT_EQ(DumpChars(*after, 12, 4, 19, 58), DumpChars(screens.front(), 12, 4, 19, 58));
}

TEST_F(PageLayoutWindowTest, NoWideCarriageNoteWhenTheCarriageIsNarrowerThanThePaper) {
  rec.PrinterKind = 5;
  rec.CarriageWidthChars = 80;  // 8.00 of the 8.50 inches print
  Type("2");
  Enter();
  Esc();
  End();
  Enter();
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(FirstWith(Cp(" Inner Margin "), 11, 62) != nullptr);
  EXPECT_EQ(LastWith(Cp(" Please Note... "), 12, 22), nullptr);
}

TEST_F(PageLayoutWindowTest, RowWithoutAnyFittingValueIsRefusedWithABeep) {
  rec.InsideMarginChars = 0;
  rec.OutsideMarginChars = 80;
  Type("2");  // row 3: no inside margin fits beside 80 characters
  Enter();
  Type("4");  // row 5 offers 0 to 79
  Enter();
  Enter();  // the current entry: 80 would fill the line, the list starts on 79
  End();
  Enter();
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Sounded(1200), 1);  // the warning chime, once
  EXPECT_EQ(FirstWith(Cp("  Inner Margin "), 11, 61), nullptr);
  EXPECT_EQ(rec.InsideMarginChars, 0);
  EXPECT_EQ(rec.OutsideMarginChars, 79);
}

TEST_F(PageLayoutWindowTest, RowsLockedUntilReformattingIsSwitchedOn) {
  rec.ReformatDocument = 0;
  rec.TopMarginLines = 4;
  Home();
  Down(2);  // row 3, then row 5: row 4 is locked
  Enter();
  Esc();
  Home();
  Enter();  // reformat on: the rows are redrawn in place
  End();
  Enter();
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(rec.ReformatDocument, -1);
  EXPECT_TRUE(FirstWith(Cp("  Outer Margin "), 11, 61) != nullptr);
  const Display* locked = FirstWith(Cp(" Set Page Layout "), 5, 30);
  ASSERT_TRUE(locked);
  EXPECT_EQ(DumpChars(*locked, 8, 7, 9, 70),
            "2.     Right page Inside Margin:│ ( 1.00 inches)  10 CHARACTERS \n"
            "3.   Max length of Printed Line:│ ( 6.50 inches)  65 CHARACTERS ");
  EXPECT_EQ(DumpChars(*locked, 13, 39, 13, 70), "│ ( 0.00 inches)   0 LINES      ");
  const Display* on = LastWith(Cp(" Set Page Layout "), 5, 30);
  EXPECT_EQ(DumpChars(*on, 13, 7, 13, 70), "6.                   Top Margin:│ ( 0.67 inches)   4 LINES      ");
  EXPECT_EQ(DumpChars(*on, 6, 56, 6, 58), "YES");
}

}  // namespace
}  // namespace tvx
