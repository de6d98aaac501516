/*
 * Holds the text screen, the cursor and waiting input in memory and exchanges them with the
 * backend. Drawing only changes display_; the user sees it when Pump or Flush hands it over. Pump
 * is the one place that polls: it runs the idle hook, presents the screen and gives each event to
 * Take, which queues keys and updates the mouse state. The key, modifier, mouse and delay calls go
 * through Pump, so a loop waiting in them keeps the screen current and loses no input.
 */
#include "ui/console.h"

#include <algorithm>

namespace tvx {
namespace {

constexpr double kTicksPerSecond = 18.2;
// How long a "non-blocking" read waits when nothing is there: short enough
// that keys feel immediate, long enough that an idle program costs little.
constexpr int kIdlePollMs = 15;  // each wake-up costs a context switch: about 65 a second when idle
// F10 stands for Alt tapped alone; this long it reads as held.
constexpr double kAltTapSeconds = 0.1;
// The braces build a string of two characters, so the leading NUL does not end it as it would in a
// plain literal.
const std::string kF10Key = std::string{'\0', static_cast<char>(68)};

struct BoxChars {
  uint8_t h, v, tl, tr, bl, br;
};

// Styles 1 to 4 are CP437 line sets: single, double, double across with single sides, and single
// across with double sides. Any other number is itself the character for all six parts, so 219
// draws a frame of solid blocks.
BoxChars BoxStyle(int style) {
  switch (style) {
    case 1:
      return {196, 179, 218, 191, 192, 217};
    case 2:
      return {205, 186, 201, 187, 200, 188};
    case 3:
      return {205, 179, 213, 184, 212, 190};
    case 4:
      return {196, 186, 214, 183, 211, 189};
    default: {
      auto c = static_cast<uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

struct Note {
  int frequency;
  double ticks;
};

// Ten short, distinct warning sounds.
const std::vector<Note>& ChimeNotes(int number) {
  static const std::array<std::vector<Note>, 10> kChimes = {{
      {{880, 1}, {660, 1}},
      {{660, 1}, {880, 1}},
      {{523, 1}, {659, 1}, {784, 1}},
      {{784, 1}, {659, 1}, {523, 1}},
      {{1000, 1}, {1000, 1}},
      {{1200, 1}, {800, 2}},
      {{440, 2}},
      {{1500, 1}, {1200, 1}, {1500, 1}},
      {{300, 2}, {200, 2}},
      {{2000, 1}},
  }};
  // The number must be 1 to 10, which Chime checks before it asks.
  return kChimes[static_cast<size_t>(number - 1)];
}

}  // namespace

// At does not check its range, so the row and both columns must lie on the screen.
std::string Display::RowChars(int row, int left, int right) const {
  std::string out;
  for (int c = left; c <= right; ++c) out += static_cast<char>(At(row, c).ch);
  return out;
}

Console::Console(ConsoleBackend& backend) : backend_(backend) {}

// Cells outside the screen are dropped here, which lets callers draw boxes and text that run over
// an edge.
void Console::Put(int row, int col, int ch, ScreenAttr attr) {
  if (!Display::Inside(row, col)) return;
  Cell& cell = display_.At(row, col);
  cell.ch = static_cast<uint8_t>(ch);
  if (attr != kKeepAttr) cell.attr = static_cast<uint8_t>(attr);
}

// Text passing column 80 goes on at column 1 of the next row, whereas PrintAt cuts it off at the
// edge.
void Console::PrintAtCursor(const std::string& text, ScreenAttr attr) {
  int row = cursor_.row;
  int col = cursor_.col;
  for (char c : text) {
    Put(row, col, static_cast<uint8_t>(c), attr);
    if (++col > Display::Cols) {
      col = 1;
      ++row;
    }
  }
}

void Console::PrintAt(const std::string& text, int row, int col, ScreenAttr attr) {
  for (size_t i = 0; i < text.size(); ++i) Put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
}

void Console::ClearRect(int top, int left, int bottom, int right, ScreenAttr attr) {
  FillRect(top, left, bottom, right, attr, ' ');
}

void Console::FillRect(int top, int left, int bottom, int right, ScreenAttr attr, int ch) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Put(r, c, ch, attr);
}

void Console::PaintRect(int top, int left, int bottom, int right, ScreenAttr attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (Display::Inside(r, c)) display_.At(r, c).attr = static_cast<uint8_t>(attr);
}

void Console::DrawBox(int top, int left, int bottom, int right, int style, ScreenAttr attr) {
  BoxChars b = BoxStyle(style);
  for (int c = left + 1; c < right; ++c) {
    Put(top, c, b.h, attr);
    Put(bottom, c, b.h, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    Put(r, left, b.v, attr);
    Put(r, right, b.v, attr);
  }
  Put(top, left, b.tl, attr);
  Put(top, right, b.tr, attr);
  Put(bottom, left, b.bl, attr);
  Put(bottom, right, b.br, attr);
}

void Console::SaveRect(int top, int left, int bottom, int right, SaveBuffer& buffer) const {
  buffer.clear();
  buffer.reserve(static_cast<size_t>(std::max(0, RectCells(top, left, bottom, right))));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      // Cells off the screen are stored as blanks, so the buffer keeps one word per cell and
      // RestoreRect finds each by its position. An "A" in attribute 0x70 is stored as 0x7041.
      Cell cell = Display::Inside(r, c) ? display_.At(r, c) : Cell{};
      buffer.push_back(static_cast<uint16_t>(cell.ch | (cell.attr << 8)));
    }
}

// Cells are matched by order alone, so the rectangle must have the shape that was saved. A buffer
// that is too short ends the work and leaves the remaining cells as they are.
void Console::RestoreRect(int top, int left, int bottom, int right, const SaveBuffer& buffer) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, ++i) {
      if (i >= buffer.size()) return;
      if (Display::Inside(r, c))
        display_.At(r, c) = Cell{static_cast<uint8_t>(buffer[i] & 0xFF), static_cast<uint8_t>(buffer[i] >> 8)};
    }
}

void Console::PrintBlock(std::span<const std::string> lines, int rows, int firstChar, int width, ScreenAttr attr) {
  for (int k = 0; k < rows; ++k) {
    const std::string* line = static_cast<size_t>(k) < lines.size() ? &lines[static_cast<size_t>(k)] : nullptr;
    for (int i = 0; i < width; ++i) {
      // For firstChar 0 this unsigned sum wraps round and is 0 again at i = 1, so the firstChar >=
      // 1 test below is what keeps such a row blank.
      size_t pos = static_cast<size_t>(firstChar - 1) + static_cast<size_t>(i);
      int ch = (line && firstChar >= 1 && pos < line->size()) ? static_cast<uint8_t>((*line)[pos]) : ' ';
      Put(cursor_.row + k, cursor_.col + i, ch, attr);
    }
  }
}

int Console::RectCells(int top, int left, int bottom, int right) { return (bottom - top + 1) * (right - left + 1); }

// A foreground of 16 or more means blinking: fg 30 on bg 1 gives 16 + 14 + 128 = 158, which
// SplitAttr turns back into 30 and 1.
ScreenAttr Console::MakeAttr(int fg, int bg) { return ((bg * 16) & 0x70) + (fg & 15) + (fg >= 16 ? 128 : 0); }

void Console::SplitAttr(ScreenAttr attr, int& fg, int& bg) {
  fg = (attr & 15) + ((attr & 128) ? 16 : 0);
  bg = (attr >> 4) & 7;
}

int Console::DetectDisplay() {
  // Zero means not asked yet; the backend's answer is then kept for good.
  if (displayKind_ == 0) displayKind_ = backend_.ColourDisplay() ? 7 : 6;
  return displayKind_;
}

void Console::VideoInfo(int& mode, int& page, int& bytesPerPage, int& rows, int& cols) const {
  mode = 3;
  page = 0;
  bytesPerPage = Display::Rows * Display::Cols * 2;
  rows = Display::Rows;
  cols = Display::Cols;
}

void Console::Locate(int row, int col) {
  cursor_.row = row;
  cursor_.col = col;
}

void Console::ShowCursor(bool visible) { cursor_.visible = visible; }

void Console::SetCursorShape(int startLine, int endLine) {
  cursor_.startLine = startLine;
  cursor_.endLine = endLine;
}

void Console::Flush() { backend_.PresentNow(display_, cursor_); }

void Console::Pump(int timeoutMs) {
  // The hook runs before Present so that what it draws appears in the same frame. It must not call
  // anything that pumps, since that would enter the hook again.
  if (idleHook_) idleHook_();
  backend_.Present(display_, cursor_);
  // Take everything that is already waiting, blocking only for the first.
  std::optional<InputEvent> event = backend_.Poll(timeoutMs);
  while (event) {
    Take(*event);
    event = backend_.Poll(0);
  }
}

void Console::Take(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::Key) {
    if (event.key == kF10Key && !event.alt && !event.ctrl) {
      // The count serves loops that poll more slowly than a tenth of a second: they still see Alt
      // down twice after the time has run out.
      altTapReads_ = 2;
      altTapUntil_ = Timer() + kAltTapSeconds;
      return;
    }
    keys_.push_back({event.key, event.alt, event.ctrl});
    return;
  }
  if (!mousePresent_) return;
  // Only buttons that were up before count as pressed, so dragging adds no presses: with button 1
  // held, an event with buttons 3 gives 2. This needs the old mouseButtons_, which is overwritten
  // below.
  int pressed = event.buttons & ~mouseButtons_;
  mouseX_ = event.x;
  mouseY_ = event.y;
  // Clamped before the presses are recorded, so their positions also keep to the limits.
  ClampPointer();
  mouseButtons_ = event.buttons;
  for (int b = 0; b < 3; ++b) {
    if (pressed & (1 << b)) {
      ++presses_[static_cast<size_t>(b)].count;
      presses_[static_cast<size_t>(b)].x = mouseX_;
      presses_[static_cast<size_t>(b)].y = mouseY_;
    }
  }
}

