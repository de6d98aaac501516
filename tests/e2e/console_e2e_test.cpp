// The console over a real terminal: the demo screen in a pseudo-terminal
// under libvterm, read back cell by cell.
#include <gtest/gtest.h>

#include "tests/e2e/vterm_harness.h"

namespace tvx::e2e {
namespace {

constexpr int kListTop = 9;  // as in the demo
// Numbers in the order of DOS attributes, not ANSI, where cyan is 6 and red 1: the demo's items
// are 0x30 and the highlighted one 0x47.
constexpr int kCyan = 3, kRed = 4;

VtOptions Demo(std::vector<std::pair<std::string, std::string>> env = {}) {
  VtOptions o;
  o.argv = {TVX_CONSOLE_DEMO};
  o.env = std::move(env);
  return o;
}

int HighlightedItem(const VtSession& s) {
  // Column 8 lies inside the item text, which starts at column 6. A result of 0 means that no row
  // is red, so a wait for an item goes on polling through a half-drawn screen.
  for (int i = 1; i <= 8; ++i)
    if (s.Bg(kListTop + i - 1, 8) == kRed) return i;
  return 0;
}

struct ColourModeCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
};

class ConsoleScreenTest : public ::testing::TestWithParam<ColourModeCase> {};

TEST_P(ConsoleScreenTest, GlyphsAndAllSixteenColours) {
  VtSession s(Demo(GetParam().env));
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("Console demo"));
  // The title can arrive before the rows below it, so the cells are read only once the output is
  // quiet.
  s.Settle();
  EXPECT_TRUE(s.AltScreen());
  EXPECT_TRUE(s.MouseEnabled());
  EXPECT_EQ(s.Text(1, 1, 3), "╔══");
  EXPECT_EQ(s.Text(25, 78, 3), "══╝");
  // The last four are the bytes 1, 13, 10 and 127, shown as glyphs instead of acting as controls.
  EXPECT_EQ(s.Text(5, 3, 21), "┌─┬─┐ ╔═╦═╗ ░▒▓█ ☺♪◙⌂");
  EXPECT_EQ(s.Text(6, 50, 9), "Display 7");
  // Colour c is two full blocks at column 12 + 3c, so 15 stands at column 57; its attribute is c
  // alone, which leaves the background 0.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(s.Text(3, 12 + c * 3, 2), "██");
    EXPECT_EQ(s.Fg(3, 12 + c * 3), c) << "foreground " << c;
    EXPECT_EQ(s.Bg(3, 12 + c * 3), 0) << "foreground " << c;
  }
  for (int b = 0; b < 8; ++b) {
    // The digit sits one column into its three-wide field; its attribute is b * 16 + 15, so b = 5
    // gives 95 at column 28.
    EXPECT_EQ(s.Bg(4, 13 + b * 3), b) << "background " << b;
    EXPECT_EQ(s.Fg(4, 13 + b * 3), 15) << "background " << b;
  }
  // Attribute 0x8E splits into the blink bit 0x80, background 0 and foreground 14.
  VtCell blink = s.CellAt(6, 40);
  EXPECT_TRUE(blink.blink);
  EXPECT_EQ(blink.fg, 14);
  EXPECT_EQ(blink.bg, 0);
  EXPECT_FALSE(s.CellAt(6, 46).blink);
}

