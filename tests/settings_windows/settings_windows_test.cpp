// The Remove Printer Control Codes, Custom Control Codes and Printer Setup
// windows on the in-memory display, and what all four settings windows share.
#include <functional>

#include "settings_windows/code_filter_window.h"
#include "settings_windows/custom_codes_window.h"
#include "settings_windows/page_layout_window.h"
#include "settings_windows/paper_path_window.h"
#include "settings_windows/printer_setup_window.h"
#include "tests/settings_windows/window_fixture.h"
#include "ui/help_contexts.h"
#include "ui/keys.h"

namespace tvx {
namespace {

using test::Cp;
using test::DumpAttrs;
using test::DumpChars;

// Leaving any of the four windows asks first, naming the window: NO goes
// back to the window (OK then stores), YES leaves with the window's own
// cancel value and the record as it was.
struct LeaveWindowTest : test::WindowFixture {
  // The name is the piece of the question's text that identifies the window. The two numbers are
  // the values returned after YES and after OK.
  struct Case {
    const char* name;
    std::function<int(SettingsWindowServices&)> run;
    int cancelled, ok;
  };
  // The return values have no common meaning: 13 is a cancel for the first two windows but the OK
  // of Printer Setup, so each window needs its own pair.
  static std::vector<Case> Cases() {
    return {
        {"Set Page Layout window.", [](SettingsWindowServices& s) { return SetPageLayoutWindow(s); }, 13, -1},
        {"Remove Printer Control Codes? window.", [](SettingsWindowServices& s) { return RemoveCodesWindow(s); }, 13,
         -1},
        {"Custom Control Codes window.", [](SettingsWindowServices& s) { return CustomCodesWindow(s); }, 27, 0},
        {"Printer Setup window.",
         [](SettingsWindowServices& s) {
           // The save callback may be null: the NO round ends in OK and still has to return 13.
           return PrinterSetupWindow(s, {{1, "cups:QUEUE1"}}, nullptr);
         },
         27, 13},
    };
  }
  // Searches every recorded screen, since the question is gone again by the time the window
  // returns. The text must lie within one screen row, because the dump breaks lines between rows.
  bool Showed(const std::string& text) const {
    for (const Display& d : screens)
      if (test::DumpChars(d).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(LeaveWindowTest, EscAsksByNameAndYesLeavesWhileNoGoesBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // YES runs first and must leave the record alone. The NO round ends in OK, which is free to
    // store.
    for (const bool yes : {true, false}) {
      // One fixture serves all eight runs. Without clearing the recorded screens, a question shown
      // in an earlier run could satisfy the checks of this one.
      screens.clear();
      scriptEnd = -1;
      // Taken anew in each round, because the OK of an earlier round may have changed the record.
      const SettingsRecord before = rec;
      // Keys are queued before the window runs and are consumed by it in this order.
      Esc();
      if (yes) {
        Enter();
      } else {
        Esc();    // NO
        Enter();  // OK, still highlighted
      }
      auto s = Services();
      EXPECT_EQ(c.run(s), yes ? c.cancelled : c.ok);
      EXPECT_TRUE(Showed(" Cancel without Saving??? "));
      EXPECT_TRUE(Showed(c.name));
      if (yes) {
        EXPECT_EQ(rec, before);
      }
    }
  }
}

struct CodeFilterWindowTest : test::WindowFixture {
  int Run() {
    auto s = Services();
    return RemoveCodesWindow(s);
  }
};

// Option 2 has to switch on both stored flags, each held as -1, because translating also removes
// the codes that cannot be translated.
TEST_F(CodeFilterWindowTest, TranslateChosenAndStored) {
  Home();  // the first row that can be highlighted is option 1
  Type("2");
  Enter();
  End();
  Enter();
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(rec.RemoveCodes, -1);
  EXPECT_EQ(rec.TranslateCodes, -1);
  EXPECT_EQ(Sounded(1000), 1);
  EXPECT_TRUE(TopicSeen(2));

  // Picks the earliest recorded screen with this title at row 6, column 23. A null result means
  // the window was never drawn there, so it is checked before use.
  const Display* open = FirstWith(Cp(" Remove any Printer Control Codes? "), 6, 23);
  ASSERT_TRUE(open);
  EXPECT_EQ(DumpChars(*open, 6, 7, 8, 74),
            "╔═══════════════ Remove any Printer Control Codes? ══════════════╗░░\n"
            "║ This option determines how the program will treat any printer  ║░░\n"
            "║ instructions it finds mixed in with the text. It can only      ║░░");
  // A list row appears six screen rows lower: option 1 is list row 10 and stands on row 16, and
  // the button row 15 stands on 21. The mouse positions in the tests below follow from this.
  EXPECT_EQ(DumpChars(*open, 15, 7, 22, 72),
            "║ ════════════════════════════════════════════════╤═════════════ ║\n"
            "║ 1.       Remove all IBM or EPSON Printer codes: │              ║\n"
            "║ 2.  Translate codes when possible, remove rest: │              ║\n"
            "║ ────────────────────────────────────────────────┼───────────── ║\n"
            "║ 3.                            Print file AS-IS: │ √            ║\n"
            "╠════════════════════════════════╦════════════════╧══════════════╣\n"
            "║          OK [ENTER key]        ║        CANCEL [ESC key]       ║\n"
            "╚════════════════════════════════╩═══════════════════════════════╝");
  // The explanation is never highlighted: Home lands on option 1.
  bool optionOneHighlighted = false;
  // Looks at all recorded screens, because the highlight rests on option 1 only between two keys
  // and the first or last screen need not show it.
  for (const auto& d : screens) {
    // Screens without the full title at this place are passed over, as their cells need not belong
    // to the list.
    if (d.RowChars(6, 23, 57) != Cp(" Remove any Printer Control Codes? ")) continue;
    // Attribute 71 is the highlight, printed as 47 by DumpAttrs, which uses hexadecimal. Screen
    // rows 7 to 14 are the explanation rows 1 to 8.
    for (int row = 7; row <= 14; ++row) EXPECT_NE(d.At(row, 8).attr, 71) << row;
    optionOneHighlighted |= d.At(16, 8).attr == 71;
  }
  EXPECT_TRUE(optionOneHighlighted);
  const Display* chosen = LastWith(Cp(" Remove any Printer Control Codes? "), 6, 23);
  // Columns 57 to 59 hold the divider, a blank and the mark. The mark has moved from row 19 to row
  // 17, so the old one was cleared as well.
  EXPECT_EQ(DumpChars(*chosen, 16, 57, 19, 59), "│  \n│ √\n┼──\n│  ");
}

TEST_F(CodeFilterWindowTest, CancelHalfAsksAndYesStoresNothing) {
  Type("1");  // option 1 only moves the check mark
  Enter();
  // The divider between the buttons is at column 40, so 41 is the first column that counts as
  // CANCEL.
  DoubleClick(21, 41);  // CANCEL half of the button row
  Esc();                // NO: back, the check mark still on option 1
  DoubleClick(21, 41);
  Enter();  // YES
  EXPECT_EQ(Run(), 13);
  // The check mark had moved to option 1, but the choice stays inside the window until OK, so the
  // record still holds 0.
  EXPECT_EQ(rec.RemoveCodes, 0);
  EXPECT_EQ(rec.TranslateCodes, 0);
  const Display* back = LastWith(Cp(" Remove any Printer Control Codes? "), 6, 23);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->RowChars(16, 59, 59), "\xFB");
}

TEST_F(CodeFilterWindowTest, OkHalfOfTheButtonRowStores) {
  Type("3");
  Enter();
  // Column 40 is the divider itself and still belongs to the OK half, one column left of the
  // CANCEL click above.
  DoubleClick(21, 40);
  // Set before the window runs, although the keys are already queued. Starting from -1 makes the 0
  // expected below proof that OK stored something.
  rec.RemoveCodes = -1;
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(rec.RemoveCodes, 0);
}

struct CustomCodesWindowTest : test::WindowFixture {
  int Run() {
    auto s = Services();
    return CustomCodesWindow(s);
  }
};

TEST_F(CustomCodesWindowTest, ByteChosenThenEscKeepsItAndOkStoresIt) {
  // The neighbouring row gets a value of its own, to show that editing Compressed On leaves it
  // alone.
  rec.CodeCompressedOff = {18, 0, 0};
  // Digits pick the option number, not the row: option 3 is on row 4 because row 3 is a separator.
  Type("3");  // row 4, Compressed On
  Enter();
  // The byte list opens on the current value 0, so fifteen steps down reach 15. Enter takes it and
  // moves on to byte 2.
  Down(15);  // byte 1: 15
  Enter();
  Down(3);  // byte 2: moved to 3, then Esc ends the row with it
  Esc();
  End();
  Enter();
  const Display before = con.Screen();
  EXPECT_EQ(Run(), 0);
  // The third byte was never visited, as Esc ended the row at byte 2, and so it keeps its 0.
  EXPECT_EQ(rec.CodeCompressedOn, (CodeSlot{15, 3, 0}));
  EXPECT_EQ(rec.CodeCompressedOff, (CodeSlot{18, 0, 0}));
  // The window must put back the characters it covered, so the screen afterwards equals the one
  // saved before the run.
  EXPECT_EQ(DumpChars(con.Screen()), DumpChars(before));
  EXPECT_TRUE(TopicSeen(6));
  EXPECT_TRUE(TopicSeen(7));

  const Display* open = FirstWith(Cp(" Custom Control Codes "), 2, 22);
  ASSERT_TRUE(open);
  EXPECT_EQ(DumpChars(*open, 2, 3, 7, 62),
            "╔════ Function ════ Custom Control Codes ════ Codes ═════╗░░\n"
            "║ 1.       10 Pitch: │ Chr$(000) + Chr$(000) + Chr$(000) ║░░\n"
            "║ 2.       12 Pitch: │ Chr$(000) + Chr$(000) + Chr$(000) ║░░\n"
            "║ ───────────────────┼────────────────────────────────── ║░░\n"
            "║ 3.  Compressed On: │ Chr$(000) + Chr$(000) + Chr$(000) ║░░\n"
            "║ 4.            Off: │ Chr$(018) + Chr$(000) + Chr$(000) ║░░");
  EXPECT_EQ(DumpChars(*open, 22, 3, 24, 62),
            "╠════════════════════╧═══════╦═══════════════════════════╣░░\n"
            "║       OK [ENTER key]       ║      CANCEL [ESC key]     ║░░\n"
            "╚════════════════════════════╩═══════════════════════════╝░░");

  // The byte list over the codes, the row being edited in its colours.
  const Display* bytes = FirstWith(Cp("  Hex │ Dec "), 4, 65);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(DumpChars(*bytes, 4, 64, 7, 77),
            "╔  Hex │ Dec ╗\n"
            "║ (&H00)   0 ↑\n"
            "║ (&H01)   1 ◘\n"
            "║ (&H02)   2 ▓");
  // Row 4 keeps the highlight left of column 23; byte 1 stands in columns 25 to 35.
  EXPECT_EQ(DumpAttrs(*bytes, 6, 22, 6, 26), "47 74 74 47 47");
  EXPECT_EQ(DumpAttrs(*bytes, 6, 35, 6, 37), "47 74 74");
  // The last screen with the list belongs to byte 2: byte 1 already reads 015, and the edit
  // colours have moved twelve columns right, from 25 to 37.
  const Display* second = LastWith(Cp("  Hex │ Dec "), 4, 65);
  EXPECT_EQ(DumpChars(*second, 6, 23, 6, 59), " │ Chr$(015) + Chr$(000) + Chr$(000) ");
  EXPECT_EQ(DumpAttrs(*second, 6, 36, 6, 38), "74 47 47");
}

// Three Esc keys in a row do three different things: the first closes the byte list and keeps 18,
// the second raises the cancel question, and the third answers NO.
TEST_F(CustomCodesWindowTest, CancelAnsweredNoKeepsEditsForALaterOk) {
  Type("1");  // row 1, 10 Pitch
  Enter();
  Down(18);
  Esc();
  Esc();  // the cancel question
  Esc();  // NO: back with the edit
  End();
  Enter();
  EXPECT_EQ(Run(), 0);
  // The edit outlived the question because it is kept in the window and reaches the record only on
  // OK.
  EXPECT_EQ(rec.Code10Pitch, (CodeSlot{18, 0, 0}));
}

TEST_F(CustomCodesWindowTest, CancelHalfAndYesStoresNothing) {
  Type("1");
  Enter();
  Down(18);
  Esc();
  // The buttons are list row 21, shown two rows lower on 23. Their divider is at column 32, so 33
  // falls in the CANCEL half.
  DoubleClick(23, 33);
  Enter();  // YES
  // The keys are only queued so far, so this copy is the record before any edit.
  const SettingsRecord stored = rec;
  EXPECT_EQ(Run(), 27);
  EXPECT_EQ(rec, stored);
}

struct PrinterSetupWindowTest : test::WindowFixture {
  // Counts calls of the save callback, which tells a confirmed setup from one that was left by
  // cancelling.
  int saves = 0;
  // LPT1 to LPTn, each on a queue of its own.
  int Run(int ports) {
    std::vector<PrinterPortChoice> choices;
    for (int n = 1; n <= ports; ++n) choices.push_back({n, "cups:QUEUE" + std::to_string(n)});
    auto s = Services();
    return PrinterSetupWindow(s, choices, [this] { ++saves; });
  }
};

TEST_F(PrinterSetupWindowTest, ThreePortsAndOkSavesAtOnce) {
  rec.PrinterPort = 2;
  // A single Enter is enough, since the window opens with the highlight on OK.
  Enter();
  EXPECT_EQ(Run(3), 13);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(rec.PrinterKind, 4);
  EXPECT_EQ(rec.PrinterPort, 2);
  EXPECT_EQ(Sounded(1000), 1);
  const Display* open = FirstWith(Cp(" Printer Setup "), 7, 39);
  ASSERT_TRUE(open);
  // Here a list row appears seven screen rows lower: the first port, row 10, is on 17 and the
  // buttons, row 14, on 21.
  EXPECT_EQ(DumpChars(*open, 7, 20, 22, 77),
            "╔══════════════════ Printer Setup ══════════════════╤══╗░░\n"
            "║ 1. Custom (Noncompatible)...    (Narrow Carriage) │  ║░░\n"
            "║ 2. Custom (Noncompatible)...    (Wide Carriage)   │  ║░░\n"
            "║ ──────────────────────────────────────────────────┼─ ║░░\n"
            "║ 3. IBM Proprinter or Compatible (Narrow Carriage) │√ ║░░\n"
            "║ 4. IBM Proprinter or Compatible (Wide Carriage)   │  ║░░\n"
            "║ ──────────────────────────────────────────────────┼─ ║░░\n"
            "║ 5. Epson FX / EX or Compatible  (Narrow Carriage) │  ║░░\n"
            "║ 6. Epson FX / EX or Compatible  (Wide Carriage)   │  ║░░\n"
            "║ ♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦♦ ║░░\n"
            "║ LPT1  cups:QUEUE1                                 │  ║░░\n"
            "║ LPT2  cups:QUEUE2                                 │√ ║░░\n"
            "║ LPT3  cups:QUEUE3                                 │  ║░░\n"
            "╠═══════════════════════════╦═══════════════════════╧══╣░░\n"
            "║       OK [ENTER key]      ║      CANCEL [ESC key]    ║░░\n"
            "╚═══════════════════════════╩══════════════════════════╝░░");
  EXPECT_EQ(open->At(21, 22).attr, 71);  // the highlight starts on OK, row 14
}

TEST_F(PrinterSetupWindowTest, ThePaperPathRowOpensThePortsPaperPathWhichOkStores) {
  rec.PrinterPort = 2;
  // The paths are indexed by port number minus one, so LPT2 is paths[1].
  PaperPaths paths{};
  int sheets = 0;
  // Stands in for the printed test sheet. It is handed the port number, not the index, and changes
  // the path directly; returning true reports that the sheet gave an answer.
  PaperPathServices paper{&paths, [&](int port, PaperPath& path) {
                            ++sheets;
                            EXPECT_EQ(port, 2);
                            path.PrintsUpperSide = true;  // as the test sheet's answers say
                            return true;
                          }};
  // The letter jumps to the row that starts with it. This row is present because paper path
  // services are passed in.
  Key("P");  // the paper path row
  Enter();
  Key("2");  // sheets land printed side up
  Enter();
  Key("6");  // the other end first
  Enter();
  Key("7");  // the test sheet
  Enter();
  // Two OKs are needed: the first hands the path back to Printer Setup, and the second writes it
  // to the caller's paths.
  End();
  Enter();  // OK in Paper Path
  End();
  Enter();  // OK in Printer Setup
  std::vector<PrinterPortChoice> choices = {{1, "cups:Q1", false}, {2, "cups:Q2", true}, {3, "", false}};
  auto s = Services();
  EXPECT_EQ(PrinterSetupWindow(
                s, choices, [this] { ++saves; }, paper),
            13);
  EXPECT_EQ(sheets, 1);
  // The three values come from three sources: key 2 for the side that lands up, the test sheet for
  // the side printed, and key 6 for the end fed first.
  EXPECT_EQ(paths[1], (PaperPath{true, true, true}));
  EXPECT_EQ(paths[0], PaperPath{});
  const Display* setup = FirstWith(Cp(" Printer Setup "), 7, 39);
  ASSERT_TRUE(setup);
  // The paper path row follows the last port and names the highlighted setting's port, LPT2. It
  // pushes the frame and the buttons one row down, to 21 and 22.
  EXPECT_EQ(DumpChars(*setup, 17, 20, 23, 75),
            "║ LPT1  cups:Q1                                     │  ║\n"
            "║ LPT2  cups:Q2 (PDF, any printer kind)             │√ ║\n"
            "║ LPT3  (no printer: set TARVENIX_LPT3)             │  ║\n"
            "║ Paper path of LPT2: face down                     │  ║\n"
            "╠═══════════════════════════╦═══════════════════════╧══╣\n"
            "║       OK [ENTER key]      ║      CANCEL [ESC key]    ║\n"
            "╚═══════════════════════════╩══════════════════════════╝");
  const Display* window = LastWith(Cp(" Paper Path of LPT2 "), 7, 36);
  ASSERT_TRUE(window);
  // Option 4 is ticked although no key chose it: the list was redrawn with what the test sheet
  // changed.
  EXPECT_EQ(DumpChars(*window, 8, 22, 17, 73),
            "1. Sheets land printed side DOWN in the out tray  │ \n"
            "2. Sheets land printed side UP in the out tray    │√\n"
            "──────────────────────────────────────────────────┼─\n"
            "3. It prints the side facing DOWN in its tray     │ \n"
            "4. It prints the side facing UP in its tray       │√\n"
            "──────────────────────────────────────────────────┼─\n"
            "5. The stack goes back in the same end first      │ \n"
            "6. It goes back the other end first (backs turned)│√\n"
            "──────────────────────────────────────────────────┼─\n"
            "7. Print a test sheet: it finds all this out      │ ");
  EXPECT_TRUE(TopicSeen(kHelpPaperPath));
  // Printer Setup then names the path of the port.
  EXPECT_NE(LastWith(Cp("Paper path of LPT2: face up, prints the upper ..."), 20, 22), nullptr);
}

TEST_F(PrinterSetupWindowTest, CancellingEitherWindowKeepsThePaths) {
  PaperPaths paths{};
  // No test sheet is supplied, and the keys below never choose the row that would ask for one.
  PaperPathServices paper{&paths, nullptr};
  Key("P");
  Enter();
  Key("2");
  Enter();
  // Paper Path closes on Esc without a question, so the next key already goes to Printer Setup.
  Esc();  // Paper Path: CANCEL
  Key("P");
  Enter();
  Key("2");
  Enter();
  End();
  Enter();  // OK there
  // The path accepted in the second visit is still only held by Printer Setup, and cancelling that
  // window has to drop it too.
  Esc();    // Printer Setup: cancel
  Enter();  // YES, cancel it
  std::vector<PrinterPortChoice> choices = {{1, "cups:Q1", false}};
  auto s = Services();
  EXPECT_EQ(PrinterSetupWindow(
                s, choices, [this] { ++saves; }, paper),
            27);
  EXPECT_EQ(paths, PaperPaths{});
  EXPECT_EQ(saves, 0);
}

TEST_F(PrinterSetupWindowTest, PortTheMachineLacksIsStoredAsLpt1) {
  // Only LPT1 is offered in this run. The window ticks it in place of the stored LPT3, and OK
  // stores what is shown.
  rec.PrinterPort = 3;
  Enter();
  EXPECT_EQ(Run(1), 13);
  EXPECT_EQ(rec.PrinterPort, 1);
  const Display* open = FirstWith(Cp(" Printer Setup "), 7, 39);
  EXPECT_EQ(DumpChars(*open, 17, 22, 17, 73), "LPT1  cups:QUEUE1                                 │√");
}

TEST_F(PrinterSetupWindowTest, NarrowKindResetsWidePaperWithAWarning) {
  rec.PrinterKind = 5;
  // Paper sizes are in hundredths of an inch: 1388 is the 13.88 that the warning quotes, so the
  // old width must still be known when the text is made.
  rec.PaperWidthHundredths = 1388;
  rec.PaperHeightHundredths = 1400;
  rec.PaperSizeRow = 9;
  Type("3");  // IBM narrow
  Enter();
  End();
  Enter();
  Enter();  // OK in the warning
  EXPECT_EQ(Run(1), 13);
  EXPECT_EQ(rec.PrinterKind, 4);
  // The width, the height and the paper size row are reset together, so that the stored row goes
  // on matching the stored size.
  EXPECT_EQ(rec.PaperWidthHundredths, 850);
  EXPECT_EQ(rec.PaperHeightHundredths, 1100);
  EXPECT_EQ(rec.PaperSizeRow, 5);
  EXPECT_EQ(saves, 1);
  const Display* warning = FirstWith(Cp(" WARNING! "), 12, 35);
  ASSERT_TRUE(warning);
  EXPECT_EQ(DumpChars(*warning, 12, 16, 21, 64),
            "╔══════════════════ WARNING! ═══════════════════╗\n"
            "║  You have selected a NARROW Carriage Printer. ║\n"
            "║  Since the \"Set Page Layout\" Menu called for  ║\n"
            "║               13.88 inch wide paper,          ║\n"
            "║ it has been reset to 8.50 X 11.00 inch paper. ║\n"
            "║  If this is not what you want, please change  ║\n"
            "║     it using the \"Set Page Layout\" Menu.      ║\n"
            "╠═══════════════════════════════════════════════╣\n"
            "║                OK [Enter Key]                 ║\n"
            "╚═══════════════════════════════════════════════╝");
  // The setup window behind the box is dimmed.
  EXPECT_EQ(warning->At(9, 70).attr, 48);
}

// The limit itself is allowed: a width of 850 is not too wide for a narrow carriage. With no
// warning to answer, one Enter after End is enough.
TEST_F(PrinterSetupWindowTest, PaperOfEightAndAHalfInchesStays) {
  rec.PrinterKind = 8;
  Type("5");  // Epson narrow
  Enter();
  End();
  Enter();
  EXPECT_EQ(Run(1), 13);
  EXPECT_EQ(rec.PrinterKind, 7);
  EXPECT_EQ(rec.PaperWidthHundredths, 850);
  EXPECT_EQ(FirstWith(Cp(" WARNING! "), 12, 35), nullptr);
}

// OK on a custom kind opens the codes window before anything is stored. Cancelling there returns
// to Printer Setup with the kind still unconfirmed, so a second cancel leaves kind 4 in the record
// and saves nothing.
TEST_F(PrinterSetupWindowTest, CustomKindCancelledInTheCodesWindowIsNotStored) {
  Type("1");
  Enter();
  End();
  Enter();  // confirm: the codes window opens
  Esc();
  Enter();  // YES in the codes window's cancel question
  Esc();
  Enter();  // YES in the setup window's
  EXPECT_EQ(Run(1), 27);
  EXPECT_EQ(rec.PrinterKind, 4);
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(FirstWith(Cp(" Custom Control Codes "), 2, 22) != nullptr);
  // Back from the codes window, the setup list was opened afresh.
  EXPECT_TRUE(TopicSeen(6));
  const Display* dimmed = FirstWith(Cp(" Custom Control Codes "), 2, 22);
  EXPECT_EQ(dimmed->At(10, 70).attr, 48);
}

TEST_F(PrinterSetupWindowTest, WideKindAsksTheCarriageWidthAndRefusesZero) {
  rec.CarriageWidthChars = 80;
  // Screen row 12 is list row 5, the IBM wide kind, and choosing it sets kind 5.
  DoubleClick(12, 30);  // IBM wide
  End();
  Enter();
  // A width of 0 is refused with a tone and the box stays open, so the next digits go to the same
  // field.
  Type("0");
  Enter();  // refused: the old 80 comes back
  Type("132");
  Enter();
  EXPECT_EQ(Run(1), 13);
  EXPECT_EQ(rec.PrinterKind, 5);
  EXPECT_EQ(rec.CarriageWidthChars, 132);
  EXPECT_EQ(Sounded(1200), 1);  // the refusal
  const Display* box = FirstWith(Cp(" Carriage Width "), 9, 31);
  ASSERT_TRUE(box);
  EXPECT_EQ(DumpChars(*box, 9, 15, 16, 64),
            "┌─────────────── Carriage Width ─────────────────┐\n"
            "│ Please enter the maximum number of characters  │\n"
            "│ your printer can print while in 10 pitch mode. │\n"
            "│ (See your printer manual for this information) │\n"
            "│                             ┌─────┐            │\n"
            "│         Maximum characters: │ 80  │            │\n"
            "│                             └─────┘            │\n"
            "└────────────────────────────────────────────────┘");
  EXPECT_EQ(DumpAttrs(*box, 16, 64, 17, 66), "70 08 08\n08 08 08");
  EXPECT_EQ(box->At(9, 31).attr, 23);
  // After the refusal the field shows the old width again.
  const Display* again = LastWith(Cp("80  "), 14, 47);
  ASSERT_TRUE(again);
}

// Confirming a wide kind asks for the width even when the kind has not changed. Esc drops the
// typed 9 but does not cancel the setup, which still returns 13 and saves once.
TEST_F(PrinterSetupWindowTest, EscInTheCarriageWidthKeepsTheOldValue) {
  rec.PrinterKind = 5;
  rec.CarriageWidthChars = 136;
  Enter();
  Type("9");
  Esc();
  EXPECT_EQ(Run(1), 13);
  EXPECT_EQ(rec.CarriageWidthChars, 136);
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace tvx

namespace tvx {
namespace {

// Runs the width box by itself, without Printer Setup around it.
struct CarriageWidthTest : test::WindowFixture {};

// F1 in the number field opens the window's help and editing goes on with
// what was typed.
TEST_F(CarriageWidthTest, F1GivesHelpAndKeepsTheFieldBeingTyped) {
  rec.CarriageWidthChars = 80;
  // The first digit replaces the 80 shown in the field, so the result is 132 and not 80132. The
  // Enter after F1 must reach the field and not be used up by the help.
  backend.Type("132").Extended(kScanF1).Key("\r");
  SettingsWindowServices s = Services();
  CarriageWidthWindow(s);
  EXPECT_TRUE(TopicSeen(kHelpCarriageWidth));
  EXPECT_EQ(rec.CarriageWidthChars, 132);
}

}  // namespace
}  // namespace tvx