std::string Console::InKey() {
  bool working = !(display_ == atLastKeyRead_);
  // The copy is made before Pump runs the idle hook, so a clock tick drawn there counts as a
  // change and the next read does not wait.
  if (working) atLastKeyRead_ = display_;
  if (keys_.empty()) Pump(working ? 0 : kIdlePollMs);
  if (keys_.empty()) {
    lastKeyAlt_ = lastKeyCtrl_ = false;
    return "";
  }
  PendingKey k = keys_.front();
  keys_.pop_front();
  lastKeyAlt_ = k.alt;
  lastKeyCtrl_ = k.ctrl;
  return k.key;
}

int Console::AltDown() {
  Pump(0);
  // The timer restarts at midnight: a tap lasting until 86400.05 read at 0.0 leaves 86400.05
  // seconds, which the upper bound below rejects.
  double tapLeft = altTapUntil_ > 0 ? altTapUntil_ - Timer() : 0;  // never stuck across midnight
  if (altTapReads_ > 0 || (tapLeft > 0 && tapLeft <= kAltTapSeconds)) {
    if (altTapReads_ > 0) --altTapReads_;
    return -1;
  }
  altTapUntil_ = 0;
  ModifierState m = backend_.Modifiers();
  if (m.known) return m.alt ? -1 : 0;
  return (lastKeyAlt_ || (!keys_.empty() && keys_.front().alt)) ? -1 : 0;
}

