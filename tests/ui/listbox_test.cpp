#include "ui/listbox.h"

#include <gtest/gtest.h>

#include "tests/ui/windows_fixture.h"

namespace tvx {
namespace {

using test::Cp;

const std::string kUp{'\0', 72}, kDown{'\0', 80}, kPgUp{'\0', 73}, kPgDn{'\0', 81}, kHome{'\0', 71}, kEnd{'\0', 79};

struct ListBoxTest : test::ConsoleFixture {
  ListWindow win{con, colours};
  ItemList items{""};
  int sel = 1, maxRow = 0, mode = ListOpen, width = 20, split = 0;
  std::string key;

  void Numbered(int n) {
    for (int i = 1; i <= n; ++i) items.push_back("Item " + std::to_string(i));
  }
  void Open(int row, int col) {
    con.Locate(row, col);
    mode = ListOpen;
    Call();
  }
  void Call() { win.ListBox(items, sel, width, maxRow, key, mode, colours.Palette, split); }
  void Press(const std::string& k) {
    script.Key(k);
    Call();
  }
  // Polls until a pass returns a key or the script has been played.
  std::string NextKey() {
    do Call();
    while (key.empty() && !script.Done());
    if (key.empty()) Call();
    return key;
  }
  int HighlightRow() const {
    for (int r = 1; r <= Display::Rows; ++r)
      if (RowAttr(r, 6, 6, colours.Palette[5])) return r;
    return 0;
  }
};

TEST_F(ListBoxTest, ThirtyItemsScrollWithArrowsThumbAndShadow) {
  FillBackground();
  const Display before = con.Screen();
  Numbered(30);
  Open(3, 5);
  EXPECT_EQ(maxRow, 24);  // 0 became the last row but one
  // Frame from row 3 to 24, text from column 7, right frame at 5 + 20 + 3.
  EXPECT_EQ(Row(3, 5, 28), "╔══════════════════════╗");
  EXPECT_EQ(Row(4, 5, 28), "║ Item 1               ↑");
  EXPECT_EQ(Row(23, 5, 28), "║ Item 20              ↓");
  EXPECT_EQ(Row(24, 5, 28), "╚══════════════════════╝");
  EXPECT_EQ(At(5, 28).ch, 8);  // thumb right after the arrow
  EXPECT_EQ(AttrOf(5, 28), 112);
  for (int r = 6; r <= 22; ++r) {
    EXPECT_EQ(At(r, 28).ch, 178) << r;
    EXPECT_EQ(AttrOf(r, 28), 7) << r;  // frame inverse of 112
  }
  EXPECT_EQ(AttrOf(4, 28), 7);
  EXPECT_TRUE(RowAttr(4, 6, 27, 71));  // highlight over the interior
  EXPECT_TRUE(RowAttr(5, 6, 27, 112));
  // Shadow: two columns right, one row below, characters kept.
  for (int r = 4; r <= 24; ++r) EXPECT_TRUE(RowAttr(r, 29, 30, 8)) << r;
  EXPECT_TRUE(RowAttr(25, 7, 30, 8));
  EXPECT_EQ(At(25, 7).ch, before.At(25, 7).ch);
  EXPECT_EQ(AttrOf(25, 6), before.At(25, 6).attr);
  EXPECT_EQ(AttrOf(3, 29), before.At(3, 29).attr);

  Press(kUp);  // no wrap in a scrolling window
  EXPECT_EQ(sel, 1);
  for (int i = 0; i < 19; ++i) Press(kDown);
  EXPECT_EQ(sel, 20);
  EXPECT_EQ(HighlightRow(), 23);
  Press(kDown);  // scrolls by one, highlight stays on the last row
  EXPECT_EQ(sel, 21);
  EXPECT_EQ(Row(4, 7, 13), "Item 2 ");
  EXPECT_EQ(Row(23, 7, 13), "Item 21");
  EXPECT_TRUE(RowAttr(23, 6, 27, 71));
  EXPECT_TRUE(RowAttr(22, 6, 27, 112));
  EXPECT_EQ(At(5, 28).ch, 178);  // thumb moved down
  Press(kEnd);
  EXPECT_EQ(sel, 30);
  EXPECT_EQ(Row(23, 7, 13), "Item 30");
  Press(kDown);
  EXPECT_EQ(sel, 30);
  EXPECT_EQ(At(22, 28).ch, 8);  // thumb on the row above the arrow

  mode = ListClose;
  Call();
  EXPECT_EQ(mode, ListClose);
  EXPECT_TRUE(con.Screen() == before);
}

TEST_F(ListBoxTest, FittingListWrapsAndSkipsRulesAndMessageLines) {
  items = {"", "Alpha", "-", "Beta", std::string("Note") + ChoiceMark, "Gamma", "", ""};
  width = 10;
  Open(2, 2);
  EXPECT_EQ(items[2], std::string(10, '\xC4'));  // the caller's "-" became a rule
  EXPECT_EQ(Row(4, 2, 15), "║ ────────── ║");
  EXPECT_EQ(Row(8, 2, 15), "╚════════════╝");  // empty items at the end are not shown
  struct Step {
    std::string key;
    int sel;
  };
  const Step steps[] = {{kDown, 3}, {kDown, 5}, {kDown, 1}, {kUp, 5}, {kUp, 3}, {kHome, 1}, {kEnd, 5}};
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(sel, s.sel);
    EXPECT_EQ(HighlightRow() - 2, s.sel);
    EXPECT_EQ(mode, ListPoll);
  }
  // sel counts items, not rows: item 5 of the original list is "Gamma".
  EXPECT_EQ(items[static_cast<size_t>(sel)], "Gamma");
}

TEST_F(ListBoxTest, PagesMoveByWindowsAndPgUpAtTheTopDoesNothing) {
  Numbered(30);
  sel = 5;
  Open(3, 5);
  Press(kPgUp);
  EXPECT_EQ(sel, 5);
  EXPECT_EQ(HighlightRow(), 8);
  Press(kPgDn);  // 0 + 2 * 20 is not below 30: to the last page
  EXPECT_EQ(sel, 15);
  EXPECT_EQ(Row(4, 7, 14), "Item 11 ");
  EXPECT_EQ(HighlightRow(), 8);
  Press(kPgUp);
  EXPECT_EQ(sel, 5);
  EXPECT_EQ(Row(4, 7, 14), "Item 1  ");
}

TEST_F(ListBoxTest, OpeningOnAHiddenItemScrollsItIntoView) {
  Numbered(30);
  sel = 25;
  Open(3, 5);
  EXPECT_EQ(Row(23, 7, 13), "Item 25");
  EXPECT_EQ(HighlightRow(), 23);
  sel = 0;
  Open(3, 5);
  EXPECT_EQ(sel, 1);
}

TEST_F(ListBoxTest, FirstLetterSearchWrapsOnceAndUpperCasesTheKey) {
  items = {"", "apple", "Banana", "cherry", "blue", std::string("bell") + ChoiceMark, "bravo"};
  sel = 2;
  Open(2, 2);
  struct Step {
    std::string key;
    int sel;
  };
  const Step steps[] = {{"b", 4}, {"b", 6}, {"b", 3 - 1}, {"z", 2}, {"C", 3}, {"A", 1}};
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(sel, s.sel) << s.key;
  }
  Press("b");
  EXPECT_EQ(key, "B");
  // From the last item the search starts at the top.
  sel = 6;
  Open(2, 2);
  Press("a");
  EXPECT_EQ(sel, 1);
}

