#pragma once
// The whole program on the in-memory display: drives over temporary
// directories, a script of keys and clicks, and snapshots of the screen taken
// where the script says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "host/fs/drive_map.h"
#include "host/lpt/printer_ports.h"
#include "program/program.h"
#include "tests/host/temp_dir.h"
#include "tests/support/screen_dump.h"
#include "tests/support/script_backend.h"

namespace tvx::test {

// A script backend that takes snapshots at Snap() marks and fails the test
// instead of waiting forever when the script has run out.
// Key(kSnap) in a script takes a snapshot of the screen as shown there.
inline const std::string kSnap = "\x01\x02snap";

class SnapBackend : public ScriptBackend {
 public:
  std::vector<Display> snaps;
  // Called after each snapshot with its index: a test changes the world here.
  std::function<void(size_t)> onSnap;

  std::optional<InputEvent> Poll(int timeoutMs) override {
    std::optional<InputEvent> e = ScriptBackend::Poll(timeoutMs);
    if (e && e->kind == InputEvent::Kind::Key && e->key == kSnap) {
      snaps.push_back(lastPresented);
      if (onSnap) onSnap(snaps.size() - 1);
      return std::nullopt;
    }
    if (Done() && !e) {
      if (++idlePolls_ > 200000) throw std::runtime_error("the script ran out before the program ended");
    }
    return e;
  }

 private:
  long idlePolls_ = 0;
};

// Drives C:, D: (the program directory, holding TARVENIX.EXE) and E:.
class ProgramTest : public ::testing::Test {
 protected:
  TempDir dir;
  SnapBackend backend;
  Console con{backend};
  std::unique_ptr<FileServices> files;
  Colours colours;
  ListWindow windows{con, colours};
  Menus menus{con, colours};
  Settings settings;
  ProgramCommands commands;
  std::vector<std::string> args;
  std::unique_ptr<Program> program;
  std::function<void()> afterStart;  // between start-up and the main loop

  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "c");
    std::filesystem::create_directories(dir.Path() / "d");
    std::filesystem::create_directories(dir.Path() / "e");
    dir.Write("d/TARVENIX.EXE", "program");
  }
  std::string C(const std::string& rel) const { return (dir.Path() / "c" / rel).string(); }
  std::string D(const std::string& rel) const { return (dir.Path() / "d" / rel).string(); }
  void MakeFiles() {
    files =
        std::make_unique<FileServices>(std::make_unique<host::DriveMap>(std::map<char, std::string>{
                                           {'C', dir.Str() + "/c"}, {'D', dir.Str() + "/d"}, {'E', dir.Str() + "/e"}}),
                                       std::make_unique<host::PrinterPorts>(std::array<std::string, 3>{}, 1.0));
  }
  // Starts the program (the title screen takes the first key of the script)
  // and runs it until the script leaves through the Exit window.
  void Run() {
    if (!files) MakeFiles();
    StartFlags flags = ParseStartFlags(CommandLineOf(args));
    program = std::make_unique<Program>(con, *files, colours, windows, menus, settings, flags, commands);
    program->StartUp("D:\\TARVENIX.EXE");
    if (afterStart) afterStart();
    program->MainLoop();
    ASSERT_TRUE(program->Finished());
  }
  // Keys that leave the program: Esc, then OK in the Exit window.
  void ExitKeys() { backend.Key("\x1b").Wait(0.1).Key("\r"); }
  const Display& Snap(size_t i) const { return backend.snaps.at(i); }
};

inline std::string Row(const Display& d, int row, int left = 1, int right = 80) { return RowText(d, row, left, right); }

}  // namespace tvx::test
