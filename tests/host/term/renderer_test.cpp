#include "host/term/renderer.h"

#include <gtest/gtest.h>

#include "host/term/terminal_backend.h"

namespace tvx::term {
namespace {

// The frame with its escape sequences taken out: what the terminal prints.
// Fails the test on any control byte outside an escape sequence.
std::string PrintedText(const std::string& frame) {
  std::string text;
  for (size_t i = 0; i < frame.size(); ++i) {
    auto b = static_cast<uint8_t>(frame[i]);
    if (b == 0x1b) {
      EXPECT_LT(i + 1, frame.size());
      EXPECT_EQ(frame[i + 1], '[') << "only CSI sequences are sent";
      i += 2;
      while (i < frame.size() && !(frame[i] >= 0x40 && frame[i] <= 0x7E)) ++i;
      continue;
    }
    EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int(b) << " at " << i;
    text += frame[i];
  }
  return text;
}

CursorState Hidden() {
  CursorState c;
  c.visible = false;
  return c;
}

TEST(RendererTest, EveryByteGoesOutAsItsGlyphNeverAsAControl) {
  Display d;
  for (int i = 0; i < 256; ++i) d.At(1 + i / 80, 1 + i % 80).ch = static_cast<uint8_t>(i);
  Renderer r(ColourMode::Ansi16);
  std::string text = PrintedText(r.Frame(d, Hidden()));
  EXPECT_NE(text.find("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !"), std::string::npos);
  EXPECT_NE(text.find("}~⌂Çü"), std::string::npos);
  EXPECT_NE(text.find("░▒▓│┤"), std::string::npos);
}

TEST(RendererTest, OnlyChangedCellsAreSent) {
  Display d;
  Renderer r(ColourMode::Ansi16);
  r.Frame(d, Hidden());
  EXPECT_EQ(r.Frame(d, Hidden()), "");
  d.At(5, 10) = Cell{'X', 0x1F};
  EXPECT_EQ(r.Frame(d, Hidden()), "\x1b[5;10H\x1b[97;44mX");
  // Two cells two apart in the same colours: the one between is rewritten
  // rather than jumped over.
  d.At(5, 11) = Cell{'Y', 0x1F};
  d.At(5, 13) = Cell{'Z', 0x1F};
  d.At(5, 12) = Cell{'.', 0x1F};
  r.Frame(d, Hidden());
  d.At(5, 11).ch = 'y';
  d.At(5, 13).ch = 'z';
  EXPECT_EQ(r.Frame(d, Hidden()), "\x1b[5;11Hy.z");
  // A cell far along the same row: a relative move.
  d.At(5, 40) = Cell{'!', 0x1F};
  EXPECT_EQ(r.Frame(d, Hidden()), "\x1b[26C!");
  // A repaint of everything is one synchronized update.
  r.Invalidate();
  std::string all = r.Frame(d, Hidden());
  EXPECT_EQ(all.substr(0, 19), "\x1b[?2026h\x1b[0m\x1b[2J\x1b[H");
  EXPECT_EQ(all.substr(all.size() - 8), "\x1b[?2026l");
}

TEST(RendererTest, TwentyFourRowsFoldTheStatusLineOntoTheFrameLine) {
  auto rowOf = [](int row, const std::string& text, uint8_t attr) {
    Display d;
    for (int c = 1; c <= Display::Cols; ++c) d.At(row, c) = Cell{static_cast<uint8_t>(' '), attr};
    for (size_t i = 0; i < text.size() && i < 80; ++i) d.At(row, 1 + static_cast<int>(i)).ch = text[i];
    return d;
  };
  const std::string frame = "\xC0" + std::string(78, '\xC4') + "\xD9";
  struct Case {
    const char* name;
    std::string row24, row25, shown;
    bool fromStatus;  // column 5 shows the status line's cell
  } cases[] = {
      {"hint over the frame line", frame, " <F1> for Help ", "\xC0<F1> for Help" + std::string(65, '\xC4') + "\xD9",
       true},
      {"a row 24 with text of its own stays", "   (Press <ENTER> key to Continue....)", " Tarvenix",
       "   (Press <ENTER> key to Continue....)" + std::string(42, ' '), false},
      {"an empty status line leaves the frame", frame, "", frame, false},
      // A value list whose bottom frame lies on row 24, and the viewer's scroll bar.
      {"a window's frame on row 24 stays", frame.substr(0, 30) + "\xC8\xCD\xCD\xBC" + frame.substr(34),
       " <Enter> to Select a value, <Esc> to go back ", frame.substr(0, 30) + "\xC8\xCD\xCD\xBC" + frame.substr(34),
       false},
      {"a scroll bar stays", "\xC8\x1B\x04" + std::string(75, '\xB1') + "\x1A\xBC", " <Esc> to Quit.",
       "\xC8\x1B\x04" + std::string(75, '\xB1') + "\x1A\xBC", false},
      {"blanks give way too", std::string(80, ' '), " <F1> for Help ", " <F1> for Help" + std::string(66, ' '), true},
  };
  for (const Case& c : cases) {
    Display d = rowOf(24, c.row24, 0x17);
    Display status = rowOf(25, c.row25, 0x30);
    for (int col = 1; col <= Display::Cols; ++col) d.At(25, col) = status.At(25, col);
    Display folded = FoldStatusLine(d);
    EXPECT_EQ(folded.RowChars(24), c.shown) << c.name;
    EXPECT_EQ(folded.At(24, 5).attr, c.fromStatus ? 0x30 : 0x17) << c.name;
    EXPECT_EQ(folded.At(24, 1).attr, 0x17) << c.name;
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(folded.RowChars(r), d.RowChars(r));
  }

  // On 24 rows nothing is ever drawn on row 25, where the terminal would scroll.
  Display d = rowOf(25, " <F1> for Help ", 0x30);
  d.At(25, 80).ch = 'X';
  Renderer r(ColourMode::Ansi16);
  r.SetRows(24);
  const std::string out = r.Frame(d, CursorState{25, 80, true, 6, 7});
  EXPECT_EQ(out.find("\x1b[25;"), std::string::npos);
  EXPECT_NE(PrintedText(out).find("<F1> for Help"), std::string::npos);
  EXPECT_NE(out.find("\x1b[24;80H"), std::string::npos);  // the cursor kept on screen
}

TEST(RendererTest, CursorShapeAndVisibilityFollowTheConsole) {
  Display d;
  Renderer r(ColourMode::Ansi16);
  CursorState c;
  c.row = 3;
  c.col = 7;
  std::string first = r.Frame(d, c);
  EXPECT_EQ(first.substr(first.size() - 25), "\x1b[3;7H\x1b[4 q\x1b[?25h\x1b[?2026l");  // underline
  c.startLine = 4;                                                                      // half block: insert mode
  EXPECT_EQ(r.Frame(d, c), "\x1b[2 q");
  c.visible = false;
  EXPECT_EQ(r.Frame(d, c), "\x1b[?25l");
  EXPECT_EQ(r.Frame(d, c), "");
}

TEST(RendererTest, CursorFirstShownAfterBeingHiddenGetsItsStyle) {
  Display d;
  Renderer r(ColourMode::Ansi16);
  CursorState c;
  c.visible = false;
  r.Frame(d, c);
  c.visible = true;  // overwrite shape, never sent while hidden
  EXPECT_EQ(r.Frame(d, c), "\x1b[H\x1b[4 q\x1b[?25h");
}

TEST(RendererTest, AttributeSelection) {
  struct Case {
    int attr;
    ColourMode mode;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, ColourMode::Ansi16, "0;37;40"},
      {0x1F, ColourMode::Ansi16, "0;97;44"},
      {0x30, ColourMode::Ansi16, "0;30;46"},
      {0x47, ColourMode::Ansi16, "0;37;41"},
      {0x6E, ColourMode::Ansi16, "0;93;43"},
      {0xCE, ColourMode::Ansi16, "0;93;41;5"},  // bit 7 blinks
      {0x08, ColourMode::Ansi16, "0;90;40"},
      {0x4E, ColourMode::TrueColour, "0;38;2;255;255;85;48;2;170;0;0"},
      {0x06, ColourMode::TrueColour, "0;38;2;170;85;0;48;2;0;0;0"},  // brown, not dark yellow
      {0x70, ColourMode::Mono, "0;7"},
      {0x0F, ColourMode::Mono, "0;1"},
      {0x87, ColourMode::Mono, "0;5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Renderer::SgrFor(static_cast<uint8_t>(c.attr), c.mode), c.sgr) << c.attr;
}

// On a monochrome terminal many attributes look alike; from one to another
// only what really changes is sent, never a bare reset.
TEST(RendererTest, MonochromeSendsOnlyRealChanges) {
  struct Case {
    int from, to;
    const char* sent;  // the bytes between the two glyphs
  } cases[] = {
      {0x70, 0x71, ""},            // black and blue on grey: both reversed
      {0x1F, 0x4F, ""},            // bright on blue, bright on red: reversed and bold
      {0x07, 0x01, ""},            // grey and blue on black: plain
      {0x70, 0x07, "\x1b[27m"},    // reverse off
      {0x30, 0x38, "\x1b[1m"},     // bold on, still reversed
      {0x30, 0x3F, "\x1b[27;1m"},  // white is lighter than cyan: plain and bold
      {0x7F, 0x07, "\x1b[27;22m"},
      {0x07, 0x87, "\x1b[5m"},
  };
  for (const Case& c : cases) {
    Display d;
    d.At(3, 1) = Cell{'a', static_cast<uint8_t>(c.from)};
    d.At(3, 2) = Cell{'b', static_cast<uint8_t>(c.to)};
    Renderer r(ColourMode::Mono);
    const std::string out = r.Frame(d, Hidden());
    const size_t a = out.find('a'), b = out.find('b');
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(out.substr(a + 1, b - a - 1), c.sent) << std::hex << c.from << " to " << c.to;
    EXPECT_EQ(out.find("\x1b[m"), std::string::npos) << std::hex << c.from << " to " << c.to;
  }
}

// The colour scheme (/C) on a monochrome terminal: every highlight looks
// unlike the text it stands in, and the monochrome scheme keeps its look.
TEST(RendererTest, MonochromeKeepsHighlightsApartFromTheirWindows) {
  struct Case {
    int text, highlight;
    const char* what;
  } cases[] = {
      {48, 71, "list windows and menus: the selected line"},
      {48, 79, "a menu's hot letter on its selected item"},
      {48, 56, "a disabled menu item"},
      {112, 15, "monochrome scheme: text and highlight"},
      {112, 7, "monochrome scheme: the other highlight"},
  };
  for (const Case& c : cases)
    EXPECT_NE(Renderer::SgrFor(static_cast<uint8_t>(c.text), ColourMode::Mono),
              Renderer::SgrFor(static_cast<uint8_t>(c.highlight), ColourMode::Mono))
        << c.what;
  // The monochrome scheme's attributes look as they always did.
  EXPECT_EQ(Renderer::SgrFor(112, ColourMode::Mono), "0;7");
  EXPECT_EQ(Renderer::SgrFor(120, ColourMode::Mono), "0;7;1");
  EXPECT_EQ(Renderer::SgrFor(127, ColourMode::Mono), "0;7;1");
  EXPECT_EQ(Renderer::SgrFor(15, ColourMode::Mono), "0;1");
  EXPECT_EQ(Renderer::SgrFor(7, ColourMode::Mono), "0");
}

TEST(RendererTest, ColourModeFromTheEnvironment) {
  EXPECT_EQ(ColourModeFor("xterm-256color", nullptr, nullptr), ColourMode::Ansi16);
  EXPECT_EQ(ColourModeFor("xterm-256color", "truecolor", nullptr), ColourMode::TrueColour);
  EXPECT_EQ(ColourModeFor("tmux-256color", "24bit", nullptr), ColourMode::TrueColour);
  EXPECT_EQ(ColourModeFor("linux", nullptr, nullptr), ColourMode::Ansi16);
  EXPECT_EQ(ColourModeFor("xterm-mono", "truecolor", nullptr), ColourMode::Mono);
  EXPECT_EQ(ColourModeFor("vt100", nullptr, nullptr), ColourMode::Mono);
  EXPECT_EQ(ColourModeFor("xterm", nullptr, "1"), ColourMode::Mono);
  EXPECT_EQ(ColourModeFor("xterm", nullptr, ""), ColourMode::Ansi16);
  EXPECT_EQ(ColourModeFor(nullptr, nullptr, nullptr), ColourMode::Ansi16);
}

}  // namespace
}  // namespace tvx::term
