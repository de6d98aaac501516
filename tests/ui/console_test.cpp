/*
 * Drives a Console over the scripted backend and checks what reaches its screen cells, its key
 * reads and its mouse reads. A test queues events on the backend first and then calls the console,
 * which takes them in script order. Time comes from the backend's virtual clock, so durations can
 * be compared without real waiting. Key states are reported as -1 for down and 0 for up. The
 * attribute and code page 437 tests need no console and call the functions directly.
 */
#include "ui/console.h"

#include <gtest/gtest.h>

#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"
#include "ui/colours.h"
#include "ui/cp437.h"

namespace tvx {
namespace {

using test::Cp;
using test::DumpAttrs;
using test::DumpChars;

// The backend must stay declared before con: members are built in that order, and con is
// constructed from the backend.
struct ConsoleTest : ::testing::Test {
  test::ScriptBackend backend;
  Console con{backend};
};

TEST_F(ConsoleTest, BoxStylesAndLetterFrame) {
  con.DrawBox(1, 1, 3, 4, 1, 0x1F);
  con.DrawBox(1, 6, 3, 9, 2, kKeepAttr);
  // Styles 1 and 2 are line frames, while 65 is taken as a character code, so the frame is made of
  // 'A'.
  con.DrawBox(1, 11, 3, 14, 65, 0x70);
  EXPECT_EQ(DumpChars(con.Screen(), 1, 1, 3, 14),
            "┌──┐ ╔══╗ AAAA\n"
            "│  │ ║  ║ A  A\n"
            "└──┘ ╚══╝ AAAA");
  EXPECT_EQ(con.Screen().At(2, 1).attr, 0x1F);
  EXPECT_EQ(con.Screen().At(2, 2).attr, 7);  // inside untouched
  EXPECT_EQ(con.Screen().At(1, 6).attr, 7);  // 255 kept the attribute
}

TEST_F(ConsoleTest, ClearWithKeepBlanksCharactersOnly) {
  con.PrintAt("ABC", 2, 2, 0x4E);
  con.ClearRect(2, 2, 2, 3, kKeepAttr);
  EXPECT_EQ(DumpChars(con.Screen(), 2, 2, 2, 4), "  C");
  EXPECT_EQ(DumpAttrs(con.Screen(), 2, 2, 2, 4), "4E 4E 4E");
}

TEST_F(ConsoleTest, SaveAndRestoreGiveBackCellsAndAttributes) {
  con.PrintAt("hello", 5, 10, 0x17);
  SaveBuffer buf;
  con.SaveRect(5, 10, 6, 14, buf);
  ASSERT_EQ(buf.size(), 10u);
  // Rows 5 to 6 by columns 10 to 14 make 10 entries, each with the character in the low byte and
  // the attribute in the high byte: 'h' (0x68) with 0x17 is 0x1768.
  EXPECT_EQ(buf[0], ('h' | 0x17 << 8));
  Display before = con.Screen();
  con.FillRect(1, 1, 25, 80, 0x70, 176);
  con.RestoreRect(5, 10, 6, 14, buf);
  EXPECT_EQ(DumpChars(con.Screen(), 5, 10, 5, 14), "hello");
  EXPECT_EQ(con.Screen().At(5, 10), before.At(5, 10));
  EXPECT_EQ(con.Screen().At(4, 10).ch, 176);
}

TEST_F(ConsoleTest, PrintBlockShowsAWindowOntoLines) {
  std::vector<std::string> lines = {"first line", "2nd", "third one"};
  con.Locate(3, 5);
  // The window starts at the third character and is five wide, so "first line" shows "rst l" and
  // "2nd" shows "d" padded with blanks. The fourth row has no line behind it and is blank.
  con.PrintBlock(lines, 4, 3, 5, 0x30);
  EXPECT_EQ(DumpChars(con.Screen(), 3, 5, 6, 9),
            "rst l\n"
            "d    \n"
            "ird o\n"
            "     ");
  EXPECT_EQ(con.Screen().At(4, 9).attr, 0x30);
  EXPECT_EQ(con.Cursor().row, 3);  // cursor not moved
}

TEST_F(ConsoleTest, PrintAtCursorWrapsToNextRow) {
  con.Locate(1, 79);
  con.PrintAtCursor("xyz", 7);
  EXPECT_EQ(DumpChars(con.Screen(), 1, 79, 1, 80), "xy");
  EXPECT_EQ(DumpChars(con.Screen(), 2, 1, 2, 1), "z");
}

TEST(AttrTest, MakeAndSplit) {
  EXPECT_EQ(Console::MakeAttr(15, 1), 0x1F);
  // 20 is 16 + 4: the 16 becomes the blink bit 0x80 and 4 stays the foreground. Background 9 is
  // cut to 1, which adds 0x10, giving 0x94.
  EXPECT_EQ(Console::MakeAttr(20, 9), 0x80 + 0x10 + 4);  // blink, bg limited to 3 bits
  int fg, bg;
  Console::SplitAttr(0xF4, fg, bg);
  EXPECT_EQ(fg, 20);
  EXPECT_EQ(bg, 7);
  EXPECT_EQ(Console::RectCells(1, 1, 25, 80), 2000);
}

TEST(Cp437Test, GlyphsRoundTrip) {
  std::string all;
  for (int b = 1; b < 255; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
  EXPECT_EQ(Cp437ToUtf8("\x01\x0D\x0A\x7F"), "☺♪◙⌂");
  EXPECT_EQ(Utf8ToCp437("Café 中"), "Caf\x82 _");
  // The literal is split because "\xc3b" would be read as one longer hex escape. The lone C3, the
  // C0 and the AF give one underscore each, and the unfinished E2 94 gives one for both bytes.
  EXPECT_EQ(Utf8ToCp437("a\xc3"
                        "b\xc0\xaf\xe2\x94"),
            "a_b___");  // broken, overlong, unfinished
}

TEST(Cp437Test, DecodeUtf8TakesOneCharacterOrNamesTheFault) {
  using S = Utf8Char::Status;
  struct Row {
    std::string_view bytes;
    // Incomplete means the bytes so far could still begin a valid character; Invalid means no
    // further byte can mend them. Both give the code point 0xFFFD.
    S status;
    char32_t codePoint;
    // Length counts the bytes taken, also on a fault, so decoding can go on after them. E2 94
    // followed by 'A' takes 2 and leaves the 'A'; E0 80 AF takes only 1, because 80 cannot follow
    // E0. Empty input takes 0, so a loop that advances by length has to stop there itself.
    size_t length;
  };
  const Row rows[] = {
      {"", S::Incomplete, 0xFFFD, 0},
      {"A\x80", S::Ok, 'A', 1},
      {"\xc3\xa9z", S::Ok, 0xE9, 2},
      {"\xe2\x94\x80", S::Ok, 0x2500, 3},
      {"\xf0\x9f\x98\x80", S::Ok, 0x1F600, 4},
      {"\xf4\x8f\xbf\xbf", S::Ok, 0x10FFFF, 4},
      {"\xe2\x94", S::Incomplete, 0xFFFD, 2},
      {"\xf0", S::Incomplete, 0xFFFD, 1},
      {"\x80", S::Invalid, 0xFFFD, 1},  // a continuation byte first
      {"\xc3"
       "A",
       S::Invalid, 0xFFFD, 1},  // the breaking byte is not taken
      {"\xe2\x94"
       "A",
       S::Invalid, 0xFFFD, 2},
      {"\xc0\xaf", S::Invalid, 0xFFFD, 1},          // overlong
      {"\xe0\x80\xaf", S::Invalid, 0xFFFD, 1},      // overlong
      {"\xf0\x80\x80\xaf", S::Invalid, 0xFFFD, 1},  // overlong
      {"\xed\xa0\x80", S::Invalid, 0xFFFD, 1},      // a surrogate
      {"\xf4\x90\x80\x80", S::Invalid, 0xFFFD, 1},  // past U+10FFFF
      {"\xf8\x88\x80\x80\x80", S::Invalid, 0xFFFD, 1},
      {"\xff", S::Invalid, 0xFFFD, 1},
      // The edges of the quick two- and three-byte path.
      {"\xc2\x80", S::Ok, 0x80, 2},
      {"\xdf\xbf", S::Ok, 0x7FF, 2},
      {"\xc1\xbf", S::Invalid, 0xFFFD, 1},  // overlong
      {"\xc3\xc3\xa9", S::Invalid, 0xFFFD, 1},
      {"\xe0\xa0\x80", S::Ok, 0x800, 3},
      {"\xe0\x9f\xbf", S::Invalid, 0xFFFD, 1},  // overlong
      {"\xed\x9f\xbf", S::Ok, 0xD7FF, 3},
      {"\xed\xbf\xbf", S::Invalid, 0xFFFD, 1},  // a surrogate
      {"\xee\x80\x80", S::Ok, 0xE000, 3},
      {"\xef\xbf\xbf", S::Ok, 0xFFFF, 3},
      {"\xe2\x94\xc3\xa9", S::Invalid, 0xFFFD, 2},
      {"\xe2"
       "A\x80",
       S::Invalid, 0xFFFD, 1},
  };
  for (const Row& r : rows) {
    Utf8Char c = DecodeUtf8(r.bytes);
    EXPECT_EQ(c.status, r.status) << ::testing::PrintToString(std::string(r.bytes));
    EXPECT_EQ(c.codePoint, r.codePoint) << ::testing::PrintToString(std::string(r.bytes));
    EXPECT_EQ(c.length, r.length) << ::testing::PrintToString(std::string(r.bytes));
  }
}

TEST_F(ConsoleTest, MousePressesCountAndReset) {
  int buttons;
  con.MouseReset(buttons);
  EXPECT_EQ(buttons, 3);
  backend.Click(3, 10).Click(4, 12);
  int status, count, x, y;
  con.MousePresses(1, status, count, x, y);
  EXPECT_EQ(count, 2);
  // The position is that of the last press, in units of eight per cell counted from 0: column 12
  // gives 88 and row 4 gives 24. Reading the count also clears it, so the second call finds none.
  EXPECT_EQ(x, 11 * 8);
  EXPECT_EQ(y, 3 * 8);
  EXPECT_EQ(status, 0);
  con.MousePresses(1, status, count, x, y);
  EXPECT_EQ(count, 0);
}

TEST_F(ConsoleTest, NoMouseReadsZeros) {
  backend.mouse = false;
  int buttons;
  con.MouseReset(buttons);
  EXPECT_EQ(buttons, 0);
  backend.MouseAt(5, 5, 1);
  // Starting from 1 shows that the call really writes zeros, even with a button press waiting in
  // the script.
  int x = 1, y = 1, b = 1;
  con.MouseState(x, y, b);
  EXPECT_EQ(x + y + b, 0);
}

TEST_F(ConsoleTest, KeysArriveInOrderAndToneTakesItsTime) {
  backend.Type("ab").Extended(72);
  double start = con.Timer();
  // Durations are in timer ticks of about 18.2 a second, so this tone lasts one second. The keys
  // queued before it must still be there afterwards.
  con.Tone(1000, 18.2);
  EXPECT_NEAR(con.Timer() - start, 1.0, 0.02);
  con.Tone(20, 5);  // below 37 Hz: silent and instant
  ASSERT_EQ(backend.sounds.size(), 1u);
  EXPECT_EQ(con.InKey(), "a");
  EXPECT_EQ(con.InKey(), "b");
  EXPECT_EQ(con.InKey(), std::string("\0H", 2));
  EXPECT_EQ(con.InKey(), "");
}

TEST_F(ConsoleTest, InKeyIdlesOnlyWhileTheScreenStaysTheSame) {
  double t0 = con.Timer();
  EXPECT_EQ(con.InKey(), "");
  double idle = con.Timer() - t0;
  EXPECT_GT(idle, 0.004);  // a waiting loop sleeps a little per read
  EXPECT_LT(idle, 0.05);
  con.PrintAt("12%", 5, 5, 7);  // a working loop: the screen changed
  double t1 = con.Timer();
  EXPECT_EQ(con.InKey(), "");
  EXPECT_EQ(con.Timer(), t1);
  con.PrintAt("12%", 5, 5, 7);  // the same text again is no change
  EXPECT_EQ(con.InKey(), "");
  EXPECT_GT(con.Timer(), t1);
}

TEST_F(ConsoleTest, F10IsAltTappedAlone) {
  backend.Extended(68).Type("a");
  EXPECT_EQ(con.AltDown(), -1);  // held for at least two reads...
  EXPECT_EQ(con.AltDown(), -1);
  // Two reads alone do not release the key: after 0.05 s it still counts as held, and only at 0.11
  // s, past the tenth of a second, does it read as up.
  backend.now += 0.05;
  EXPECT_EQ(con.AltDown(), -1);  // ...and a tenth of a second
  backend.now += 0.06;
  EXPECT_EQ(con.AltDown(), 0);
  EXPECT_EQ(con.InKey(), "a");  // F10 itself never arrives as a key
  // With Alt or Ctrl it stays an ordinary key.
  backend.Extended(68, false, true);
  EXPECT_EQ(con.InKey(), std::string("\0D", 2));
}

TEST_F(ConsoleTest, ModifiersFollowTheKeyWaitingOrJustRead) {
  backend.Extended(45, true).Key("\x03", false, true).Type("q");
  EXPECT_EQ(con.AltDown(), -1);  // Alt+X is waiting
  EXPECT_EQ(con.InKey(), std::string("\0-", 2));
  EXPECT_EQ(con.AltDown(), -1);   // and is being read
  // Alt+X has just been read and Ctrl+C is next in line, so both modifiers read as down at this
  // point.
  EXPECT_EQ(con.CtrlDown(), -1);  // Ctrl+C waits next
  EXPECT_EQ(con.InKey(), "\x03");
  EXPECT_EQ(con.AltDown(), 0);
  EXPECT_EQ(con.CtrlDown(), -1);
  EXPECT_EQ(con.InKey(), "q");
  EXPECT_EQ(con.CtrlDown(), 0);
  // Where the terminal reports the real state, that state counts.
  backend.modifiers = {true, false, true};
  backend.Extended(45, true);
  // Alt+X is waiting, which would give -1 if the state were taken from the key; the backend's own
  // report overrules it.
  EXPECT_EQ(con.AltDown(), 0);
  EXPECT_EQ(con.CtrlDown(), -1);
}

TEST_F(ConsoleTest, MouseLimitsConfineThePointerUntilReset) {
  int buttons;
  con.MouseReset(buttons);
  // The limits are top row, left column, bottom row and right column, so cell (1, 1) is pulled to
  // row 5, column 10 and cell (25, 80) to row 20, column 70.
  con.MouseLimits(5, 10, 20, 70);
  backend.MouseAt(1, 1, 0);
  int x, y, b;
  con.MouseState(x, y, b);
  EXPECT_EQ(MouseCell(x), 10);
  EXPECT_EQ(MouseCell(y), 5);
  backend.MouseAt(25, 80, 1);
  con.MouseState(x, y, b);
  EXPECT_EQ(MouseCell(x), 70);
  EXPECT_EQ(MouseCell(y), 20);
  con.MouseReset(buttons);
  backend.MouseAt(25, 80, 0);
  con.MouseState(x, y, b);
  EXPECT_EQ(MouseCell(x), 80);
  EXPECT_EQ(MouseCell(y), 25);
}

}  // namespace
}  // namespace tvx
