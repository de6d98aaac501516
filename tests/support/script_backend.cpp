/*
 * Plays a queue of input events and pauses on a simulated clock. The scripting calls append steps
 * and return the object so that they chain, while Poll takes steps from the front and moves the
 * clock without really waiting.
 */
#include "tests/support/script_backend.h"

namespace tvx::test {

ScriptBackend& ScriptBackend::Key(const std::string& dosKey, bool alt, bool ctrl) {
  Step s;
  s.event.kind = InputEvent::Kind::Key;
  s.event.key = dosKey;
  s.event.alt = alt;
  s.event.ctrl = ctrl;
  script_.push_back(s);
  return *this;
}

ScriptBackend& ScriptBackend::Type(const std::string& text) {
  for (char c : text) Key(std::string(1, c));
  return *this;
}

ScriptBackend& ScriptBackend::Extended(int scanCode, bool alt, bool ctrl) {
  return Key(std::string{'\0', static_cast<char>(scanCode)}, alt, ctrl);
}

ScriptBackend& ScriptBackend::MouseAt(int row, int col, int buttons) {
  Step s;
  s.event.kind = InputEvent::Kind::Mouse;
  // Cells count from 1 and the event carries pixels, 8 to a cell: column 80 becomes 632.
  s.event.x = (col - 1) * 8;
  s.event.y = (row - 1) * 8;
  s.event.buttons = buttons;
  script_.push_back(s);
  return *this;
}

ScriptBackend& ScriptBackend::Click(int row, int col) {
  MouseAt(row, col, 1);
  return MouseAt(row, col, 0);
}

// The pause must be above 0, since Poll tells a pause from an event by that.
ScriptBackend& ScriptBackend::Wait(double seconds) {
  Step s;
  s.wait = seconds;
  script_.push_back(s);
  return *this;
}

void ScriptBackend::Present(const Display& display, const CursorState& cursor) {
  ++presents;
  lastPresented = display;
  lastCursor = cursor;
}

std::optional<InputEvent> ScriptBackend::Poll(int timeoutMs) {
  double timeout = timeoutMs / 1000.0;
  // A pause of 0.5 polled at 200 ms yields nothing twice; the third call uses up the last 0.1 and
  // returns the event behind it.
  while (!script_.empty() && script_.front().wait > 0) {
    Step& pause = script_.front();
    if (pause.wait > timeout) {
      pause.wait -= timeout;
      now += timeout;
      return std::nullopt;
    }
    timeout -= pause.wait;
    now += pause.wait;
    script_.pop_front();
  }
  if (script_.empty()) {
    // Time goes on after the script's end, so callers can still time out.
    now += timeout;
    return std::nullopt;
  }
  InputEvent e = script_.front().event;
  script_.pop_front();
  return e;
}

}  // namespace tvx::test
