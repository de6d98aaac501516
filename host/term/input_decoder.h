#pragma once
// Turns the bytes a terminal sends into the console's input events: DOS key
// strings (one character, or NUL and the scan code) and mouse reports in
// virtual pixels. Understands legacy and xterm key sequences with modifiers,
// ESC-prefixed Alt, xterm modifyOtherKeys, the kitty keyboard protocol and
// SGR mouse reports. Pure: the caller passes the time in, so split reads and
// the escape timeout can be tested without a clock.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ui/console.h"
#include "ui/keys.h"

namespace tvx::term {

class InputDecoder {
 public:
  // How long a lone ESC (or an unfinished sequence) waits for the rest
  // before it counts as the Esc key (or is dropped).
  static constexpr double kEscapeTimeout = 0.05;

  // Bytes as read from the terminal, at time `now` (seconds, any origin).
  void Feed(std::string_view bytes, double now);
  // The next complete event; an unfinished sequence is settled once
  // kEscapeTimeout has passed since its last byte.
  std::optional<InputEvent> Next(double now);
  // Seconds until Next() would settle what is waiting; -1 when nothing waits.
  double SettleIn(double now) const;

  // Kitty keyboard protocol: set once the terminal has answered the query;
  // from then on the modifier state below is real.
  bool KittyAnswered() const { return kittyAnswered_; }
  ModifierState Modifiers() const;
  // Alt was pressed and released in kitty mode with no key between; the
  // backend turns this into the menu key. Cleared by reading it.
  bool TakeAltTap();
  // Alt presses seen in kitty mode, so the backend can tell one hold from the next.
  int AltPresses() const { return altPresses_; }

 private:
  enum class Step { Event, Partial, Dropped };
  Step ParseOne(bool settle, InputEvent& out);
  Step ParseEscape(bool settle, InputEvent& out, size_t& used);
  Step ParseSs3(size_t start, bool settle, InputEvent& out, size_t& used);
  Step ParseDoubleEscape(bool settle, InputEvent& out, size_t& used);
  Step ParseAltKey(bool settle, InputEvent& out, size_t& used);
  Step ParseCsi(size_t start, bool settle, InputEvent& out, size_t& used);
  bool CsiEvent(char prefix, std::string_view params, char final, InputEvent& out);
  bool KittyKey(std::string_view params, InputEvent& out);
  bool MouseReport(std::string_view params, bool release, InputEvent& out);
  void NoteKey(const InputEvent& e);

  std::string buf_;
  double lastByte_ = 0;
  int mouseButtons_ = 0;
  bool kittyAnswered_ = false;
  bool altHeld_ = false;
  bool ctrlHeld_ = false;
  bool altCombined_ = false;
  bool altTap_ = false;
  int altPresses_ = 0;
};

}  // namespace tvx::term
