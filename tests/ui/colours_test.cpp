/*
 * Pins down how a colour pair is resolved to one attribute, and how key strings and mouse
 * positions become numbers.
 */
#include "ui/colours.h"

#include <gtest/gtest.h>

#include "tests/support/script_backend.h"

namespace tvx {
namespace {

TEST(ColoursTest, ChooseAttrFollowsScreenAndTandyRule) {
  Colours c;
  c.ColourScreen = 0;
  c.TandyMonitor = -1;
  // Without colour the second value is taken, and with TandyMonitor set 127 becomes 7 while 120
  // passes unchanged.
  EXPECT_EQ(c.ChooseAttr(116, 127), 7);
  EXPECT_EQ(c.ChooseAttr(56, 120), 120);
  c.ColourScreen = -1;
  EXPECT_EQ(c.ChooseAttr(244, 143), 244);
}

TEST(ColoursTest, StartValues) {
  Colours mono;
  mono.ColourScreen = 0;
  mono.FillStartValues();
  EXPECT_EQ(mono.Palette[5], 15);
  EXPECT_EQ(mono.MenuColours[1], 120);
  Colours colour;
  colour.FillStartValues();
  EXPECT_EQ(colour.Palette[7], 116);
  EXPECT_EQ(colour.MenuColours[4], 79);
}

TEST(InputHelpersTest, KeyCodeAndMouseCell) {
  EXPECT_EQ(KeyCode(""), 0);
  EXPECT_EQ(KeyCode("\r"), 13);
  EXPECT_EQ(KeyCode("\x1b"), 27);
  // The explicit length 2 keeps the leading NUL; the scan code 'H' (72) comes back negated.
  EXPECT_EQ(KeyCode(std::string("\0H", 2)), -72);
  EXPECT_EQ(KeyCode(std::string("\0T", 2)), -84);
  EXPECT_EQ(KeyCode("\xff"), 255);
  EXPECT_EQ(MouseCell(0), 1);
  EXPECT_EQ(MouseCell(639), 80);
}

TEST(InputHelpersTest, WaitMouseReleaseWaitsAndFlushesKeys) {
  test::ScriptBackend backend;
  Console con(backend);
  int buttons;
  con.MouseReset(buttons);
  // The x arrives while the button is held, so the wait must discard it before returning.
  backend.MouseAt(3, 3, 1).Type("x").Wait(0.3).MouseAt(3, 3, 0);
  WaitMouseRelease(con);
  int x, y, b;
  con.MouseState(x, y, b);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(con.InKey(), "");
}

}  // namespace
}  // namespace tvx
