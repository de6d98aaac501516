/*
 * Plays scripted keys, mouse moves and Alt states into the menu bar and the pull-down boxes, then
 * compares the characters and colours on the screen. The bar answers with a menu number or -1 and
 * may empty or replace the key it was given. The box is polled: the fixture keeps menu, item, key
 * and mode between calls, and mode goes from MenuOpen to MenuPoll and ends at MenuChosen. A call
 * with MenuClose puts the old screen back, so a polled box needs Close before the screen can be
 * compared with an earlier one.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>

#include "program/menu_table.h"
#include "tests/ui/windows_fixture.h"

namespace tvx {
namespace {

// An extended key is two characters, NUL and then the scan code. The brace list keeps the NUL; a
// string built from a C literal would stop at it and be empty.
const std::string kUp{'\0', 72}, kDown{'\0', 80}, kLeft{'\0', 75}, kRight{'\0', 77}, kHome{'\0', 71}, kEnd{'\0', 79},
    kF10{'\0', 68};
std::string AltKey(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct MenuTest : test::ConsoleFixture {
  Menus menus{con, colours};
  MenuTable table;
  int menu = 0, item = 0, mode = MenuOpen;
  std::string key;

  MenuTest() {
    LoadMainMenus(table);
    menus.DrawMenuBar(table.MenuText, table.MenuFlags);
  }
  // Hands the key straight to the bar, not through the script. The member keeps what the bar
  // leaves in it, so a test can see whether the key was used up.
  int BarKey(std::string k) {
    key = std::move(k);
    return menus.MenuBarKey(key, table.MenuText, table.MenuFlags);
  }
  void Pull() { menus.PullDownMenu(table.MenuText, table.MenuFlags, menu, item, key, mode); }
  // Items count from 1. With i = 0 the menu picks the item itself, which is item 1 on a first
  // open.
  void Open(int m, int i = 0) {
    menu = m;
    item = i;
    mode = MenuOpen;
    Pull();
  }
  // Goes through the scripted keyboard, and one poll is enough to take the key.
  void Press(const std::string& k) {
    script.Key(k);
    Pull();
  }
  // Polls the open menu until it ends or the script has been played.
  void RunToEnd() {
    // The limit stops a menu that does not end from hanging the test; the checks after the loop
    // then fail.
    for (int i = 0; i < 10000 && mode != MenuChosen; ++i) Pull();
  }
  void Close() {
    mode = MenuClose;
    Pull();
  }
  // The bar loop a caller runs: until a menu, Esc, or the bar lets go.
  int BarLoop() {
    con.AltDown();  // the caller's check that led into the loop
    key.clear();
    for (int i = 0; i < 1000; ++i) {
      int m = menus.MenuBarKey(key, table.MenuText, table.MenuFlags);
      if (m >= 0 || KeyCode(key) == 27 || !menus.BarActive()) return m;
      key = con.InKey();
    }
    // Differs from the bar's own -1, so a loop that ran out is not mistaken for Esc.
    return -2;
  }
  // Takes two calls because the bar has to see Alt down and then up. It enters keyboard mode on
  // the release, provided no other key came in between.
  void TapAlt() {
    script.modifiers = {true, true, false};
    BarKey("");
    script.modifiers.alt = false;
    BarKey("");
  }
  // The item comes first and the menu second: Flags(4, 1) is item 4 of the Print menu.
  int& Flags(int i, int m) { return table.MenuFlags[static_cast<size_t>(i)][static_cast<size_t>(m)]; }
};

TEST_F(MenuTest, BarPlacesTheTitlesAndTheirAltCodes) {
  // 23 characters up to the end of Options and 31 blanks put the H of Help in column 55; its four
  // letters and six blanks end the bar at column 64.
  EXPECT_EQ(Row(1, 1, 64), "   File  Print  Options" + std::string(31, ' ') + "Help      ");
  EXPECT_TRUE(RowAttr(1, 1, 64, 48));
  EXPECT_EQ(AttrOf(1, 65), 7);
  EXPECT_EQ(menus.MenuAltCodes(), std::string({33, 25, 24, 35}));
  EXPECT_EQ(table.MenuText[2][2].size(), 42u);
  EXPECT_EQ(table.MenuText[3][2].size(), 42u);
}

TEST_F(MenuTest, MouseOnATitleAndAltLettersGiveMenus) {
  struct Case {
    int col, menu;
  };
  // A title answers on its text and one column to each side. File stands in columns 4 to 7, so 3
  // and 8 hit it, while 9 already belongs to Print.
  const Case cases[] = {{2, -1}, {3, 0}, {8, 0}, {9, 1}, {15, 1}, {16, 2}, {53, -1}, {54, 3}, {59, 3}, {60, -1}};
  for (const Case& c : cases) {
    // The bar reads the pointer without waiting: no pauses in this script.
    script.MouseAt(1, c.col, 1);
    EXPECT_EQ(BarKey(""), c.menu) << c.col;
    script.MouseAt(1, c.col, 0);
  }
  EXPECT_EQ(BarKey(AltKey(25)), 1);   // Alt+P
  EXPECT_EQ(BarKey(AltKey(35)), 3);   // Alt+H
  EXPECT_EQ(BarKey(AltKey(45)), -1);  // Alt+X
}

TEST_F(MenuTest, AltTapWalksTheBarAndEnterOpens) {
  script.modifiers = {true, true, false};
  EXPECT_EQ(BarKey(""), -1);
  for (int col : {4, 10, 17, 55}) EXPECT_EQ(AttrOf(1, col), 52) << col;  // hot letters while held
  EXPECT_EQ(AttrOf(1, 5), 48);
  script.modifiers.alt = false;
  EXPECT_EQ(BarKey(""), -1);
  EXPECT_TRUE(menus.KeyboardMode());
  EXPECT_TRUE(RowAttr(1, 5, 8, 71));
  EXPECT_EQ(AttrOf(1, 3), 71);
  EXPECT_EQ(AttrOf(1, 4), 79);
  // Three steps from File, menu 0, reach Help, menu 3, whose highlight covers columns 54 to 59.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BarKey(kRight), -1);
  EXPECT_EQ(AttrOf(1, 54), 71);
  EXPECT_EQ(AttrOf(1, 55), 79);
  EXPECT_TRUE(RowAttr(1, 56, 59, 71));
  EXPECT_EQ(AttrOf(1, 3), 48);
  EXPECT_EQ(AttrOf(1, 4), 52);  // back to the bar colour with its hot letter
  EXPECT_EQ(key, "");
  BarKey(kRight);  // the fourth comes back to File
  EXPECT_EQ(AttrOf(1, 5), 71);
  EXPECT_EQ(AttrOf(1, 56), 48);
  EXPECT_EQ(BarKey("\r"), 0);
  EXPECT_EQ(key, "");
  EXPECT_FALSE(menus.KeyboardMode());
  EXPECT_TRUE(RowAttr(1, 1, 64, 48));
}

TEST_F(MenuTest, AltWithAnotherKeyOpensNothing) {
  script.modifiers = {true, true, false};
  EXPECT_EQ(BarKey(""), -1);
  EXPECT_EQ(BarKey(AltKey(45)), -1);  // Alt+X: no such menu
  script.modifiers.alt = false;
  EXPECT_EQ(BarKey(""), -1);
  // Another key during the hold cancels the tap. The release then hands back Esc, which ends a
  // loop such as BarLoop.
  EXPECT_EQ(key, "\x1b");
  EXPECT_FALSE(menus.KeyboardMode());
  EXPECT_TRUE(RowAttr(1, 1, 64, 48));
}

TEST_F(MenuTest, F10EntersKeyboardModeLikeAnAltTap) {
  script.Extended(68).Wait(0.3).Extended(77).Key("\r");
  EXPECT_EQ(BarLoop(), 1);  // F10, Right, Enter: the Print menu
  EXPECT_FALSE(menus.BarActive());
  EXPECT_TRUE(RowAttr(1, 1, 64, 48));

  script.Extended(68).Wait(0.3).Extended(68).Wait(0.3);
  EXPECT_EQ(BarLoop(), -1);  // a second F10 leaves the bar
  EXPECT_EQ(key, "\x1b");
  EXPECT_FALSE(menus.KeyboardMode());
}

TEST_F(MenuTest, ClickOffTheBarLeavesKeyboardMode) {
  TapAlt();
  script.MouseAt(12, 40, 1);
  EXPECT_EQ(BarKey(""), -1);
  EXPECT_FALSE(menus.BarActive());
  EXPECT_TRUE(RowAttr(1, 1, 64, 48));
  int status, presses, x, y;
  con.MousePresses(1, status, presses, x, y);
  EXPECT_EQ(presses, 1);  // still there for the window under the pointer
}

TEST_F(MenuTest, KeyboardModeKeys) {
  struct Case {
    std::string key;
    int menu;
    std::string keyAfter;
  };
  // Letters match a title in either case, and Up opens the highlighted title, File after a fresh
  // tap. A key that opens a menu is used up; one that does not stays in key for the caller. Each
  // case leaves keyboard mode, hence the new tap per round.
  const Case cases[] = {{"o", 2, ""},
                        {"H", 3, ""},
                        {"x", -1, "x"},
                        {"\x1b", -1, "\x1b"},
                        {AltKey(83), -1, AltKey(83)},
                        {AltKey(59), -1, AltKey(59)},
                        {kUp, 0, ""}};
  for (const Case& c : cases) {
    TapAlt();
    ASSERT_TRUE(menus.KeyboardMode());
    EXPECT_EQ(BarKey(c.key), c.menu) << c.menu;
    EXPECT_EQ(key, c.keyAfter);
    EXPECT_FALSE(menus.KeyboardMode());
    EXPECT_TRUE(RowAttr(1, 1, 64, 48));
  }
}

TEST_F(MenuTest, PrintMenuHotLetterFindsEnabledItemsOnly) {
  FillBackground();
  menus.DrawMenuBar(table.MenuText, table.MenuFlags);
  const Display before = con.Screen();
  Open(1);
  EXPECT_EQ(mode, MenuPoll);
  // Box under "Print": X = 9, widest item 39 characters.
  std::string rule;
  // 39 characters of text and a blank on each side make 41; with the two corners the box spans
  // columns 8 to 50. The rule character takes several bytes in UTF-8, so it is appended as a
  // string.
  for (int i = 0; i < 41; ++i) rule += "─";
  EXPECT_EQ(Row(2, 8, 50), "┌" + rule + "┐");
  EXPECT_EQ(Row(3, 8, 22), "│ Analyze File ");
  EXPECT_EQ(Row(8, 8, 26), "│ Reprint Sheets...");
  EXPECT_EQ(AttrOf(8, 18), 52);  // its hot letter S
  EXPECT_EQ(Row(9, 8, 10), "└──");
  EXPECT_EQ(AttrOf(3, 9), 71);
  EXPECT_TRUE(RowAttr(3, 11, 49, 71));
  EXPECT_EQ(AttrOf(3, 10), 79);
  EXPECT_EQ(AttrOf(3, 11), 71);
  EXPECT_EQ(AttrOf(6, 28), 52);        // the v of Previously
  EXPECT_TRUE(RowAttr(1, 9, 15, 71));  // title highlighted
  Press("v");
  EXPECT_EQ(item, 4);
  Press("v");
  EXPECT_EQ(item, 4);
  EXPECT_TRUE(RowAttr(3, 11, 49, 48));
  EXPECT_EQ(AttrOf(3, 10), 52);
  EXPECT_TRUE(RowAttr(6, 9, 27, 71));
  Press("\r");
  EXPECT_EQ(mode, MenuChosen);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(item, 4);
  Close();
  EXPECT_EQ(mode, MenuClose);
  EXPECT_TRUE(con.Screen() == before);

  Open(1, 4);  // the same menu reopens on its last item
  EXPECT_EQ(item, 4);
  Close();

  // Disabling adds 1 to the flags and enabling takes it away again, so the rest of the value,
  // 4608, must survive both.
  SetItemDisabled(Flags(4, 1), -1);
  EXPECT_EQ(Flags(4, 1), 4608 + 1);
  Open(1, 0);
  EXPECT_EQ(AttrOf(6, 10), 56);
  EXPECT_EQ(AttrOf(6, 28), 56);
  Press("v");
  // The hot letter of a disabled item finds nothing, so the highlight stays where the open put it.
  EXPECT_EQ(item, 1);
  for (int i = 0; i < 3; ++i) Press(kDown);  // a disabled item can be highlighted
  EXPECT_EQ(item, 4);
  Press("\r");  // but not chosen
  EXPECT_EQ(mode, MenuPoll);
  EXPECT_EQ(key, "");
  Close();
  SetItemDisabled(Flags(4, 1), 0);
  EXPECT_EQ(Flags(4, 1), 4608);
}

TEST_F(MenuTest, ArrowsJumpOverSeparatorsAndWrap) {
  struct Case {
    int from;
    std::string key;
    int to;
  };
  // Items 4 and 6 are stepped over: 3 goes to 5 and 5 to 7. Item 9 is the last, so Down wraps from
  // it to 1. The Home case shows that a menu can still be opened on item 4.
  const Case cases[] = {{3, kDown, 5}, {5, kUp, 3},   {9, kDown, 1}, {1, kUp, 9},
                        {5, kDown, 7}, {4, kHome, 1}, {2, kEnd, 9}};
  Open(0);  // from now on the File menu keeps the item it is given
  Close();
  for (const Case& c : cases) {
    Open(0, c.from);
    ASSERT_EQ(item, c.from);
    Press(c.key);
    EXPECT_EQ(item, c.to) << c.from;
    // Item n is drawn in row n + 2, so going from 3 to 5 must light row 7.
    EXPECT_EQ(AttrOf(c.to + 2, 5), 71);
    Close();
  }
  Open(0, 1);
  Press(kLeft);
  EXPECT_EQ(menu, 3);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(At(2, 53).ch, 0xDA);
  Press(kRight);
  EXPECT_EQ(menu, 0);
  Close();
}

TEST_F(MenuTest, BoxesStayOnTheScreenWithTheirShadows) {
  Open(3);  // Help: widest item 22, title at column 55
  EXPECT_EQ(At(2, 53).ch, 0xDA);
  EXPECT_EQ(At(2, 78).ch, 0xBF);
  EXPECT_EQ(At(6, 78).ch, 0xD9);
  EXPECT_EQ(Row(3, 55, 76), "How to...           F1");
  // The shadow is two columns wide and one row high. It starts one row below the top edge and two
  // columns in from the left edge, so (2, 79) and (7, 54) keep their old colour.
  for (int r = 3; r <= 7; ++r) EXPECT_TRUE(RowAttr(r, 79, 80, 8)) << r;
  EXPECT_TRUE(RowAttr(7, 55, 78, 8));
  EXPECT_EQ(AttrOf(7, 54), 7);
  EXPECT_EQ(AttrOf(2, 79), 7);
  Close();

  Open(2);  // Options: 42-character items
  EXPECT_EQ(At(2, 15).ch, 0xDA);
  EXPECT_EQ(At(2, 60).ch, 0xBF);
  EXPECT_EQ(Row(3, 17, 34), "Set Page Layout...");
  Close();

  // 25 characters need 29 columns with blanks and frame. From column 53 that would end at 81, so
  // the box moves left to 52 and its frame takes column 80, where the shadow would be.
  table.MenuText[1][3] = std::string(25, 'w');  // too wide to fit under its title
  Open(3);
  EXPECT_EQ(At(2, 52).ch, 0xDA);
  EXPECT_EQ(At(2, 80).ch, 0xBF);
  EXPECT_TRUE(RowAttr(7, 54, 80, 8));
  EXPECT_EQ(AttrOf(4, 80), 48);  // no right shadow
  Close();
}

TEST_F(MenuTest, DragFromTheTitleAndReleaseChooses) {
  script.MouseAt(1, 18, 1);
  EXPECT_EQ(BarKey(""), 2);
  // Row 2 is the frame and row 3 the first item, so the button comes up on item 1.
  script.Wait(0.05).MouseAt(2, 20, 1).Wait(0.05).MouseAt(3, 20, 1).Wait(0.05).MouseAt(3, 20, 0);
  Open(2);
  RunToEnd();
  EXPECT_EQ(mode, MenuChosen);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(item, 1);
  Close();

  script.Wait(0.05).MouseAt(1, 18, 1).Wait(0.05).MouseAt(1, 56, 1).Wait(0.05).MouseAt(5, 60, 1).Wait(0.05).MouseAt(
      5, 60, 0);
  Open(2);
  RunToEnd();
  EXPECT_EQ(menu, 3);  // dragged along the bar to Help
  EXPECT_EQ(item, 3);
  EXPECT_EQ(key, "\r");
  Close();

  script.Wait(0.05).MouseAt(1, 18, 1).Wait(0.05).MouseAt(12, 70, 1).Wait(0.05).MouseAt(12, 70, 0);
  Open(2);
  RunToEnd();
  EXPECT_EQ(key, "\x1b");  // released outside the box
  Close();

  script.Wait(0.05).MouseAt(1, 18, 1).Wait(0.05).MouseAt(1, 18, 0).Wait(0.05);
  Open(2);
  // A fixed number of polls, because the mode is not expected to change and RunToEnd would use up
  // its whole limit.
  for (int i = 0; i < 30; ++i) Pull();
  EXPECT_EQ(mode, MenuPoll);  // released on the title: the menu stays open
  Close();
}

TEST_F(MenuTest, RightButtonAndEscLeaveTheMenu) {
  Open(0);
  script.MouseAt(10, 10, 2).Wait(0.2).MouseAt(10, 10, 0);
  RunToEnd();
  EXPECT_EQ(key, "\x1b");
  EXPECT_TRUE(script.Done());  // waited for the release
  Close();

  FillBackground();
  menus.DrawMenuBar(table.MenuText, table.MenuFlags);
  const Display before = con.Screen();
  script.Key(kDown).Key("\x1b");
  menu = 1;
  item = 0;
  // In this mode a single call opens the box, takes both keys and restores the screen. Mode comes
  // back unchanged and no Close is needed.
  mode = MenuModal;
  Pull();
  EXPECT_EQ(mode, MenuModal);
  EXPECT_EQ(key, "\x1b");
  EXPECT_TRUE(con.Screen() == before);
}

TEST_F(MenuTest, AltLetterInsideTheMenuChoosesOnRelease) {
  Open(1);
  script.Extended(47, true);  // Alt+V as a terminal reports it
  RunToEnd();
  EXPECT_EQ(item, 4);
  EXPECT_EQ(key, "\r");
  Close();
  Open(0);
  script.Key("a");  // a plain letter only moves
  for (int i = 0; i < 5; ++i) Pull();
  EXPECT_EQ(item, 2);
  EXPECT_EQ(mode, MenuPoll);
  Close();
}

TEST_F(MenuTest, HelpOnlyBarOpensNoBoxForEmptyMenus) {
  LoadHelpOnlyMenus(table);
  EXPECT_EQ(table.MenuText[1][0], "");
  EXPECT_EQ(table.MenuText[1][3], "How to...           F1");
  menus.DrawMenuBar(table.MenuText, table.MenuFlags);
  const Display before = con.Screen();
  Open(0);
  // The corner of a File box would stand here, two columns left of the title text. The title is
  // highlighted all the same, and Enter still ends the menu.
  EXPECT_EQ(At(2, 2).ch, before.At(2, 2).ch);
  EXPECT_EQ(AttrOf(1, 5), 71);
  Press("\r");
  EXPECT_EQ(mode, MenuChosen);
  EXPECT_EQ(key, "\r");
  Close();
  EXPECT_TRUE(con.Screen() == before);
}

}  // namespace
}  // namespace tvx
