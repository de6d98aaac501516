#pragma once
// A console backend that plays a script of input events on a virtual clock,
// so tests drive windows with keys and mouse actions and never wait on real
// time: every poll that finds no event advances the clock by its time-out.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ui/console.h"

namespace tvx::test {

class ScriptBackend : public ConsoleBackend {
 public:
  // Keyboard: a DOS key string (one character, or NUL + scan code).
  ScriptBackend& Key(const std::string& dosKey, bool alt = false, bool ctrl = false);
  // Each character of text as one key.
  ScriptBackend& Type(const std::string& text);
  ScriptBackend& Extended(int scanCode, bool alt = false, bool ctrl = false);
  // Mouse at a text cell (1-based) with the given buttons down.
  ScriptBackend& MouseAt(int row, int col, int buttons);
  ScriptBackend& Click(int row, int col);  // press and release of the left button
  // Lets the virtual clock run for this long before the next event arrives.
  ScriptBackend& Wait(double seconds);

  bool Done() const { return script_.empty(); }

  // Virtual clock, seconds since midnight.
  double now = 36000.0;
  bool colour = true;
  bool mouse = true;
  ModifierState modifiers{};
  std::vector<std::pair<int, double>> sounds;  // frequency, seconds
  int presents = 0;
  Display lastPresented;
  CursorState lastCursor;

  void Present(const Display& display, const CursorState& cursor) override;
  std::optional<InputEvent> Poll(int timeoutMs) override;
  double Timer() override { return now; }
  void Sound(int frequencyHz, double seconds) override { sounds.emplace_back(frequencyHz, seconds); }
  ModifierState Modifiers() override { return modifiers; }
  bool ColourDisplay() override { return colour; }
  bool MousePresent() override { return mouse; }

 private:
  struct Step {
    double wait = 0;  // > 0: a pause, no event
    InputEvent event;
  };
  std::deque<Step> script_;
};

}  // namespace tvx::test
