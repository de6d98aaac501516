#pragma once
// The console services: an in-memory text display of 25 x 80 cells (CP437
// character and attribute byte each), the text cursor, keyboard, mouse,
// speaker and clock. Everything the program draws lands in `Display`, which
// tests read directly; a `ConsoleBackend` shows it on a real terminal and
// delivers input, or plays a script in tests.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tvx {

// Seconds from `then` to `now`, two readings of Console::Timer (seconds since
// midnight): a reading before `then` by more than a second passed midnight;
// one slightly before is a time set ahead (a repeat delay), not a wrap.
double SecondsSince(double now, double then);

// An attribute byte: background * 16 + foreground, + 128 for blink.
// 255 passed to a writing operation keeps the attribute already on screen.
using ScreenAttr = int;
constexpr ScreenAttr kKeepAttr = 255;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

class Display {
 public:
  static constexpr int Rows = 25;
  static constexpr int Cols = 80;

  // 1-based row and column; out-of-range positions are the caller's fault
  // and are ignored by the drawing services.
  static bool Inside(int row, int col) { return row >= 1 && row <= Rows && col >= 1 && col <= Cols; }
  Cell& At(int row, int col) { return cells_[(row - 1) * Cols + (col - 1)]; }
  const Cell& At(int row, int col) const { return cells_[(row - 1) * Cols + (col - 1)]; }

  // Raw CP437 characters of columns left..right of a row.
  std::string RowChars(int row, int left = 1, int right = Cols) const;

  bool operator==(const Display&) const = default;

 private:
  std::array<Cell, static_cast<size_t>(Rows) * Cols> cells_{};
};

// One 16-bit word per cell: character in the low byte, attribute in the high.
using SaveBuffer = std::vector<uint16_t>;

struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = true;
  // Scan lines of an 8-line character cell: 6..7 is an underline, 0..7 a
  // full block, 4..7 the half-height block of insert mode.
  int startLine = 6;
  int endLine = 7;
  bool operator==(const CursorState&) const = default;
};

struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  // Key: the DOS key string (one character, or NUL and the scan code).
  std::string key;
  bool alt = false;   // Alt was held with this key (as far as the terminal tells)
  bool ctrl = false;  // Ctrl was held with this key
  // Mouse: pointer position in virtual pixels (8 per cell) and the buttons
  // down after this event (1 left, 2 right, 4 middle).
  int x = 0;
  int y = 0;
  int buttons = 0;
};

// Modifier keys as the terminal reports them; known is false where it cannot.
struct ModifierState {
  bool known = false;
  bool alt = false;
  bool ctrl = false;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the display and cursor; called before the console waits for input.
  virtual void Present(const Display& display, const CursorState& cursor) = 0;
  // Shows them at once, whatever limits the backend puts on its frame rate:
  // the program is about to work without waiting for input (a directory
  // read), and the user must see what it drew first.
  virtual void PresentNow(const Display& display, const CursorState& cursor) { Present(display, cursor); }
  // Waits at most timeoutMs milliseconds for one input event.
  virtual std::optional<InputEvent> Poll(int timeoutMs) = 0;
  // Seconds since local midnight, with fractions.
  virtual double Timer() = 0;
  // Sounds a tone (the terminal bell on a terminal); does not wait.
  virtual void Sound(int frequencyHz, double seconds) = 0;
  virtual ModifierState Modifiers() = 0;
  virtual bool ColourDisplay() = 0;
  virtual bool MousePresent() = 0;
  // Hands the terminal over to another program (the DOS shell) and takes it
  // back; Resume repaints the whole screen at the next Present. Backends
  // without a terminal have nothing to hand over.
  virtual void Suspend() {}
  virtual void Resume() {}
  // The terminal went away (its window closed, the connection dropped).
  // Unless the hang-up is held, the backend then ends the program as the
  // hang-up signal does. While it is held, the hang-up is only reported and
  // keys read as Esc, so that work under way stops through its own closing
  // steps; releasing the last hold ends the program.
  virtual bool HungUp() { return false; }
  virtual void HoldHangUp(bool hold) { (void)hold; }
};

class Console {
 public:
  explicit Console(ConsoleBackend& backend);

  Display& Screen() { return display_; }
  const Display& Screen() const { return display_; }
  ConsoleBackend& Backend() { return backend_; }