// googletest takes only letters, digits and underscores in these names and needs them unique.
INSTANTIATE_TEST_SUITE_P(Modes, ConsoleScreenTest,
                         ::testing::Values(ColourModeCase{"Ansi", {}},
                                           ColourModeCase{"TrueColour", {{"COLORTERM", "truecolor"}}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ConsoleE2eTest, MonochromeTerminalShowsAttributesWithoutColours) {
  VtSession s(Demo({{"NO_COLOR", "1"}}));
  ASSERT_TRUE(s.WaitForText("Console demo"));
  s.Settle();
  // The demo prints what DetectDisplay returns: 6 without colours, 7 with them.
  EXPECT_EQ(s.Text(6, 50, 9), "Display 6");
  VtCell onBlack = s.CellAt(4, 13);  // bright white on black: bold
  EXPECT_TRUE(onBlack.bold);
  EXPECT_FALSE(onBlack.reverse);
  VtCell onGrey = s.CellAt(4, 34);  // a background as light as the text: reversed
  EXPECT_TRUE(onGrey.reverse);
  EXPECT_TRUE(onGrey.bold);
  EXPECT_EQ(onGrey.fg, -1);
  EXPECT_EQ(onGrey.bg, -1);
  VtCell onBlue = s.CellAt(4, 16);  // white on blue: the text is the lighter, plain
  EXPECT_FALSE(onBlue.reverse);
  EXPECT_TRUE(onBlue.bold);
  EXPECT_TRUE(s.CellAt(6, 40).blink);
  // No colour codes at all: every SGR parameter is an attribute.
  const std::string& out = s.Output();
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    // Finds the letter that ends the sequence; only m marks SGR, so cursor moves and the rest are
    // skipped.
    size_t end = out.find_first_of("ABCDHJKhlmqu", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::string params = out.substr(at + 2, end - at - 2);
    for (size_t p = 0; p < params.size();) {
      // atoi stops at the semicolon and reads an empty parameter as 0, which is a reset.
      int value = std::atoi(params.c_str() + p);
      // Colours use 30 to 49 and 90 to 107; bold, blink and reverse are 1, 5 and 7.
      EXPECT_TRUE(value < 30 || (value > 49 && value < 90) || value > 107) << params;
      size_t semi = params.find(';', p);
      p = semi == std::string::npos ? params.size() : semi + 1;
    }
  }
}

TEST(ConsoleE2eTest, EscapeSequencesInTextShowAsGlyphs) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Console demo"));
  s.Settle();
  // One glyph per byte: ESC shows as an arrow and BEL as a dot, so the 14 bytes fill 14 columns.
  EXPECT_EQ(s.Text(6, 3, 14), "←[2J←]0;x•name");
  // Nothing was cleared by the name's "clear screen".
  EXPECT_EQ(s.Text(3, 3, 8), "Colours:");
  // The raw output is searched too, since a title change would leave no trace in the cells.
  EXPECT_EQ(s.Output().find("\x1b]0;"), std::string::npos);
}

TEST(ConsoleE2eTest, HighlightFollowsKeysClicksAndDrags) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Item 8"));
  EXPECT_EQ(HighlightedItem(s), 1);
  s.Key(VtKey::Down);
  s.Key(VtKey::Down);
  EXPECT_TRUE(s.WaitUntil([&] { return HighlightedItem(s) == 3; }));
  EXPECT_EQ(s.Bg(kListTop, 8), kCyan);
  EXPECT_EQ(s.Fg(kListTop + 2, 8), 7);

  // Row 14 is item 14 - 9 + 1 = 6.
  s.Click(kListTop + 5, 12);
  EXPECT_TRUE(s.WaitUntil([&] { return HighlightedItem(s) == 6; }));

  s.MouseMove(kListTop + 1, 10);
  s.MouseButton(VtButton::Left, true);
  EXPECT_TRUE(s.WaitUntil([&] { return HighlightedItem(s) == 2; }));
  s.MouseMove(kListTop + 4, 10);
  s.MouseMove(kListTop + 7, 10);
  EXPECT_TRUE(s.WaitUntil([&] { return HighlightedItem(s) == 8; }));
  s.MouseButton(VtButton::Left, false);
  s.MouseMove(kListTop + 2, 10);  // moving without a button changes nothing
  s.Settle();
  EXPECT_EQ(HighlightedItem(s), 8);
}