TEST_F(ListBoxTest, NegativeWidthOrNoItemsDoNotBreakTheWindow) {
  width = -4;
  Numbered(2);
  Open(2, 2);
  Press(kDown);
  EXPECT_EQ(sel, 2);
  items = {""};
  width = 10;
  Open(2, 2);
  Press(kDown);
  Press("a");
  EXPECT_EQ(mode, ListPoll);
  mode = ListClose;
  Call();
}

TEST_F(ListBoxTest, SearchScrollsToTheFoundItem) {
  Numbered(29);
  items.push_back("Zebra");
  Open(3, 5);
  Press("z");
  EXPECT_EQ(sel, 30);
  EXPECT_EQ(Row(23, 7, 11), "Zebra");
}

TEST_F(ListBoxTest, EndingKeysReturnChosenAndModalRestoresTheScreen) {
  Numbered(3);
  Open(2, 2);
  for (const std::string k : {"\r", "\x1b", " "}) {
    mode = ListPoll;
    Press(k);
    EXPECT_EQ(mode, ListChosen);
    EXPECT_EQ(key, k);
  }
  mode = ListClose;
  Call();

  FillBackground();
  const Display before = con.Screen();
  script.Key(kDown).Key(kDown).Key("\r");
  con.Locate(2, 2);
  sel = 1;
  mode = ListModal;
  Call();
  EXPECT_EQ(mode, ListModal);
  EXPECT_EQ(sel, 3);
  EXPECT_EQ(key, "\r");
  EXPECT_TRUE(con.Screen() == before);
}

