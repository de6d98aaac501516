#pragma once
// Shared set-up for the window, menu and line-editor tests: a console on a
// scripted backend with the mouse present and the start colours filled in.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"
#include "ui/colours.h"
#include "ui/console.h"

namespace tvx::test {

// Once the script has run out, a loop that keeps waiting for input gets Esc
// keys, so a faulty exit condition fails its test instead of hanging it.
class BoundedScript : public ScriptBackend {
 public:
  std::optional<InputEvent> Poll(int timeoutMs) override {
    if (!Done()) return ScriptBackend::Poll(timeoutMs);
    if (timeoutMs == 0 || ++idlePolls_ < 20000) return ScriptBackend::Poll(timeoutMs);
    idlePolls_ = 0;
    ranDry = true;
    InputEvent e;
    e.key = "\x1b";
    return e;
  }
  void Present(const Display& display, const CursorState& cursor) override {
    ScriptBackend::Present(display, cursor);
    shapes.insert({cursor.startLine, cursor.endLine});
    if (watch && watch(display)) captured = display;
  }
  // Seconds since midnight, as a real clock gives them.
  double Timer() override { return std::fmod(now, 86400.0); }
  bool ranDry = false;
  std::set<std::pair<int, int>> shapes;
  // When set, the last presented display for which it holds is kept.
  std::function<bool(const Display&)> watch;
  std::optional<Display> captured;

 private:
  int idlePolls_ = 0;
};

struct ConsoleFixture : ::testing::Test {
  BoundedScript script;
  Console con{script};
  Colours colours;

  ConsoleFixture() {
    int buttons;
    con.MouseReset(buttons);
    colours.FillStartValues();
    colours.Palette[2] = colours.Palette[3] = 112;
  }
  ~ConsoleFixture() override { EXPECT_FALSE(script.ranDry) << "a loop waited past the end of its script"; }

  // A background every cell of which differs, so restores can be checked.
  void FillBackground() {
    for (int r = 1; r <= Display::Rows; ++r)
      for (int c = 1; c <= Display::Cols; ++c) {
        con.Screen().At(r, c).ch = static_cast<uint8_t>('a' + (r * 7 + c) % 26);
        con.Screen().At(r, c).attr = static_cast<uint8_t>(0x10 + (r + c) % 0x60);
      }
  }
  const Cell& At(int row, int col) const { return con.Screen().At(row, col); }
  std::string Row(int row, int left, int right) const { return RowText(con.Screen(), row, left, right); }
  int AttrOf(int row, int col) const { return con.Screen().At(row, col).attr; }
  // True when every cell of columns left..right of a row has this attribute.
  bool RowAttr(int row, int left, int right, int attr) const {
    for (int c = left; c <= right; ++c)
      if (AttrOf(row, c) != attr) return false;
    return true;
  }
};

}  // namespace tvx::test