TEST(ConsoleE2eTest, KeysArriveAsDosKeysWithModifierState) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Item 8"));
  struct Case {
    std::function<void(VtSession&)> press;
    const char* status;
  };
  // The cases share one session and the status line keeps the last key, so their order matters:
  // F10 gives no key and leaves -117 from Ctrl+End, raising only the tap count. Negative codes are
  // extended keys, as -84 for scan code 84.
  const Case cases[] = {
      {[](VtSession& v) { v.Key(VtFunction(1), kVtShift); }, " Key -84  Alt 0  Ctrl 0  Alt taps 0"},
      {[](VtSession& v) { v.Key(VtKey::Left, kVtCtrl); }, " Key -115  Alt 0  Ctrl -1  Alt taps 0"},
      {[](VtSession& v) { v.Type("x", kVtAlt); }, " Key -45  Alt -1  Ctrl 0  Alt taps 0"},
      {[](VtSession& v) { v.Type("c", kVtCtrl); }, " Key 3  Alt 0  Ctrl -1  Alt taps 0"},
      {[](VtSession& v) { v.Type("\xc3\xa9"); }, " Key 130  Alt 0  Ctrl 0  Alt taps 0"},     // é in CP437
      {[](VtSession& v) { v.Send("\x1b[1;5F"); }, " Key -117  Alt 0  Ctrl -1  Alt taps 0"},  // Ctrl+End
      // F10 is Alt tapped alone: no key, Alt held for a moment, then let go.
      {[](VtSession& v) { v.Key(VtFunction(10)); }, " Key -117  Alt 0  Ctrl -1  Alt taps 1"},
  };
  for (const Case& c : cases) {
    c.press(s);
    EXPECT_TRUE(s.WaitForTextAt(24, 3, c.status)) << c.status << "\n" << s.Row(24);
  }
}

TEST(ConsoleE2eTest, KittyKeyboardProtocolWhenTheTerminalAnswers) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Item 8"));
  EXPECT_NE(s.Output().find("\x1b[?u"), std::string::npos);  // the query
  // Nothing is switched on before the terminal has answered the query.
  EXPECT_EQ(s.Output().find("\x1b[>31u"), std::string::npos);
  s.Send("\x1b[?0u");  // the answer a kitty-protocol terminal gives
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("\x1b[>31u") != std::string::npos; }));
  // 57443 is left Alt and 120 is x; modifier 3 is 1 + 2 for Alt, and :3 marks a release.
  s.Send("\x1b[57443;3u\x1b[120;3u\x1b[120;3:3u");  // Alt held, X pressed and released
  EXPECT_TRUE(s.WaitForTextAt(24, 3, " Key -45  Alt -1  Ctrl 0  Alt taps 0"));
  // This Alt release must not count as a tap, because X came while it was held. 57442 is left
  // Ctrl, with modifier 5 = 1 + 4.
  s.Send("\x1b[57443;1:3u\x1b[57442;5u\x1b[57442;1:3u");  // Alt up; Ctrl tapped
  s.Pump(100);                                            // a person takes longer than one poll to tap Alt again
  s.Send("\x1b[57443;3u\x1b[57443;1:3u");                 // Alt tapped alone, in one read
  EXPECT_TRUE(s.WaitForTextAt(24, 3, " Key -45  Alt -1  Ctrl 0  Alt taps 1"));
  s.Send("\x1b[27u");  // Esc, without the escape timeout
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
  std::string out = s.Output();
  // The protocol keeps a separate mode stack for each screen, so the pop must come before the
  // switch back to the main one.
  EXPECT_LT(out.rfind("\x1b[<u"), out.rfind("\x1b[?1049l"));  // popped on the alternate screen
}