TEST_F(ListBoxTest, RefreshRedrawsChangedItems) {
  Numbered(3);
  Open(2, 2);
  items[2] = "Changed";
  mode = ListRefresh;
  Call();
  EXPECT_EQ(mode, ListPoll);
  EXPECT_EQ(Row(4, 4, 10), "Changed");
  EXPECT_EQ(AttrOf(4, 4), 112);

  items.resize(2);  // the caller dropped items: their rows show blank
  sel = 3;
  mode = ListRefresh;
  Call();
  EXPECT_EQ(Row(4, 4, 10), "       ");
  Press(std::string{'\0', 80});
  EXPECT_EQ(mode, ListPoll);
}

TEST_F(ListBoxTest, SplitItemsShowValueColourAndKeepRulesInTextColour) {
  width = 16;
  split = 6;
  items = {"", Cp("Name  x│ val"), Cp("Size  y│ 12"), std::string(16, '\xC4'), Cp("Mode  z│ on")};
  Open(1, 1);
  // Item 2 (row 3): characters 1..5 in text colour, from 6 on in the value
  // colour, the column rule in text colour again.
  const int text = 112, value = colours.Palette[7];
  EXPECT_EQ(AttrOf(3, 3), text);         // "S"
  EXPECT_EQ(AttrOf(3, 7), text);         // character 5
  EXPECT_EQ(AttrOf(3, 8), value);        // character 6
  EXPECT_EQ(AttrOf(3, 10), text);        // "│" (character 8)
  EXPECT_EQ(AttrOf(3, 12), value);       // "1"
  EXPECT_TRUE(RowAttr(4, 3, 18, text));  // the rule in one colour
  Press(kDown);
  Press(kDown);  // over the rule to item 4; item 1 got its two colours back
  EXPECT_EQ(sel, 4);
  EXPECT_EQ(AttrOf(2, 2), text);
  EXPECT_EQ(AttrOf(2, 8), value);
  EXPECT_EQ(AttrOf(2, 10), text);
  EXPECT_EQ(AttrOf(2, 19), value);  // padding to the interior's end
}

struct MouseListTest : ListBoxTest {
  // The 30-item scrolling window at row 3, column 5: items on rows 4..23,
  // scroll bar in column 28.
  void OpenScrolling() {
    Numbered(30);
    Open(3, 5);
  }
  // Polls until the virtual clock has reached the time given.
  void PollUntil(double t) {
    while (script.now < t) {
      mode = ListPoll;
      Call();
      if (!key.empty()) keys.push_back(key);
    }
  }
  std::vector<std::string> keys;
};

