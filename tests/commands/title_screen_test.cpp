/*
 * Drives the title screen and the About view against a scripted backend and checks the text,
 * attributes and timing of what they draw. Each test queues its input first, since TitleScreen
 * waits for it before returning. TitleScreen leaves a copy of the screen with the prompt still on
 * it, while the live screen gets its bottom line back; ShowAbout then shows that same copy.
 */
#include "commands/title_screen.h"

#include <gtest/gtest.h>

#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"

namespace tvx {
namespace {

using test::RowText;

struct TitleFixture : ::testing::Test {
  test::ScriptBackend backend;
  Console con{backend};
  Colours colours;
  SaveBuffer copy;
  int buttons = 0;
  void SetUp() override {
    colours.FillStartValues();
    // MouseReset fills in buttons, and with 0 there a click no longer ends the wait.
    con.MouseReset(buttons);
  }
};

TEST_F(TitleFixture, DrawsTheOpenBookAndWaitsForAKey) {
  backend.Wait(1.0).Key("x");
  const double started = backend.now;
  TitleScreen(con, colours, buttons, copy);
  const Display& d = con.Screen();
  EXPECT_EQ(RowText(d, 5, 6, 75), "┌───────────────────────────────╥────╥───────────────────────────────╖");
  EXPECT_EQ(RowText(d, 6, 6, 75), "│ ╓╓╓───────────────────────────╨─┐┌─╨───────────────────────────╖╖╖ ║");
  EXPECT_EQ(RowText(d, 7, 6, 75), "│ ║║║   T A R V E N I X !      (══╪╪══) front and the back of    ║║║ ║");
  EXPECT_EQ(RowText(d, 8, 12, 32), "  ═══════════════════");
  EXPECT_EQ(RowText(d, 9, 12, 29), "     Version 1.0.0");
  EXPECT_EQ(RowText(d, 14, 6, 75), "│ ║║║                          (══╪╪══)                          ║║║ ║");
  EXPECT_EQ(RowText(d, 15, 6, 75), "│ ║║║                             ││                             ║║║ ║");
  EXPECT_EQ(RowText(d, 21, 13, 25), "       page 2");
  EXPECT_EQ(RowText(d, 21, 46, 59), "        page 3");
  EXPECT_EQ(RowText(d, 22, 6, 75), "│ ╙╙╙───────────────────────────╥─┘└─╥───────────────────────────╜╜╜ ║");
  EXPECT_EQ(RowText(d, 23, 6, 75), "╘═══════════════════════════════╩════╩═══════════════════════════════╝");
  std::string shade;
  // The glyph takes three bytes in UTF-8, so the row is built by appending instead of from a count
  // and a char.
  for (int i = 0; i < 78; ++i) shade += "░";
  EXPECT_EQ(RowText(d, 3, 2, 79), shade);
  // Colours: the title area, the pages, row 1, the drive row.
  EXPECT_EQ(d.At(7, 11).attr, 31);
  EXPECT_EQ(d.At(8, 36).attr, 31);
  EXPECT_EQ(d.At(9, 11).attr, 23);
  EXPECT_EQ(d.At(21, 70).attr, 23);
  EXPECT_EQ(d.At(1, 1).attr, 48);
  EXPECT_EQ(d.At(3, 40).attr, 112);
  // The nine texts came a clock tick apart, without ringing the bell.
  EXPECT_GE(backend.now - started, 9 / 18.2 - 1e-6);
  EXPECT_TRUE(backend.sounds.empty());
  // The copy holds the prompt; the screen has the frame's bottom line again.
  con.RestoreRect(1, 1, 25, 80, copy);
  EXPECT_EQ(RowText(con.Screen(), 24, 11, 71), "(Click either Mouse button, or press <ENTER> to Continue....)");
  EXPECT_TRUE(backend.Done());
}

TEST_F(TitleFixture, BottomLineReplacesThePromptAfterTheKey) {
  backend.Key("\r");
  TitleScreen(con, colours, buttons, copy);
  std::string dashes;
  for (int i = 0; i < 78; ++i) dashes += "─";
  EXPECT_EQ(RowText(con.Screen(), 24, 2, 79), dashes);
  EXPECT_FALSE(con.Cursor().visible);
}

TEST_F(TitleFixture, WithoutAMouseOnlyAKeyContinues) {
  backend.mouse = false;
  // SetUp ran before the mouse was taken away, so a second reset is needed to bring buttons to 0.
  con.MouseReset(buttons);
  ASSERT_EQ(buttons, 0);
  backend.Click(10, 10).Key("\r");
  TitleScreen(con, colours, buttons, copy);
  EXPECT_TRUE(backend.Done());  // the click did not end the wait: the key did
  con.RestoreRect(1, 1, 25, 80, copy);
  EXPECT_EQ(RowText(con.Screen(), 24, 24, 58), "(Press <ENTER> key to Continue....)");
  // The mouse prompt would begin at column 11, so blanks up to 23 show that none of it was drawn.
  EXPECT_EQ(RowText(con.Screen(), 24, 11, 23), "             ");
}

TEST_F(TitleFixture, AClickContinuesAndAboutShowsTheSameScreen) {
  backend.Click(12, 40);
  TitleScreen(con, colours, buttons, copy);
  EXPECT_TRUE(backend.Done());
  Clock clock(con, colours);
  // Blanks the screen so that a match below can come only from ShowAbout.
  con.ClearRect(1, 1, 25, 80, 7);
  backend.Key(" ");
  ShowAbout(con, clock, buttons, copy);
  SaveBuffer now;
  con.SaveRect(1, 1, 25, 80, now);
  // Except for the clock corner (restarted afterwards), the copy is shown.
  for (size_t i = 0; i < now.size(); ++i) {
    // Turns the row-by-row index into 1-based cells: 81 gives row 2, column 2.
    int row = static_cast<int>(i / 80) + 1, col = static_cast<int>(i % 80) + 1;
    if (row == 1 && col >= 65) continue;
    ASSERT_EQ(now[i], copy[i]) << row << "," << col;
  }
  EXPECT_TRUE(clock.Running());
}

}  // namespace
}  // namespace tvx
