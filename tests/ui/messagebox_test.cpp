/*
 * Asks questions through message boxes on the scripted console and checks the answer, the drawing
 * and the sounds. The call does not return before it has an answer, so the keys and clicks are
 * queued first. MessageBox returns 13 for Enter or the left button and 27 for Esc or the right
 * one, and leaves its box on the screen until Close. ConfirmCancel removes its own box, so its
 * looks are checked on a copy captured while it was open.
 */
#include <gtest/gtest.h>

#include "tests/ui/windows_fixture.h"
#include "ui/help_contexts.h"
#include "ui/listbox.h"

namespace tvx {
namespace {

struct MessageBoxTest : test::ConsoleFixture {
  ListWindow win{con, colours};

  // Message lines of the given length (mark excluded) and the two slots.
  static ItemList Lines(std::vector<std::string> message, size_t length) {
    // Item 0 stays unused because the lines count from 1. Two messages give five elements: the
    // unused one, the two lines and the two slots for separator and buttons.
    ItemList lines{""};
    for (std::string& m : message) {
      m.resize(length, ' ');
      lines.push_back(m + ChoiceMark);
    }
    lines.push_back("");
    lines.push_back("");
    return lines;
  }
  // A column of -1 centres the box; its top edge is in row 8.
  int Ask(ItemList& lines, MessageKind kind, int topic = 0, int col = -1) {
    return win.MessageBox(8, col, lines, " Note ", kind, topic);
  }
  // Takes away the box that Ask left open. The mode does the work here; the list is empty and the
  // numbers are zero.
  void Close() {
    ItemList none;
    int sel = 0, maxRow = 0, mode = ListClose;
    std::string key;
    win.ListBox(none, sel, 0, maxRow, key, mode, colours.Palette, 0);
  }
  int Count(int frequency) const {
    int n = 0;
    for (auto& s : script.sounds) n += s.first == frequency;
    return n;
  }
};

TEST_F(MessageBoxTest, YesNoBoxIsFortyThreeColumnsAndAClickRightOfTheDividerSaysNo) {
  ItemList lines = Lines({"Replace the two output files?", "They hold the last job."}, 39);
  // Two message lines fill rows 9 and 10 and the separator row 11, so the buttons are in row 12.
  // The divider is in column 39, which puts column 50 on the NO side.
  script.Click(12, 50);
  EXPECT_EQ(Ask(lines, MessageButtons::YesNo), 27);
  // Centred: 40 - 43 div 2 = column 19 to column 61.
  EXPECT_EQ(At(8, 19).ch, 0xC9);
  EXPECT_EQ(At(8, 61).ch, 0xBB);
  EXPECT_EQ(Row(9, 19, 49), "║ Replace the two output files?");
  EXPECT_EQ(Row(12, 19, 61), "║  YES [Enter Key]  ║     NO [ESC Key]    ║");
  EXPECT_EQ(Row(12, 21, 38), " YES [Enter Key]  ");  // from the first text column
  EXPECT_EQ(Row(12, 42, 59), "   NO [ESC Key]   ");  // to the last one
  EXPECT_EQ(Row(11, 19, 61), "╠═══════════════════╦═════════════════════╣");
  EXPECT_EQ(Row(13, 19, 61), "╚═══════════════════╩═════════════════════╝");
  EXPECT_EQ(Row(8, 37, 42), " Note ");
  EXPECT_EQ(AttrOf(8, 37), colours.Palette[8]);
  EXPECT_TRUE(RowAttr(12, 20, 60, colours.Palette[5]));
  // Two ticks of the PC timer, which runs at about 18.2 ticks a second.
  EXPECT_EQ(script.sounds.back(), (std::pair<int, double>{1000, 2 / 18.2}));
  // The call empties the array, so each question needs a fresh one from Lines.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].empty()) << i;
}

TEST_F(MessageBoxTest, AMessageTooLongForTheScreenKeepsItsButton) {
  std::vector<std::string> message;
  for (int i = 1; i <= 30; ++i) message.push_back("line " + std::to_string(i) + std::string(90, '/'));
  ItemList lines = Lines(message, 100);
  script.Key("\r");
  EXPECT_EQ(Ask(lines, MessageButtons::Ok), 13);
  // Cut to 74 columns, centred from column 1; rows 9 to 21 keep message lines.
  EXPECT_EQ(At(8, 1).ch, 0xC9);
  EXPECT_EQ(At(8, 78).ch, 0xBB);
  EXPECT_EQ(Row(9, 1, 9), "║ line 1/");
  // The text columns run from 3 to 76. A line that was cut ends in three dots inside that width,
  // followed by the usual blank and frame.
  EXPECT_EQ(Row(9, 72, 78), "//... ║");
  EXPECT_EQ(Row(21, 1, 10), "║ line 13/");
  EXPECT_EQ(Row(21, 72, 78), "//... ║");             // the last one kept says more was there
  EXPECT_EQ(At(22, 1).ch, 0xCC);                     // the separator
  EXPECT_EQ(Row(23, 31, 48), "  OK [Enter Key]  ");  // and the button, on the screen
  EXPECT_EQ(At(24, 1).ch, 0xC8);
}

TEST_F(MessageBoxTest, ButtonAnswersByKindAndPointer) {
  struct Case {
    MessageButtons kind;
    int clickCol;  // 0: press the key instead
    std::string key;
    int answer;
    int firstSound;
  };
  // With one message line the buttons are in row 11, and the divider is again in column 39. Esc
  // gives the same answer in both OK/CANCEL kinds, but 1200 sounds first in one and 1000 in the
  // other.
  const Case cases[] = {
      {MessageButtons::YesNo, 30, "", 13, 1000},                 // a click left of the divider
      {MessageButtons::Ok, 50, "", 13, 1000},                    // one button: no divider, always OK
      {MessageButtons::OkCancel, 0, "\x1b", 27, 1200},           // CANCEL chimes
      {MessageButtons::OkCancelPlainTone, 0, "\x1b", 27, 1000},  // OK/CANCEL, plain tone
      {MessageButtons::OkCancel, 0, "\r", 13, 1000},
  };
  for (const Case& c : cases) {
    script.sounds.clear();
    ItemList lines = Lines({"Line"}, 39);
    if (c.clickCol)
      script.Click(11, c.clickCol).Wait(0.6);  // one click presses a button
    else
      script.Key(c.key);
    // The distance from the start of the array is the case number shown on failure. It works
    // because c is a reference into the array, not a copy.
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(Ask(lines, c.kind), c.answer) << row;
    ASSERT_FALSE(script.sounds.empty());
    EXPECT_EQ(script.sounds.front().first, c.firstSound) << row;
    if (c.kind == MessageButtons::Ok) {
      EXPECT_EQ(Row(11, 31, 48), "  OK [Enter Key]  ");
    }
    if (c.kind == MessageButtons::OkCancelPlainTone) {
      EXPECT_EQ(Row(11, 42, 59), " CANCEL [ESC Key] ");
    }
    Close();
  }
}

TEST_F(MessageBoxTest, RepeatingKindBeepsAtOnceAndEveryFifteenSeconds) {
  ItemList lines = Lines({"Printer not ready"}, 30);
  // 31 seconds hold the beeps at 0, 15 and 30, which makes three.
  script.Wait(31).Key("\r");
  EXPECT_EQ(Ask(lines, Repeating(MessageButtons::Ok)), 13);
  EXPECT_EQ(Count(1500), 3);
  EXPECT_EQ(script.sounds.front().first, 1500);

  script.sounds.clear();  // and on across midnight
  // Ten seconds before midnight, so the second beep is due five seconds into the new day. The
  // count must still be three.
  script.now = 86400.0 - 10.0;
  lines = Lines({"Printer not ready"}, 30);
  script.Wait(31).Key("\r");
  EXPECT_EQ(Ask(lines, Repeating(MessageButtons::Ok)), 13);
  EXPECT_EQ(Count(1500), 3);
}

TEST_F(MessageBoxTest, HelpHookGetsTopicAndKeysAndSpaceReopensTheBox) {
  std::vector<std::pair<int, std::string>> seen;
  win.ContextHelp = [&](int topic, std::string& key) {
    // Calls without a key are not recorded, so seen holds just the scripted keys.
    if (!key.empty()) seen.emplace_back(topic, key);
    if (key == std::string{'\0', 59}) key.clear();  // help shown, key used up
  };
  ItemList lines = Lines({"Line"}, 36);
  // F1 is cleared by the hook and goes no further, Space opens the box again without answering,
  // and Enter gives the 13.
  script.Extended(59).Key(" ").Key("\r");
  EXPECT_EQ(Ask(lines, MessageButtons::OkCancel, 9, 5), 13);
  // Stops the test here if keys are missing, since the indexing below would run past the end.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int, std::string>{9, std::string{'\0', 59}}));
  EXPECT_EQ(seen[1].second, " ");
  EXPECT_EQ(seen[2].second, "\r");
  EXPECT_EQ(At(8, 5).ch, 0xC9);  // box at the given column, still on screen
}

TEST_F(MessageBoxTest, TheCancelQuestionHasAHelpTopicOfItsOwn) {
  std::vector<int> topics;
  win.ContextHelp = [&](int topic, std::string& key) {
    if (key == std::string{'\0', 59}) {
      topics.push_back(topic);
      key.clear();
    }
  };
  // The wait matters: the box empties the keyboard when it opens, and an F1 already there would be
  // lost.
  script.Wait(0.5).Extended(59).Key("\x1b");
  int answer = 0;
  win.ConfirmCancel(8, -1, "Printer Setup window.", answer);
  EXPECT_EQ(answer, 27);
  EXPECT_EQ(topics, std::vector<int>{kHelpCancelQuestion});
}

TEST_F(MessageBoxTest, ConfirmCancelCentresTheNameAndRemovesTheBox) {
  FillBackground();
  const Display before = con.Screen();
  // The box is gone when ConfirmCancel returns, so the script keeps a copy of the screen once the
  // corner of the frame shows up.
  script.watch = [](const Display& d) { return d.At(8, 19).ch == 0xC9; };
  script.Wait(0.5).Key("\r");  // after the box has emptied the keyboard
  int answer = 0;
  win.ConfirmCancel(8, -1, "Printer Setup Here", answer);
  EXPECT_EQ(answer, 13);
  EXPECT_TRUE(con.Screen() == before);
  ASSERT_TRUE(script.captured);
  const Display& box = *script.captured;
  EXPECT_EQ(test::RowText(box, 9, 21, 59), "  Select \"YES\" to CANCEL ALL CHANGES!  ");
  EXPECT_EQ(test::RowText(box, 10, 21, 54), "      Select \"NO\" to return to the");
  // The name has 18 characters in a 39-column line: (39 - 18) div 2 leaves 10 blanks before it.
  EXPECT_EQ(test::RowText(box, 11, 21, 48), std::string(10, ' ') + "Printer Setup Here");
  EXPECT_EQ(test::RowText(box, 8, 27, 52), " Cancel without Saving??? ");
  EXPECT_EQ(box.At(9, 21).attr, 14);
  EXPECT_EQ(script.sounds.front().first, 1200);  // Chime 6 first
  EXPECT_EQ(colours.Palette[5], 71);

  script.Wait(0.5).Key(" ").Wait(0.1).Key("\x1b");  // Space only opens the box again
  win.ConfirmCancel(8, -1, "Printer Setup Here", answer);
  EXPECT_EQ(answer, 27);
  EXPECT_TRUE(con.Screen() == before);

  colours.ColourScreen = 0;
  // Drops the copy from the colour run, so that the checks below see the mono box.
  script.captured.reset();
  script.Wait(0.5).Key("\x1b");
  win.ConfirmCancel(8, -1, "Layout", answer);
  EXPECT_EQ(answer, 27);
  ASSERT_TRUE(script.captured);
  EXPECT_EQ(script.captured->At(9, 21).attr, 7);
  EXPECT_EQ(script.captured->At(13, 21).attr, 112);  // mono highlight while asking
  // This entry was 71 after the first question on the colour screen. What is left behind goes with
  // ColourScreen, not with the value found before the call.
  EXPECT_EQ(colours.Palette[5], 15);
}

TEST_F(MessageBoxTest, ArrayWithoutRoomForTheButtonsDrawsNothing) {
  const Display before = con.Screen();
  // One line and no slots after it. The call answers 27, as for Esc, without waiting for a key;
  // none is scripted.
  ItemList lines{"", std::string("Lonely") + ChoiceMark};
  EXPECT_EQ(Ask(lines, MessageButtons::Ok), 27);
  EXPECT_TRUE(con.Screen() == before);
}

TEST_F(MessageBoxTest, StatusLineCutsOrPadsAndKeepsColours) {
  con.PaintRect(25, 1, 25, 80, 0x1E);
  std::string longText(100, 'x');
  // Marks the 80th character, the last that fits; the 20 after it must be cut.
  longText[79] = 'E';
  win.StatusLine(longText);
  EXPECT_EQ(Row(25, 79, 80), "xE");
  win.StatusLine("");
  EXPECT_EQ(Row(25, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(RowAttr(25, 1, 80, 0x1E));
}

TEST_F(MessageBoxTest, MouseClickInWantsTheLeftButtonAloneInside) {
  struct Case {
    int row, col, buttons, expected;
  };
  // Both corners, (3, 8) and (7, 12), belong to the area. Buttons add up as left 1 and right 2, so
  // 3 means both and does not count.
  const Case cases[] = {{5, 10, 1, -1}, {3, 8, 1, -1}, {7, 12, 1, -1}, {2, 10, 1, 0},
                        {5, 13, 1, 0},  {5, 10, 3, 0}, {5, 10, 2, 0},  {5, 10, 0, 0}};
  for (const Case& c : cases) {
    script.MouseAt(c.row, c.col, c.buttons);
    EXPECT_EQ(win.MouseClickIn(3, 8, 7, 12), c.expected) << c.row << "," << c.col << " b" << c.buttons;
  }
}

}  // namespace
}  // namespace tvx