TEST(ConsoleE2eTest, SmallWindowShowsNoticeAndHoldsInputUntilLargeEnough) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Item 8"));
  // Rows come first here, while the notice gives columns first.
  s.Resize(20, 70);
  ASSERT_TRUE(s.WaitForText("Tarvenix needs 80 x 24 characters,"));
  EXPECT_TRUE(s.WaitForText("this one has 70 x 20."));
  s.Key(VtKey::Down);  // not for a screen the user cannot see
  s.Settle();
  s.Resize(25, 80);
  ASSERT_TRUE(s.WaitForText("Console demo"));
  s.Settle();
  EXPECT_EQ(s.Screen().find("Tarvenix needs"), std::string::npos);
  // A key kept for later would have moved the highlight to 2.
  EXPECT_EQ(HighlightedItem(s), 1);
  EXPECT_EQ(s.Text(1, 1, 1), "╔");
}

TEST(ConsoleE2eTest, SuspendHandsTheTerminalBackInLineModeAndResumeRepaints) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Item 8"));
  s.Key(VtKey::Down);
  ASSERT_TRUE(s.WaitUntil([&] { return HighlightedItem(s) == 2; }));
  s.Key(VtFunction(2));
  ASSERT_TRUE(s.WaitForText("Suspended: type a line"));
  // The demo now waits in getline, which relies on the terminal's own echo and line editing.
  EXPECT_TRUE(s.LineMode());
  EXPECT_FALSE(s.AltScreen());
  EXPECT_FALSE(s.MouseEnabled());
  EXPECT_TRUE(s.CursorVisible());
  s.Send("exit");
  EXPECT_TRUE(s.WaitForText("exit"));  // echoed by the terminal's line mode
  // Line mode turns the carriage return into the newline that ends getline.
  s.Send("\r");
  ASSERT_TRUE(s.WaitForText("Console demo"));
  EXPECT_TRUE(s.AltScreen());
  EXPECT_TRUE(s.MouseEnabled());
  s.Settle();
  EXPECT_EQ(HighlightedItem(s), 2);  // the whole screen is back
  EXPECT_EQ(s.Text(5, 3, 5), "┌─┬─┐");
  s.Key(VtKey::Down);  // and keys work again
  EXPECT_TRUE(s.WaitUntil([&] { return HighlightedItem(s) == 3; }));
}

TEST(ConsoleE2eTest, AChimeRingsTheBellOnce) {
  VtSession s(Demo());
  ASSERT_TRUE(s.WaitForText("Item 8"));
  s.Key(VtFunction(3));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Bells() == 1; }));
  s.Settle(250);  // the three notes take their time; no more bells
  EXPECT_EQ(s.Bells(), 1);
  s.Key(VtFunction(3));
  EXPECT_TRUE(s.WaitUntil([&] { return s.Bells() == 2; }));
}

TEST(ConsoleE2eTest, TerminalIsRestoredOnExitAndOnSignals) {
  struct Case {
    const char* name;
    std::function<void(VtSession&)> end;
    // A signal is expected to give 128 plus its number, as shells report it.
    int exitCode;
  };
  const Case cases[] = {
      {"Esc", [](VtSession& s) { s.Key(VtKey::Esc); }, 0},
      {"SIGTERM", [](VtSession& s) { s.Terminate(); }, 128 + 15},
      {"SIGINT", [](VtSession& s) { s.Interrupt(); }, 128 + 2},
      {"SIGHUP", [](VtSession& s) { s.Hangup(); }, 128 + 1},
  };
  for (const Case& c : cases) {
    VtSession s(Demo());
    ASSERT_TRUE(s.WaitForText("Item 8")) << c.name;
    ASSERT_TRUE(s.AltScreen()) << c.name;
    EXPECT_FALSE(s.LineMode()) << c.name;
    c.end(s);
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << c.name;
    EXPECT_EQ(code, c.exitCode) << c.name;
    // Read after the process has gone: the screen modes and the tty must have been put back before
    // it ended.
    EXPECT_FALSE(s.AltScreen()) << c.name;
    EXPECT_FALSE(s.MouseEnabled()) << c.name;
    EXPECT_TRUE(s.CursorVisible()) << c.name;
    EXPECT_TRUE(s.LineMode()) << c.name;
  }
}

}  // namespace
}  // namespace tvx::e2e