TEST_F(MouseListTest, HoldingTheDownArrowRepeatsAfterAQuarterSecond) {
  OpenScrolling();
  const double start = script.now;
  script.MouseAt(23, 28, 1).Wait(5);
  // When each step of the highlight happened, however often the loop polls.
  std::vector<double> steps;
  int last = sel;
  while (script.now < start + 1.0 && sel < 30) {
    mode = ListPoll;
    Call();
    if (sel != last) steps.push_back(script.now - start);
    if (steps.size() == 1) {
      EXPECT_EQ(sel, 20);  // at once to the last visible row
      EXPECT_EQ(Row(4, 7, 13), "Item 1 ");
    }
    if (steps.size() == 2) {
      EXPECT_EQ(Row(4, 7, 13), "Item 2 ");  // then one line scrolled
    }
    last = sel;
  }
  ASSERT_EQ(steps.size(), 11u);
  EXPECT_LT(steps[0], 0.05);
  EXPECT_GT(steps[1] - steps[0], 0.25);  // a quarter second before repeating
  EXPECT_LT(steps[1] - steps[0], 0.30);
  for (size_t i = 2; i < steps.size(); ++i) {
    EXPECT_GT(steps[i] - steps[i - 1], 0.05) << i;  // then about twenty a second
    EXPECT_LT(steps[i] - steps[i - 1], 0.08) << i;
  }
  EXPECT_EQ(mode, ListPoll);
}

TEST_F(MouseListTest, RepeatGoesOnPastMidnight) {
  OpenScrolling();
  script.now = 86400.0 - 0.3;
  const double start = script.now;
  script.MouseAt(23, 28, 1).Wait(5);
  PollUntil(start + 1.3);
  EXPECT_EQ(sel, 30);  // the repeat did not stop at midnight
}

TEST_F(MouseListTest, HoldingBelowTheWindowScrollsDown) {
  OpenScrolling();
  const double start = script.now;
  script.MouseAt(10, 10, 1).Wait(0.05).MouseAt(24, 10, 1).Wait(5);
  PollUntil(start + 0.04);
  EXPECT_EQ(sel, 7);  // the press picked item 7
  PollUntil(start + 0.06);
  EXPECT_EQ(sel, 8);  // on the bottom frame row: one step at once
  PollUntil(start + 1.0);
  EXPECT_GT(sel, 20);
  EXPECT_EQ(HighlightRow(), 23);
}

TEST_F(MouseListTest, DoubleClickWithinHalfASecondChooses) {
  Numbered(5);
  Open(2, 2);
  script.Click(5, 8).Wait(0.3).Click(5, 8);
  EXPECT_EQ(NextKey(), std::string(1, '\xFF'));
  EXPECT_EQ(mode, ListChosen);
  EXPECT_EQ(sel, 3);
}

// A button line takes one click, as buttons do everywhere; an entry of the
// list only gets the highlight from one click and is chosen by two.
TEST_F(MouseListTest, OneClickPressesAButtonAndOnlySelectsAnEntry) {
  struct Case {
    const char* button;
  } cases[] = {{"  OK [Enter Key]  "}, {"   OK [ENTER key]   \xBA  CANCEL [ESC key]"}, {" CANCEL [ESC Key] "}};
  for (const Case& c : cases) {
    items = {""};
    Numbered(3);
    items.push_back(c.button);
    sel = 1;
    width = 40;
    Open(2, 2);
    script.Click(4, 8).Wait(0.8);  // item 2: highlighted, not chosen
    mode = ListPoll;
    while (!script.Done()) {
      mode = ListPoll;
      Call();
      EXPECT_TRUE(key.empty()) << c.button;
    }
    EXPECT_EQ(sel, 2) << c.button;
    script.Click(6, 10);  // the button line
    EXPECT_EQ(NextKey(), std::string(1, '\xFF')) << c.button;
    EXPECT_EQ(mode, ListChosen);
    EXPECT_EQ(sel, 4) << c.button;
    mode = ListClose;
    Call();
  }
}

