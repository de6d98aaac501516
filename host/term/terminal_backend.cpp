#include "host/term/terminal_backend.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

namespace tvx::term {
namespace {

double Monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Screen modes the program sets, in the order they are undone.
constexpr std::string_view kEnterScreen =
    "\x1b[?1049h"             // alternate screen
    "\x1b[?1036s\x1b[?1036h"  // Alt sends ESC (xterm), saved first
    "\x1b[>4;1m"              // modifyOtherKeys for modified keys
    "\x1b[0m\x1b[2J";
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kKittyQuery = "\x1b[?u";
// Disambiguate, report event types, alternate keys, all keys, text.
constexpr std::string_view kKittyPush = "\x1b[>31u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kLeaveScreen = "\x1b[>4;0m\x1b[?1036r\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";

}  // namespace

ColourMode ColourModeFor(const char* term, const char* colorterm, const char* noColor) {
  std::string_view t = term ? term : "";
  std::string_view ct = colorterm ? colorterm : "";
  if (noColor && *noColor) return ColourMode::Mono;
  if (t == "dumb" || t == "vt52" || t == "vt100" || t == "vt102" || t == "vt220" || EndsWith(t, "-mono") ||
      EndsWith(t, "-m"))
    return ColourMode::Mono;
  if (ct == "truecolor" || ct == "24bit") return ColourMode::TrueColour;
  return ColourMode::Ansi16;
}

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string& error) {
  std::unique_ptr<Tty> tty = Tty::Open(error);
  if (!tty) return nullptr;
  const char* term = std::getenv("TERM");
  ColourMode mode = ColourModeFor(term, std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
  bool mouse = !(term && std::string_view(term) == "dumb");
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(tty), mode, mouse));
}

TerminalBackend::TerminalBackend(std::unique_ptr<Tty> tty, ColourMode mode, bool mouse)
    : tty_(std::move(tty)), renderer_(mode), mouse_(mouse) {
  linuxConsole_ = tty_->ConsoleShiftState().has_value();
  TakeTerminal();
}

TerminalBackend::~TerminalBackend() {
  if (!suspended_) Suspend();
}

void TerminalBackend::UpdateRestoreSequence() {
  std::string restore;
  if (kittyPushed_) restore += kKittyPop;
  if (mouse_) restore += kMouseOff;
  restore += kLeaveScreen;
  tty_->SetRestoreSequence(restore);
}

void TerminalBackend::TakeTerminal() {
  tty_->EnterRaw();
  std::string init(kEnterScreen);
  if (mouse_) init += kMouseOn;
  if (kittyPushed_) init += kKittyPush;  // the alternate screen has its own mode stack
  if (!kittyQueried_) {
    init += kKittyQuery;
    kittyQueried_ = true;
  }
  UpdateRestoreSequence();
  tty_->Write(init);
  renderer_.Invalidate();
  suspended_ = false;
  CheckSize();
}

void TerminalBackend::Suspend() {
  if (suspended_) return;
  tty_->LeaveRaw();  // writes the restore sequence; Resume repaints everything
  suspended_ = true;
}

void TerminalBackend::Resume() {
  if (!suspended_) return;
  decoder_ = InputDecoder();  // nothing typed for the shell belongs to us
  kittyQueried_ = kittyPushed_ = false;
  TakeTerminal();
  dirty_ = pending_.has_value();
}

void TerminalBackend::CheckSize() {
  size_ = tty_->Size();
  bool small = size_.rows < kMinRows || size_.cols < Display::Cols;
  renderer_.Invalidate();  // terminals reflow or clear on a resize: paint it all
  renderer_.SetRows(std::min(size_.rows, Display::Rows));
  if (!growAsked_ && !linuxConsole_ && (size_.rows < Display::Rows || size_.cols < Display::Cols)) {
    // Once, and only to grow: terminals that allow window operations take
    // it, the others ignore it. The Linux console's size is its screen's.
    growAsked_ = true;
    tty_->Write("\x1b[8;" + std::to_string(std::max(size_.rows, int{Display::Rows})) + ";" +
                std::to_string(std::max(size_.cols, int{Display::Cols})) + "t");
  }
  tooSmall_ = small;
  if (tooSmall_)
    ShowSizeNotice();
  else
    dirty_ = pending_.has_value();
}

void TerminalBackend::ShowSizeNotice() {
  const std::string lines[] = {
      "Please make this window larger:",
      "Tarvenix needs 80 x 24 characters,",
      "this one has " + std::to_string(size_.cols) + " x " + std::to_string(size_.rows) + ".",
      "Press Esc or Ctrl+C to leave.",
  };
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  int top = std::max(1, size_.rows / 2 - 1);
  for (int i = 0; i < 4 && top + i <= size_.rows; ++i) {
    std::string text = lines[i].substr(0, static_cast<size_t>(size_.cols));
    int col = std::max(1, (size_.cols - static_cast<int>(text.size())) / 2 + 1);
    out += "\x1b[" + std::to_string(top + i) + ";" + std::to_string(col) + "H" + text;
  }
  tty_->Write(out);
}

void TerminalBackend::Render(double now) {
  dirty_ = false;
  if (!pending_ || tooSmall_ || suspended_) return;
  std::string frame = renderer_.Frame(*pending_, pendingCursor_);
  if (!frame.empty()) tty_->Write(frame);
  lastFrame_ = now;
}

void TerminalBackend::Present(const Display& display, const CursorState& cursor) {
  // Called before every wait for input: the unchanged screen must cost next to nothing.
  static_assert(sizeof(Cell) == 2, "cells are compared as raw bytes");
  if (pending_ && !dirty_ && pendingCursor_ == cursor &&
      std::memcmp(&pending_->At(1, 1), &display.At(1, 1), sizeof(Cell) * Display::Rows * Display::Cols) == 0)
    return;
  pending_ = display;
  pendingCursor_ = cursor;
  dirty_ = true;
  double now = Monotonic();
  if (now - lastFrame_ >= kFrameInterval) Render(now);
}

void TerminalBackend::PresentNow(const Display& display, const CursorState& cursor) {
  Present(display, cursor);
  if (dirty_) Render(Monotonic());
}

void TerminalBackend::HandleSignals() {
  if (tty_->TakeContinue() && !suspended_) {
    // Back from a stop: the terminal was given back meanwhile.
    kittyQueried_ = kittyPushed_ = false;
    TakeTerminal();
  }
  if (tty_->TakeResize() && !suspended_) CheckSize();
}

std::optional<InputEvent> TerminalBackend::Decoded(double now) {
  std::optional<InputEvent> event;
  while ((event = decoder_.Next(now)) && tooSmall_) {
    // Held back: keys must not act on a screen the user cannot see. Esc
    // and Ctrl+C leave, as the notice says, without saving anything.
    if (event->kind == InputEvent::Kind::Key && (event->key == "\x1b" || event->key == "\x03")) {
      Suspend();
      std::exit(0);
    }
  }
  if (!kittyPushed_ && decoder_.KittyAnswered()) {
    kittyPushed_ = true;
    tty_->Write(kKittyPush);
    UpdateRestoreSequence();
  }
  if (event) return event;
  // A kitty Alt tap too quick for the program to see Alt held: the menu key.
  bool seen = altPress_ == decoder_.AltPresses() && altReports_ >= 2;
  if (decoder_.TakeAltTap() && !seen && !tooSmall_) {
    InputEvent f10;
    f10.key = ExtendedKey(kScanF10);
    return f10;
  }
  return std::nullopt;
}

void TerminalBackend::HoldHangUp(bool hold) {
  hangUpHolds_ = std::max(0, hangUpHolds_ + (hold ? 1 : -1));
  if (hangUpHolds_ == 0 && tty_->HungUp()) Tty::EndAfterHangUp();
}

std::optional<InputEvent> TerminalBackend::AfterHangUp(int timeoutMs) {
  double now = Monotonic();
  if (hungUpAt_ < 0) hungUpAt_ = now;
  if (hangUpHolds_ == 0 || now - hungUpAt_ > kHangUpGrace) Tty::EndAfterHangUp();
  // Every other read is an Esc, which closes any window the held work has
  // open; the reads between wait a little, so nothing spins.
  escPending_ = !escPending_;
  if (escPending_) {
    InputEvent esc;
    esc.key = "\x1b";
    return esc;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(timeoutMs, 0, 10)));
  return std::nullopt;
}

