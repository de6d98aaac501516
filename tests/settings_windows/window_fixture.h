#pragma once
// A settings window on the in-memory display, driven by a script of keys
// and mouse actions. The help hook stands in for the help system and
// records the help context of every pass; every distinct screen shown while
// waiting for input is kept, so tests look into a window while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "printer/code_set.h"
#include "settings_windows/settings_window.h"
#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"

namespace tvx::test {

struct WindowFixture : ::testing::Test {
  ScriptBackend backend;
  Console con{backend};
  Colours colours;
  ListWindow windows{con, colours};
  SettingsRecord rec;
  std::vector<int> topics;       // help context of each pass (0 for the bar)
  std::vector<Display> screens;  // each screen the user saw, in order
  double scriptEnd = -1;

  WindowFixture() {
    colours.FillStartValues();
    int buttons = 0;
    con.MouseReset(buttons);
    rec = DefaultSettingsRecord();
    rec.ReformatDocument = -1;
    // Fill the screen so that what the windows restore can be told apart.
    con.FillRect(1, 1, 25, 80, 0x17, 176);
    // A window still waiting for input once the script is over is a
    // failure, not a hang.
    con.SetIdleHook([this] {
      if (screens.empty() || !(screens.back() == con.Screen())) screens.push_back(con.Screen());
      if (!backend.Done()) return;
      if (scriptEnd < 0) scriptEnd = backend.now;
      if (backend.now - scriptEnd > 60) throw std::runtime_error("the window is still waiting for input");
    });
  }

  SettingsWindowServices Services() {
    return SettingsWindowServices{con, colours, windows, rec, [this](int topic, int& init, std::string&) {
                                    topics.push_back(init == -1 ? 0 : topic);
                                    if (init == -1) init = 0;
                                  }};
  }

  bool TopicSeen(int topic) const { return std::find(topics.begin(), topics.end(), topic) != topics.end(); }

  // The first screen shown with the text (CP437) at the row and column, and
  // the last one; null when no screen showed it.
  const Display* FirstWith(const std::string& text, int row, int col) const {
    for (const auto& d : screens)
      if (d.RowChars(row, col, col + static_cast<int>(text.size()) - 1) == text) return &d;
    return nullptr;
  }
  const Display* LastWith(const std::string& text, int row, int col) const {
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
      if (it->RowChars(row, col, col + static_cast<int>(text.size()) - 1) == text) return &*it;
    return nullptr;
  }
  int Sounded(int frequency) const {
    int n = 0;
    for (const auto& [f, seconds] : backend.sounds) n += f == frequency;
    return n;
  }

  // Each key comes a moment after the one before, as typed keys do, so a
  // window that empties the keyboard buffer does not lose keys typed later.
  ScriptBackend& Key(const std::string& key) { return backend.Wait(0.5).Key(key); }
  ScriptBackend& Type(const std::string& text) {
    for (char c : text) Key(std::string(1, c));
    return backend;
  }
  ScriptBackend& Ext(int scan, int times = 1) {
    for (int i = 0; i < times; ++i) Key(std::string{'\0', static_cast<char>(scan)});
    return backend;
  }
  ScriptBackend& Down(int times = 1) { return Ext(80, times); }
  ScriptBackend& Up(int times = 1) { return Ext(72, times); }
  ScriptBackend& Home() { return Ext(71); }
  ScriptBackend& End() { return Ext(79); }
  ScriptBackend& Enter() { return Key("\r"); }
  ScriptBackend& Esc() { return Key("\x1b"); }
  // A click with the release a moment after the press, as a hand makes it.
  ScriptBackend& Click(int row, int col) {
    return backend.Wait(0.5).MouseAt(row, col, 1).Wait(0.05).MouseAt(row, col, 0);
  }
  ScriptBackend& DoubleClick(int row, int col) {
    Click(row, col);
    return backend.Wait(0.1).MouseAt(row, col, 1).Wait(0.05).MouseAt(row, col, 0);
  }
};

}  // namespace tvx::test
