/*
 * Checks the clock's text for given seconds since midnight, then runs a clock on the scripted
 * backend, where the console's idle hook redraws it as virtual time passes.
 */
#include "ui/clock.h"

#include <gtest/gtest.h>

#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"

namespace tvx {
namespace {

TEST(Clock, TwelveHourText) {
  struct Case {
    long seconds;
    const char* text;
  } cases[] = {
      {0, "12:00:00 am"},
      {86399, "11:59:59 pm"},
      {86400, "12:00:00 am"},
      {12 * 3600, "12:00:00 pm"},
      {12 * 3600 + 1800, "12:30:00 pm"},
      {3725, "01:02:05 am"},
      {13 * 3600 + 5, "01:00:05 pm"},
      {11 * 3600 + 59 * 60 + 59, "11:59:59 am"},
  };
  for (const Case& c : cases) EXPECT_EQ(Clock::ClockText(c.seconds), c.text) << c.seconds;
}

TEST(Clock, RunsFromTheIdleHookAndStops) {
  test::ScriptBackend backend;
  backend.now = 86398.5;  // 23:59:58.5
  Console con(backend);
  Colours colours;
  Clock clock(con, colours);
  con.SetIdleHook([&] { clock.Tick(); });
  con.PrintAt("xxxxxxxxxxxxxxxxx", 1, 64, 7);
  clock.SetClock(1);
  EXPECT_EQ(test::RowText(con.Screen(), 1, 64, 80), "x║  11:59:58 pm  ");
  for (int col = 65; col <= 80; ++col) EXPECT_EQ(con.Screen().At(1, col).attr, 48) << col;
  con.Delay(2.0);  // across midnight
  con.InKey();     // an input loop's next poll
  EXPECT_EQ(test::RowText(con.Screen(), 1, 68, 78), "12:00:00 am");
  clock.SetClock(0);
  EXPECT_EQ(test::RowText(con.Screen(), 1, 65, 80), "║               ");
  // The idle hook is still installed after SetClock(0), so Tick must draw nothing while the clock
  // is stopped; two more seconds must leave the row blank.
  con.Delay(2.0);
  EXPECT_EQ(test::RowText(con.Screen(), 1, 65, 80), "║               ");
  EXPECT_FALSE(clock.Running());

  // With ColourScreen at 0 the clock is drawn in 112 (0x70) where the colour screen gave 48
  // (0x30).
  colours.ColourScreen = 0;
  clock.SetClock(1);
  EXPECT_EQ(con.Screen().At(1, 70).attr, 112);
}

}  // namespace
}  // namespace tvx
