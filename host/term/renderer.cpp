#include "host/term/renderer.h"

#include <algorithm>
#include <array>

#include "ui/cp437.h"

namespace tvx::term {
namespace {

// VGA colour number to the ANSI colour index of the same hue.
constexpr std::array<int, 8> kAnsiOfVga = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int r, g, b;
};
constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

std::string RgbParam(int base, int vga) {
  const Rgb& c = kVgaPalette[static_cast<size_t>(vga)];
  return std::to_string(base) + ";2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
}

// How light a VGA colour looks, in thousandths of full white.
int Luma(int vga) {
  const Rgb& c = kVgaPalette[static_cast<size_t>(vga)];
  return (299 * c.r + 587 * c.g + 114 * c.b) / 255;
}

// The parts of an attribute's SGR selection, so a change sends only what differs.
struct SgrParts {
  std::string fg, bg, blink, bold;
};

SgrParts PartsOf(uint8_t attr, ColourMode mode) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  SgrParts p;
  p.blink = (attr & 0x80) ? "5" : "25";
  switch (mode) {
    case ColourMode::Ansi16:
      p.fg = std::to_string((fg & 8 ? 90 : 30) + kAnsiOfVga[static_cast<size_t>(fg & 7)]);
      p.bg = std::to_string(40 + kAnsiOfVga[static_cast<size_t>(bg)]);
      break;
    case ColourMode::TrueColour:
      p.fg = RgbParam(38, fg);
      p.bg = RgbParam(48, bg);
      break;
    case ColourMode::Mono:
      // Reversed where the background is at least as light as the text's
      // colour, bold where the text is bright: the monochrome attributes
      // (backgrounds 0 and 7) keep their look, and colour ones (/C) stay
      // apart: black on cyan reverses, the white on red highlight does not.
      p.bg = bg != 0 && Luma(bg) >= Luma(fg & 7) ? "7" : "27";
      p.bold = (fg & 8) ? "1" : "22";
      break;
  }
  return p;
}

void Join(std::string& params, const std::string& part) {
  if (part.empty()) return;
  if (!params.empty()) params += ';';
  params += part;
}

}  // namespace

constexpr size_t kSynchronizedFrom = 1024;
// The main frame's bottom line: ─, └ and ┘.
constexpr uint8_t kSingleLine = 0xC4, kSingleLeftCorner = 0xC0, kSingleRightCorner = 0xD9;