int Console::CtrlDown() {
  Pump(0);
  ModifierState m = backend_.Modifiers();
  if (m.known) return m.ctrl ? -1 : 0;
  return (lastKeyCtrl_ || (!keys_.empty() && keys_.front().ctrl)) ? -1 : 0;
}

void Console::FlushKeys() {
  Pump(0);
  keys_.clear();
  lastKeyAlt_ = lastKeyCtrl_ = false;
}

// Needed before any mouse use: mousePresent_ starts false, and until it is set Take discards mouse
// events and MouseState reports zeros.
void Console::MouseReset(int& buttons) {
  mousePresent_ = backend_.MousePresent();
  buttons = mousePresent_ ? 3 : 0;
  mouseShown_ = 0;
  presses_ = {};
  mouseButtons_ = 0;
  MouseLimits(1, 1, Display::Rows, Display::Cols);
}

void Console::MouseShow() {
  if (mousePresent_) ++mouseShown_;
}

void Console::MouseHide() {
  if (mousePresent_) --mouseShown_;
}

void Console::MouseState(int& x, int& y, int& buttons) {
  if (!mousePresent_) {
    x = y = buttons = 0;
    return;
  }
  Pump(0);
  x = mouseX_;
  y = mouseY_;
  buttons = mouseButtons_;
}

void Console::MousePresses(int button, int& status, int& count, int& x, int& y) {
  status = count = x = y = 0;
  if (!mousePresent_) return;
  Pump(0);
  // Buttons come as the bit values 1, 2 and 4, while the records are indexed 0 to 2; any other
  // value reads the left button.
  size_t index = button == 2 ? 1 : button == 4 ? 2 : 0;
  status = mouseButtons_;
  count = presses_[index].count;
  x = presses_[index].x;
  y = presses_[index].y;
  // Reading clears the count but not the position, so a press is reported once.
  presses_[index].count = 0;
}

// Limits are cells turned into the pixels of their top left corner: column 80 becomes 632, which
// MouseCell turns back into 80.
void Console::MouseLimits(int top, int left, int bottom, int right) {
  limitTop_ = (top - 1) * 8;
  limitLeft_ = (left - 1) * 8;
  limitBottom_ = (bottom - 1) * 8;
  limitRight_ = (right - 1) * 8;
  ClampPointer();
}

void Console::ClampPointer() {
  // std::clamp requires ordered bounds, so limits given in reverse shrink to the left or top one.
  mouseX_ = std::clamp(mouseX_, limitLeft_, std::max(limitLeft_, limitRight_));
  mouseY_ = std::clamp(mouseY_, limitTop_, std::max(limitTop_, limitBottom_));
}

void Console::Tone(int frequencyHz, double ticks) {
  if (frequencyHz < 37) return;
  double seconds = ticks / kTicksPerSecond;
  backend_.Sound(frequencyHz, seconds);
  // Sound returns at once, so the wait happens here; keys pressed during the tone stay queued.
  Delay(seconds);
}

void Console::Chime(int number) {
  if (number < 1 || number > 10) return;
  for (const Note& n : ChimeNotes(number)) Tone(n.frequency, n.ticks);
}

double Console::Timer() { return backend_.Timer(); }

double SecondsSince(double now, double then) {
  double d = now - then;
  // From 86398 to 5 the difference is -86393, and adding a day gives 7 seconds; -0.5 is returned
  // as it is.
  return d < -1.0 ? d + 86400.0 : d;
}

void Console::Delay(double seconds) {
  double start = Timer();
  for (;;) {
    double left = seconds - SecondsSince(Timer(), start);
    if (left <= 0) return;
    // Poll can return early with an event, so the loop works out the remaining time again. The
    // minimum of 1 ms stops the last fraction from spinning on a zero timeout.
    Pump(std::max(1, static_cast<int>(left * 1000.0)));
  }
}

}  // namespace tvx
