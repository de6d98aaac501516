#pragma once
// A temporary drive C: with files written by the test, a scripted console
// and the file services over that drive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/file_services.h"
#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"
#include "ui/colours.h"
#include "ui/console.h"

namespace tvx::test {

class TempDrive {
 public:
  TempDrive() {
    std::random_device random;
    root_ =
        std::filesystem::temp_directory_path() / ("tvx_viewer_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    setenv("TARVENIX_DRIVES", ("C=" + root_.string()).c_str(), 1);
  }
  ~TempDrive() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // Writes bytes to a host file below the drive's root.
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(root_ / name); }
  std::filesystem::path Path(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

// Lines "prefix1", "prefix2", ... joined by the given line end (also after the last).
inline std::string NumberedLines(int count, const std::string& end = "\r\n", const std::string& prefix = "Line ") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += prefix + std::to_string(i) + end;
  return text;
}

// A script backend that can also keep a copy of the screen as it stands
// once every key before the snapshot has been handled.
class SnapBackend : public ScriptBackend {
 public:
  // The script steps, chainable with Snap.
  SnapBackend& Key(const std::string& dosKey, bool alt = false, bool ctrl = false) {
    ScriptBackend::Key(dosKey, alt, ctrl);
    return *this;
  }
  SnapBackend& Type(const std::string& text) {
    ScriptBackend::Type(text);
    return *this;
  }
  SnapBackend& Extended(int scanCode, bool alt = false, bool ctrl = false) {
    ScriptBackend::Extended(scanCode, alt, ctrl);
    return *this;
  }
  SnapBackend& MouseAt(int row, int col, int buttons) {
    ScriptBackend::MouseAt(row, col, buttons);
    return *this;
  }
  SnapBackend& Wait(double seconds) {
    ScriptBackend::Wait(seconds);
    return *this;
  }
  SnapBackend& Snap() {
    Wait(0.001);  // ends the batch of keys before it
    Key(kSnapKey);
    return *this;
  }
  std::optional<InputEvent> Poll(int timeoutMs) override {
    std::optional<InputEvent> e = ScriptBackend::Poll(timeoutMs);
    while (e && e->key == kSnapKey) {
      snaps.push_back(lastPresented);
      e = ScriptBackend::Poll(0);
    }
    return e;
  }
  void Present(const Display& display, const CursorState& cursor) override {
    ScriptBackend::Present(display, cursor);
    if (!watchText.empty())
      for (int r = 1; r <= Display::Rows; ++r)
        if (display.RowChars(r).find(watchText) != std::string::npos) watchSeen = true;
  }
  std::vector<Display> snaps;
  // The latest snapshot; throws (failing the test) when none was taken.
  const Display& LastSnap() const { return snaps.at(snaps.size() - 1); }
  // Set when any shown screen held watchText.
  std::string watchText;
  bool watchSeen = false;

 private:
  static inline const std::string kSnapKey = std::string("\0\xFE", 2);
};

struct ViewerTest : ::testing::Test {
  TempDrive drive;  // first: the file services read its drive map
  SnapBackend backend;
  Console con{backend};
  FileServices files;
  Colours colours;

  ViewerTest() {
    int buttons = 0;
    con.MouseReset(buttons);
    colours.ColourScreen = -1;
    colours.FillStartValues();
  }

  std::string Row(int row, int left = 1, int right = Display::Cols) const {
    return RowText(con.Screen(), row, left, right);
  }
  // The text rows of a window at rows top+1.. with its text from column left+1.
  std::string TextRows(const Display& d, int top, int left, int width, int rows) const {
    return DumpChars(d, top + 1, left + 1, top + rows, left + width);
  }
};

}  // namespace tvx::test