Display FoldStatusLine(const Display& display) {
  Display out = display;
  constexpr int kFold = Display::Rows - 1, kStatus = Display::Rows;
  auto isText = [](uint8_t ch) { return (ch >= '0' && ch <= '9') || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z'); };
  for (int c = 1; c <= Display::Cols; ++c)
    if (isText(display.At(kFold, c).ch)) return out;
  int first = 0, last = 0;
  for (int c = 1; c <= Display::Cols; ++c) {
    if (display.At(kStatus, c).ch == ' ' || display.At(kStatus, c).ch == 0) continue;
    if (first == 0) first = c;
    last = c;
  }
  // Only blanks and the main frame's bottom line give way: a window's frame,
  // a scroll bar or a list's edge on row 24 is kept, and the hint is not shown.
  auto givesWay = [](uint8_t ch, int c) {
    return ch == ' ' || ch == 0 || ch == kSingleLine || (c == 1 && ch == kSingleLeftCorner) ||
           (c == Display::Cols && ch == kSingleRightCorner);
  };
  for (int c = first; first > 0 && c <= last; ++c)
    if (!givesWay(display.At(kFold, c).ch, c)) return out;
  for (int c = first; first > 0 && c <= last; ++c) out.At(kFold, c) = display.At(kStatus, c);
  return out;
}

void Renderer::SetRows(int rows) {
  if (rows == rows_) return;
  rows_ = rows;
  Invalidate();
}

std::string Renderer::SgrFor(uint8_t attr, ColourMode mode) {
  SgrParts p = PartsOf(attr, mode);
  std::string params = "0";
  Join(params, p.fg);
  Join(params, p.bg == "27" ? "" : p.bg);
  Join(params, p.bold == "1" ? p.bold : "");
  Join(params, p.blink == "5" ? p.blink : "");
  return params;
}

void Renderer::Invalidate() {
  shown_.reset();
  shownCursor_.reset();
  sentTallStyle_.reset();
  penAttr_ = -1;
  atRow_ = atCol_ = 0;
}

void Renderer::SetAttr(std::string& out, uint8_t attr) {
  if (penAttr_ == attr) return;
  std::string params;
  if (penAttr_ < 0) {
    params = SgrFor(attr, mode_);
  } else {
    SgrParts was = PartsOf(static_cast<uint8_t>(penAttr_), mode_);
    SgrParts now = PartsOf(attr, mode_);
    if (now.fg != was.fg) Join(params, now.fg);
    if (now.bg != was.bg) Join(params, now.bg);
    if (now.bold != was.bold) Join(params, now.bold);
    if (now.blink != was.blink) Join(params, now.blink);
  }
  // Attributes that look alike (in monochrome many do) need nothing sent: a
  // bare ESC [ m would reset reverse and bold behind the pen's back.
  if (!params.empty()) out += "\x1b[" + params + "m";
  penAttr_ = attr;
}

void Renderer::MoveTo(std::string& out, int row, int col) {
  if (row == atRow_ && col > atCol_ && atCol_ > 0)
    out += "\x1b[" + (col - atCol_ > 1 ? std::to_string(col - atCol_) : "") + "C";
  else if (row == 1 && col == 1)
    out += "\x1b[H";
  else
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  atRow_ = row;
  atCol_ = col;
}

std::string Renderer::Frame(const Display& whole, const CursorState& cursor) {
  const Display display = rows_ < Display::Rows ? FoldStatusLine(whole) : whole;
  std::string out;
  bool full = !shown_;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    penAttr_ = -1;
    atRow_ = atCol_ = 0;
  }
  bool wrote = false;
  for (int r = 1; r <= rows_; ++r) wrote = Row(out, display, r, full) || wrote;
  shown_ = display;
  Cursor(out, cursor, wrote);
  // A large update is shown at once where the terminal can hold it back
  // until complete (synchronized output); others ignore the mode.
  if (out.size() > kSynchronizedFrom) out = "\x1b[?2026h" + out + "\x1b[?2026l";
  return out;
}

bool Renderer::Row(std::string& out, const Display& display, int r, bool full) {
  bool wrote = false;
  for (int c = 1; c <= Display::Cols; ++c) {
    const Cell& cell = display.At(r, c);
    if (!full && shown_->At(r, c) == cell) continue;
    if (atRow_ != r || atCol_ != c) {
      // Rewriting a short run of unchanged cells is cheaper than a move.
      bool fill = atRow_ == r && c > atCol_ && c - atCol_ <= 3 && atCol_ > 0;
      for (int g = atCol_; fill && g < c; ++g) fill = display.At(r, g).attr == penAttr_;
      if (fill) {
        for (int g = atCol_; g < c; ++g) out += Cp437ToUtf8(std::string(1, static_cast<char>(display.At(r, g).ch)));
        atCol_ = c;
      } else {
        MoveTo(out, r, c);
      }
    }
    SetAttr(out, cell.attr);
    out += Cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)));
    wrote = true;
    // Past the last column the terminal waits to wrap: position unknown.
    if (++atCol_ > Display::Cols) atRow_ = atCol_ = 0;
  }
  return wrote;
}

void Renderer::Cursor(std::string& out, const CursorState& cursor, bool wrote) {
  bool cursorChanged = !shownCursor_ || !(*shownCursor_ == cursor);
  if (cursor.visible && (wrote || cursorChanged)) {
    int row = std::clamp(cursor.row, 1, rows_), col = std::clamp(cursor.col, 1, Display::Cols);
    if (atRow_ != row || atCol_ != col) MoveTo(out, row, col);
    bool tall = cursor.endLine - cursor.startLine + 1 >= 4;
    if (sentTallStyle_ != tall) {
      out += tall ? "\x1b[2 q" : "\x1b[4 q";
      sentTallStyle_ = tall;
    }
    if (!shownCursor_ || !shownCursor_->visible) out += "\x1b[?25h";
  } else if (!cursor.visible && (!shownCursor_ || shownCursor_->visible)) {
    out += "\x1b[?25l";
  }
  shownCursor_ = cursor;
}

}  // namespace tvx::term