  // --- Screen output (no operation moves the cursor) ---
  void PrintAtCursor(const std::string& text, ScreenAttr attr);
  void PrintAt(const std::string& text, int row, int col, ScreenAttr attr);
  void ClearRect(int top, int left, int bottom, int right, ScreenAttr attr);
  void FillRect(int top, int left, int bottom, int right, ScreenAttr attr, int ch);
  void PaintRect(int top, int left, int bottom, int right, ScreenAttr attr);
  void DrawBox(int top, int left, int bottom, int right, int style, ScreenAttr attr);
  void SaveRect(int top, int left, int bottom, int right, SaveBuffer& buffer) const;
  void RestoreRect(int top, int left, int bottom, int right, const SaveBuffer& buffer);
  // From the cursor position down: one string per row, from its firstChar
  // (1-based) for width columns, blank-filled where the string is shorter.
  void PrintBlock(std::span<const std::string> lines, int rows, int firstChar, int width, ScreenAttr attr);
  static int RectCells(int top, int left, int bottom, int right);

  // --- Colours and display ---
  static ScreenAttr MakeAttr(int fg, int bg);
  static void SplitAttr(ScreenAttr attr, int& fg, int& bg);
  int DetectDisplay();  // 7 on a colour terminal, 6 on a monochrome one
  void VideoInfo(int& mode, int& page, int& bytesPerPage, int& rows, int& cols) const;

  // --- Cursor ---
  void Locate(int row, int col);
  void ShowCursor(bool visible);
  void SetCursorShape(int startLine, int endLine);
  const CursorState& Cursor() const { return cursor_; }

  // --- Keyboard ---
  // Non-blocking key read: the DOS key string, or "" when none is waiting.
  // When nothing is waiting and the screen has not changed since the last
  // read, it idles a few milliseconds, so a polling loop that only waits
  // costs next to no CPU while a loop doing work (a print run refreshing its
  // status window per block) goes at full speed.
  std::string InKey();
  // -1 while the modifier is held. Where the backend cannot tell, -1 while
  // the key waiting to be read, or the key just read, came with it. F10 acts
  // as Alt tapped alone: AltDown reads -1 for at least two calls and a
  // tenth of a second, then 0; F10 itself is never delivered as a key.
  int AltDown();
  int CtrlDown();
  // Whether the key InKey returned last came with Ctrl, as far as the
  // terminal tells: where it reports keys fully (the kitty protocol) Ctrl+I
  // and Ctrl+M are told from Tab and Enter this way, even once Ctrl is up.
  bool LastKeyCtrl() const { return lastKeyCtrl_; }
  void FlushKeys();

  // --- Mouse ---
  void MouseReset(int& buttons);
  void MouseShow();
  void MouseHide();
  void MouseState(int& x, int& y, int& buttons);
  void MousePresses(int button, int& status, int& count, int& x, int& y);
  void MouseLimits(int top, int left, int bottom, int right);

  // --- Speaker and time ---
  // Sounds the tone and waits for its duration (clock ticks of 1/18.2 s).
  void Tone(int frequencyHz, double ticks);
  void Chime(int number);
  double Timer();              // seconds since midnight
  void Delay(double seconds);  // waits, keeping any input for later

  // Called on every wait for input; the main screen's clock hangs here.
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

  // Shows the display now, before work that does not wait for input
  // (drawing is otherwise shown before each input wait).
  void Flush();

  // See ConsoleBackend::HungUp: true once the terminal went away while a
  // HangUpHold was in force.
  bool HungUp() { return backend_.HungUp(); }
  class HangUpHold {
   public:
    explicit HangUpHold(Console& con) : con_(con) { con_.backend_.HoldHangUp(true); }
    ~HangUpHold() { con_.backend_.HoldHangUp(false); }
    HangUpHold(const HangUpHold&) = delete;
    HangUpHold& operator=(const HangUpHold&) = delete;

   private:
    Console& con_;
  };

 private:
  void Put(int row, int col, int ch, ScreenAttr attr);
  void Pump(int timeoutMs);
  void Take(const InputEvent& event);
  void ClampPointer();

  ConsoleBackend& backend_;
  Display display_;
  Display atLastKeyRead_;  // the screen at the previous InKey
  CursorState cursor_;
  std::function<void()> idleHook_;

  struct PendingKey {
    std::string key;
    bool alt;
    bool ctrl;
  };
  std::deque<PendingKey> keys_;
  bool lastKeyAlt_ = false;
  bool lastKeyCtrl_ = false;
  // The F10 Alt tap: reads of AltDown still owed -1, and until when.
  int altTapReads_ = 0;
  double altTapUntil_ = 0;

  bool mousePresent_ = false;
  int mouseShown_ = 0;
  int mouseX_ = 0;
  int mouseY_ = 0;
  int mouseButtons_ = 0;
  int limitTop_ = 0, limitLeft_ = 0, limitBottom_ = (Display::Rows - 1) * 8, limitRight_ = (Display::Cols - 1) * 8;
  struct PressRecord {
    int count = 0;
    int x = 0;
    int y = 0;
  };
  std::array<PressRecord, 3> presses_{};
  int displayKind_ = 0;
};

}  // namespace tvx