// However the four button events of a quick double-click fall into passes,
// it is one double-click: here the first press is read alone, and then the
// rest in one pass, or the first release and the second press together.
TEST_F(MouseListTest, DoubleClickCountsWhereverThePassesSplitIt) {
  for (int apart = 0; apart < 2; ++apart) {
    SCOPED_TRACE(apart);
    items = {""};
    sel = 1;
    script.now += 1.0;  // long after any earlier click
    Numbered(5);
    Open(2, 2);
    script.MouseAt(5, 8, 1).Wait(0.01).MouseAt(5, 8, 0).MouseAt(5, 8, 1);
    if (apart == 1) script.Wait(0.01);
    script.MouseAt(5, 8, 0);
    EXPECT_EQ(NextKey(), std::string(1, '\xFF'));
    EXPECT_EQ(mode, ListChosen);
    EXPECT_EQ(sel, 3);
  }
}

TEST_F(MouseListTest, SlowClicksOnlyMoveTheHighlight) {
  Numbered(5);
  Open(2, 2);
  script.Click(5, 8).Wait(0.6).Click(6, 8).Wait(0.6).Click(6, 8);
  const double end = script.now + 2.0;
  PollUntil(end);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(sel, 4);
  EXPECT_EQ(HighlightRow(), 6);
}

TEST_F(MouseListTest, ClicksOutsideTheWindowAreIgnored) {
  Numbered(5);
  Open(2, 2);
  script.Click(5, 40).Wait(0.1).Click(5, 40).Wait(0.1).Click(2, 2);
  PollUntil(script.now + 1.0);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(sel, 1);
}

TEST_F(MouseListTest, RightButtonIsEscapeAnywhere) {
  Numbered(5);
  Open(2, 2);
  script.MouseAt(25, 80, 2);
  EXPECT_EQ(NextKey(), "\x1b");
  EXPECT_EQ(mode, ListChosen);
}

TEST_F(MouseListTest, ScrollBarClicksPageAndTheThumbDrags) {
  OpenScrolling();
  script.Click(15, 28);
  EXPECT_EQ(NextKey(), kPgDn);
  EXPECT_EQ(sel, 11);
  EXPECT_EQ(Row(4, 7, 14), "Item 11 ");
  const int thumb = [&] {
    for (int r = 5; r <= 22; ++r)
      if (At(r, 28).ch == 8) return r;
    return 0;
  }();
  ASSERT_GT(thumb, 5);
  script.Wait(0.6).Click(6, 28);
  EXPECT_EQ(NextKey(), kPgUp);
  EXPECT_EQ(sel, 1);

  keys.clear();
  script.Wait(0.6).MouseAt(5, 28, 1).Wait(0.05).MouseAt(22, 28, 1).Wait(0.05).MouseAt(22, 28, 0);
  PollUntil(script.now + 1.0);
  EXPECT_EQ(sel, 30);  // dragged to the bottom of the bar
  EXPECT_EQ(Row(23, 7, 13), "Item 30");
  EXPECT_TRUE(keys.empty());
}

TEST_F(MouseListTest, PressAndDragMoveTheHighlightOverSelectableItems) {
  items = {"", "One", "Two", std::string("Note") + ChoiceMark, "Four"};
  Open(2, 2);
  script.MouseAt(4, 6, 1).Wait(0.05).MouseAt(5, 6, 1).Wait(0.05).MouseAt(6, 6, 1).Wait(0.05).MouseAt(6, 6, 0);
  PollUntil(script.now + 0.07);
  EXPECT_EQ(sel, 2);  // "Note" did not take the highlight
  PollUntil(script.now + 1.0);
  EXPECT_EQ(sel, 4);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace tvx
