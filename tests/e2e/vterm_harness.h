#pragma once
// End-to-end harness: runs a program in a pseudo-terminal (80x25 unless told
// otherwise) whose other end is a libvterm terminal emulator, so a test sees
// exactly what a user would see and types as a terminal sends keys.
//
//   tvx::e2e::VtSession s({.argv = {TVX_CONSOLE_DEMO}});
//   ASSERT_TRUE(s.WaitForText("Colours"));
//   s.Key(tvx::e2e::VtKey::Down);
//   s.Click(5, 10);
//   EXPECT_TRUE(s.WaitUntil([&] { return s.Bg(5, 10) == 4; }));
//   EXPECT_EQ(s.Text(2, 3, 5), "Hello");
//
// Keys and mouse reports go through libvterm's own keyboard and mouse
// encoders, so they follow the modes the program switched on (SGR mouse,
// cursor key mode); Send() writes raw bytes for anything else (split
// sequences, pastes, hostile input). Every wait is bounded by its time-out
// (default 3 s) and returns false when the condition did not come true (at
// once when the program has ended), so a failing test fails quickly instead
// of hanging.
//
// Colours are read back as VGA colour numbers 0..15 (0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8..15 their
// bright forms), whether the program sent ANSI indices or 24-bit values;
// -1 is the terminal's default colour.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvx::term {
class PtyChild;
}

namespace tvx::e2e {

enum class VtKey { Enter, Esc, Tab, Backspace, Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, F1 };
// F1..F12: VtFunction(1..12).
constexpr VtKey VtFunction(int n) { return static_cast<VtKey>(static_cast<int>(VtKey::F1) + n - 1); }

// Modifier bits for keys and mouse reports.
constexpr int kVtShift = 1;
constexpr int kVtAlt = 2;
constexpr int kVtCtrl = 4;

enum class VtButton { Left = 1, Middle = 2, Right = 3 };

struct VtCell {
  std::string text;  // the glyph as UTF-8 (" " for an empty cell)
  int fg = -1;       // VGA colour 0..15, -1 default
  int bg = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

struct VtOptions {
  std::vector<std::string> argv;                         // program and arguments
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  std::string workdir;                                   // empty: the test's own
  int rows = 25;
  int cols = 80;
  // TERM is xterm-256color and COLORTERM, NO_COLOR are unset unless env sets them.
  std::string term = "xterm-256color";
  // Start the program with the hang-up signal blocked (see CloseTerminal).
  bool blockHangupSignal = false;
};

class VtSession {
 public:
  explicit VtSession(const VtOptions& options);
  ~VtSession();  // ends the program if it still runs
  VtSession(const VtSession&) = delete;
  VtSession& operator=(const VtSession&) = delete;

  bool Started() const { return child_ != nullptr; }
  const std::string& Error() const { return error_; }

  // --- Input as a terminal sends it ---
  void Key(VtKey key, int mods = 0);
  // Each character of UTF-8 text, as typed (with modifiers, e.g. Ctrl+C:
  // Type("c", kVtCtrl); Alt+F: Type("f", kVtAlt)).
  void Type(std::string_view utf8, int mods = 0);
  // Raw bytes, exactly as given.
  void Send(std::string_view bytes);
  // Mouse at a 1-based cell; reports are sent only in the mouse modes the
  // program switched on. Move with a button held is a drag.
  void MouseMove(int row, int col, int mods = 0);
  void MouseButton(VtButton button, bool pressed, int mods = 0);
  void Click(int row, int col, VtButton button = VtButton::Left);
  void Wheel(int row, int col, bool up);

  // --- Waiting (bounded) ---
  bool WaitForText(std::string_view utf8, int timeoutMs = 3000);
  bool WaitForTextAt(int row, int col, std::string_view utf8, int timeoutMs = 3000);
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
  // Until the program has written nothing for quietMs (at most timeoutMs).
  void Settle(int quietMs = 60, int timeoutMs = 2000);
  // Reads output for this long.
  void Pump(int ms);
  // True when the program ended within the time-out; exitCode is its
  // status or 128 + the signal that ended it.
  bool WaitExit(int& exitCode, int timeoutMs = 3000);

  // --- Reading the screen (1-based rows and columns) ---
  VtCell CellAt(int row, int col) const;
  std::string Text(int row, int col, int length) const;
  std::string Row(int row) const;
  std::string Screen() const;  // all rows, joined by '\n'
  int Fg(int row, int col) const { return CellAt(row, col).fg; }
  int Bg(int row, int col) const { return CellAt(row, col).bg; }
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const;
  bool AltScreen() const;     // the program is on the alternate screen
  bool MouseEnabled() const;  // the program asked for mouse reports
  int Bells() const;          // terminal bells rung so far
  // Every byte the program wrote to the terminal so far, and their count.
  const std::string& Output() const { return output_; }
  uint64_t BytesReceived() const { return output_.size(); }

  // Resizes the terminal and the emulator; the program gets SIGWINCH.
  void Resize(int rows, int cols);
  // Signals to the program.
  void Hangup();
  void Terminate();
  void Interrupt();
  void Kill();
  // Closes the terminal under the program, as closing its window does
  // (with blockHangupSignal, no hang-up signal reaches the program).
  void CloseTerminal();
  // Processor seconds the program has used so far (all of them once it ended).
  double CpuSeconds() const;
  // The terminal's line discipline is in line mode with echo and signal
  // keys, as the program found it (false while it runs in raw mode).
  bool LineMode() const;

  struct Vt;  // the emulator and what it reported (defined with the harness)

 private:
  void Feed(const std::string& bytes);
  void FlushTerminalOutput();

  std::unique_ptr<term::PtyChild> child_;
  std::unique_ptr<Vt> vt_;
  std::string error_;
  std::string output_;
};

}  // namespace tvx::e2e