std::optional<InputEvent> TerminalBackend::Poll(int timeoutMs) {
  if (tty_->HungUp()) return AfterHangUp(timeoutMs);
  if (suspended_) {
    // The terminal belongs to another program: no input, but time passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, timeoutMs)));
    return std::nullopt;
  }
  double deadline = Monotonic() + std::max(0, timeoutMs) / 1000.0;
  for (;;) {
    double now = Monotonic();
    HandleSignals();
    if (auto e = Decoded(now)) return e;
    if (dirty_ && now - lastFrame_ >= kFrameInterval) Render(now);
    double wait = deadline - now;
    double settle = decoder_.SettleIn(now);
    if (settle >= 0) wait = std::min(wait, settle);
    if (dirty_) wait = std::min(wait, lastFrame_ + kFrameInterval - now);
    int ms = wait <= 0 ? 0 : static_cast<int>(std::ceil(wait * 1000.0));
    std::string bytes = tty_->Read(ms);
    if (tty_->HungUp()) return AfterHangUp(0);
    now = Monotonic();
    decoder_.Feed(bytes, now);
    if (bytes.empty() && now >= deadline) {
      HandleSignals();
      if (auto e = Decoded(now)) return e;
      if (dirty_ && now - lastFrame_ >= kFrameInterval) Render(now);
      return std::nullopt;
    }
  }
}

double TerminalBackend::Timer() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double fraction = duration<double>(now - system_clock::from_time_t(t)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void TerminalBackend::Sound(int, double) {
  // A terminal has only its bell: one ring per burst of tones.
  double now = Monotonic();
  if (suspended_ || (lastBell_ >= 0 && now - lastBell_ < kBellInterval)) return;
  lastBell_ = now;
  tty_->Write("\a");
}

ModifierState TerminalBackend::Modifiers() {
  if (linuxConsole_) {
    if (auto m = tty_->ConsoleShiftState()) return *m;
  }
  ModifierState m = decoder_.Modifiers();
  if (altPress_ != decoder_.AltPresses()) {
    altPress_ = decoder_.AltPresses();
    altReports_ = 0;
  }
  if (m.alt) ++altReports_;
  return m;
}

bool TerminalBackend::ColourDisplay() { return renderer_.Mode() != ColourMode::Mono; }

bool TerminalBackend::MousePresent() { return mouse_; }

}  // namespace tvx::term
