#pragma once
// The console backend of the real program: shows the display on the
// terminal and reads the keyboard and mouse from it.
//
//   std::string error;
//   auto terminal = tvx::term::TerminalBackend::Open(error);
//   if (!terminal) { std::fprintf(stderr, "%s\n", error.c_str()); return 1; }
//   tvx::Console con(*terminal);
//   ... con.Backend().Suspend(); run the shell; con.Backend().Resume(); ...
//
// At 80x24 the display is shown with its status line folded onto row 24
// (FoldStatusLine). While the terminal is smaller than that it shows a
// notice asking for a larger window instead of the display and holds back
// input, but for Esc and Ctrl+C, which end the program; it repaints the
// display as soon as the window is large enough again. A terminal smaller
// than 80x25 is asked once to grow to it.
#include <memory>
#include <optional>
#include <string>

#include "host/term/input_decoder.h"
#include "host/term/renderer.h"
#include "host/term/tty.h"
#include "ui/console.h"

namespace tvx::term {

class TerminalBackend : public ConsoleBackend {
 public:
  // Takes the terminal: raw mode, alternate screen, mouse reports, and the
  // keyboard protocol query. nullptr with a message when there is no terminal.
  static std::unique_ptr<TerminalBackend> Open(std::string& error);
  ~TerminalBackend() override;  // gives the terminal back as it was

  void Present(const Display& display, const CursorState& cursor) override;
  void PresentNow(const Display& display, const CursorState& cursor) override;
  std::optional<InputEvent> Poll(int timeoutMs) override;
  double Timer() override;
  void Sound(int frequencyHz, double seconds) override;
  ModifierState Modifiers() override;
  bool ColourDisplay() override;
  bool MousePresent() override;
  void Suspend() override;
  void Resume() override;
  bool HungUp() override { return tty_->HungUp(); }
  void HoldHangUp(bool hold) override;

  // At most this many frames a second reach the terminal.
  static constexpr double kFrameInterval = 1.0 / 60.0;
  // The fewest rows the display is shown on (the status line then folds
  // onto row 24); fewer, and the terminal shows a notice instead.
  static constexpr int kMinRows = Display::Rows - 1;
  // Terminal bells closer together than this are merged into one.
  static constexpr double kBellInterval = 0.2;
  // Work that holds a hang-up gets this long to stop before the program ends anyway.
  static constexpr double kHangUpGrace = 2.0;

 private:
  TerminalBackend(std::unique_ptr<Tty> tty, ColourMode mode, bool mouse);
  void TakeTerminal();
  void UpdateRestoreSequence();
  void CheckSize();
  void ShowSizeNotice();
  void Render(double now);
  void HandleSignals();
  std::optional<InputEvent> Decoded(double now);
  std::optional<InputEvent> AfterHangUp(int timeoutMs);

  std::unique_ptr<Tty> tty_;
  Renderer renderer_;
  InputDecoder decoder_;
  bool mouse_;
  bool linuxConsole_ = false;
  bool kittyQueried_ = false;
  bool kittyPushed_ = false;
  bool suspended_ = false;
  bool tooSmall_ = false;
  bool growAsked_ = false;
  TermSize size_;
  std::optional<Display> pending_;
  CursorState pendingCursor_;
  bool dirty_ = false;
  double lastFrame_ = -1;
  double lastBell_ = -1;
  int hangUpHolds_ = 0;
  double hungUpAt_ = -1;
  bool escPending_ = false;
  // Reads of Modifiers() that saw Alt held during Alt press number altPress_.
  int altReports_ = 0;
  int altPress_ = 0;
};

// How the terminal named by TERM, COLORTERM and NO_COLOR shows colours.
ColourMode ColourModeFor(const char* term, const char* colorterm, const char* noColor);

}  // namespace tvx::term
