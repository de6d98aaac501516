// The four settings windows opened from the Options menu of the real
// program in a terminal; after Exit the parameter file holds the new bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "settings/settings_record.h"
#include "tests/e2e/vterm_harness.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;
using e2e::VtButton;
using e2e::VtKey;
using e2e::VtSession;

struct SettingsWindowsE2e : ::testing::Test {
  fs::path dir;

  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("tvx-setwin-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    // The program keeps its settings beside its own file, which lies on
    // drive C: so that the file services can name it.
    fs::copy_file(TVX_PROGRAM, dir / "tarvenix");
    std::ofstream(dir / "docs" / "letter.txt") << "Dear reader,\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  e2e::VtOptions Options() const {
    return {.argv = {(dir / "tarvenix").string()},
            .env = {{"TARVENIX_DRIVES", "C=" + dir.string()}, {"TARVENIX_LPT1", "file:" + (dir / "lpt1.out").string()}},
            .workdir = dir.string()};
  }

  SettingsRecord StoredSettings() const {
    std::ifstream in(dir / "TARVENIX.PRM", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), SettingsRecord::Size);
    SettingsRecord r;
    r.FromBytes(bytes);
    return r;
  }
};

// Keys and clicks go one at a time, each after the screen has settled: the
// windows empty the keyboard buffer when a list closes, as they should.
void Step(VtSession& s) { s.Settle(80, 2000); }
void Press(VtSession& s, VtKey key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    s.Key(key);
    Step(s);
  }
}
void TypeKey(VtSession& s, const char* text) {
  s.Type(text);
  Step(s);
}
// A list takes two clicks within half a second as a double-click, counting
// the last click in the window before; so each double-click starts after a
// longer pause.
void DoubleClick(VtSession& s, int row, int col) {
  s.Pump(600);
  s.Click(row, col);
  s.Pump(80);  // a hand's pause, well inside the half second of a double-click
  s.Click(row, col);
  Step(s);
}
// Options menu item 1 to 3.
void OpenOption(VtSession& s, int item) {
  s.Type("o", e2e::kVtAlt);
  ASSERT_TRUE(s.WaitForText("Set Page Layout..."));
  Step(s);
  Press(s, VtKey::Down, item - 1);
  Press(s, VtKey::Enter);
}

TEST_F(SettingsWindowsE2e, EachWindowFromTheOptionsMenuStoresWhatWasChosen) {
  VtSession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue"));
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText("Directory List"));
  Step(s);

  // Set Page Layout: the pitch with keys, the inside margin with the mouse.
  OpenOption(s, 1);
  ASSERT_TRUE(s.WaitForTextAt(5, 30, " Set Page Layout "));
  EXPECT_EQ(s.Text(25, 1, 30), "  ↑↓ <Home> or <End> to move, ");
  TypeKey(s, "5");
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(11, 65, " Pitch "));
  Press(s, VtKey::Down, 2);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(11, 57, "17 CHARS/INCH"));
  DoubleClick(s, 8, 20);
  ASSERT_TRUE(s.WaitForTextAt(11, 61, "  Inner Margin "));
  DoubleClick(s, 13, 65);  // the third row of the list: 2 characters
  ASSERT_TRUE(s.WaitForTextAt(8, 56, "  2 CHARACTERS"));
  Press(s, VtKey::End);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Text(5, 30, 17) != " Set Page Layout "; })) << s.Screen();
  Step(s);

  // Remove Printer Control Codes: option 2 with keys, OK with the mouse.
  OpenOption(s, 2);
  ASSERT_TRUE(s.WaitForTextAt(6, 23, " Remove any Printer Control Codes? "));
  TypeKey(s, "2");
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(17, 59, "√"));
  DoubleClick(s, 21, 30);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Text(6, 23, 35) != " Remove any Printer Control Codes? "; }));
  Step(s);
  s.Type("o", e2e::kVtAlt);
  EXPECT_TRUE(s.WaitForText("Remove any Printer Control Codes?... (YES)"));
  Press(s, VtKey::Esc);

  // Printer Setup: IBM wide with keys, then Epson wide with the mouse, and
  // the carriage width; the parameter file is written at once.
  OpenOption(s, 3);
  ASSERT_TRUE(s.WaitForTextAt(7, 39, " Printer Setup "));
  TypeKey(s, "4");
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(12, 73, "√"));
  DoubleClick(s, 15, 30);
  ASSERT_TRUE(s.WaitForTextAt(15, 73, "√"));
  Press(s, VtKey::End);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(9, 31, " Carriage Width "));
  TypeKey(s, "132");
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return fs::exists(dir / "TARVENIX.PRM"); }));
  Step(s);
  {
    const SettingsRecord saved = StoredSettings();
    EXPECT_EQ(saved.PrinterKind, 8);
    EXPECT_EQ(saved.CarriageWidthChars, 132);
  }
  s.Type("o", e2e::kVtAlt);
  EXPECT_TRUE(s.WaitForText("Printer Setup...             (EPSON, WIDE)"));
  Press(s, VtKey::Esc);

  // Custom Control Codes, through Printer Setup with a Custom kind: row 4's
  // first byte with keys, row 1's with the mouse.
  OpenOption(s, 3);
  ASSERT_TRUE(s.WaitForTextAt(7, 39, " Printer Setup "));
  TypeKey(s, "1");
  Press(s, VtKey::Enter);
  Press(s, VtKey::End);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(2, 22, " Custom Control Codes "));
  TypeKey(s, "3");
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForTextAt(4, 65, "  Hex │ Dec "));
  Press(s, VtKey::Down, 15);
  Press(s, VtKey::Enter);  // byte 1 is 15; the list opens for byte 2
  Press(s, VtKey::Esc);    // which ends the row
  ASSERT_TRUE(s.WaitForTextAt(6, 26, "Chr$(015) + Chr$(000)"));
  DoubleClick(s, 3, 10);  // row 1, 10 Pitch
  ASSERT_TRUE(s.WaitForTextAt(4, 65, "  Hex │ Dec "));
  DoubleClick(s, 7, 68);  // the third entry: byte 2
  Press(s, VtKey::Esc);
  ASSERT_TRUE(s.WaitForTextAt(3, 26, "Chr$(002) + Chr$(000)"));
  Press(s, VtKey::End);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitUntil(
      [&] { return s.Text(7, 39, 15) != " Printer Setup " && s.Text(2, 22, 22) != " Custom Control Codes "; }));
  Step(s);

  // Exit writes everything.
  Press(s, VtKey::Esc);
  Press(s, VtKey::Enter);
  int exitCode = -1;
  ASSERT_TRUE(s.WaitExit(exitCode, 5000)) << s.Screen();
  const SettingsRecord saved = StoredSettings();
  EXPECT_EQ(saved.PitchCpi, 17);
  EXPECT_EQ(saved.InsideMarginChars, 2);
  EXPECT_EQ(saved.RemoveCodes, -1);
  EXPECT_EQ(saved.TranslateCodes, -1);
  EXPECT_EQ(saved.PrinterKind, 1);
  EXPECT_EQ(saved.PrinterPort, 1);
  EXPECT_EQ(saved.CarriageWidthChars, 132);
  EXPECT_EQ(saved.CodeCompressedOn, (CodeSlot{15, 0, 0}));
  EXPECT_EQ(saved.Code10Pitch, (CodeSlot{2, 0, 0}));
  // The bytes themselves: Code10Pitch at offset 38, CodeCompressedOn at 47,
  // RemoveCodes and TranslateCodes at 74, PitchCpi at 131.
  std::ifstream in(dir / "TARVENIX.PRM", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 157u);
  EXPECT_EQ(bytes[38], 2);
  EXPECT_EQ(bytes[47], 15);
  EXPECT_EQ(std::string(bytes.begin() + 74, bytes.begin() + 78), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(bytes[131], 17);
  EXPECT_EQ(bytes[132], 0);
}

// A parameter file that cannot be written (here a directory holds its
// name) is named with the error after Printer Setup and again at Exit, and
// the program still ends normally.
TEST_F(SettingsWindowsE2e, AParameterFileThatCannotBeWrittenIsReportedAfterPrinterSetupAndAtExit) {
  fs::create_directory(dir / "TARVENIX.PRM");
  VtSession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue"));
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText("Directory List"));
  Step(s);

  OpenOption(s, 3);
  ASSERT_TRUE(s.WaitForTextAt(7, 39, " Printer Setup "));
  Step(s);
  Press(s, VtKey::End);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText(" Settings Error ")) << s.Screen();
  EXPECT_NE(s.Screen().find("C:\\TARVENIX.PRM"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("because of this error: Path/File access error."), std::string::npos) << s.Screen();
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find(" Settings Error ") == std::string::npos; })) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.Screen().find(" Printer Setup ") == std::string::npos; })) << s.Screen();
  Step(s);

  Press(s, VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Select \"OK\" to Exit Tarvenix.")) << s.Screen();
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText(" Settings Error ")) << s.Screen();
  Step(s);
  s.Key(VtKey::Enter);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code, 5000)) << s.Screen();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(fs::is_directory(dir / "TARVENIX.PRM"));
}

// What tarvenix-batch saves is what the program's windows then show: both
// programs beside each other keep one parameter file.
TEST_F(SettingsWindowsE2e, SettingsSavedFromTheShellShowInTheWindows) {
  fs::copy_file(TVX_BATCH, dir / "tarvenix-batch");
  const std::string save = "cd '" + dir.string() + "' && TARVENIX_DRIVES='C=" + dir.string() +
                           "' ./tarvenix-batch settings --save --paper a4 --pitch 12 --margins 12,6,2,5 --reformat "
                           "--numbers --codes translate --printer epson-wide --carriage 136 > saved.txt 2>&1";
  ASSERT_EQ(std::system(save.c_str()), 0);
  std::ifstream said(dir / "saved.txt");
  const std::string first((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  EXPECT_EQ(first.find("Saved in " + (dir / "TARVENIX.PRM").string() + "\n"), 0u) << first;

  VtSession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText("to Continue"));
  Step(s);
  Press(s, VtKey::Enter);
  ASSERT_TRUE(s.WaitForText("Directory List"));
  Step(s);
  s.Type("o", e2e::kVtAlt);
  ASSERT_TRUE(s.WaitForText("Printer Setup...             (EPSON, WIDE)")) << s.Screen();
  EXPECT_TRUE(s.WaitForText("Remove any Printer Control Codes?... (YES)")) << s.Screen();
  Press(s, VtKey::Esc);

  OpenOption(s, 1);
  ASSERT_TRUE(s.WaitForTextAt(5, 30, " Set Page Layout ")) << s.Screen();
  // Each row's value, from its 50th character on.
  const struct {
    int row;
    std::string value;
  } rows[] = {
      {6, "YES"},              // Reformat document
      {8, " 12 CHARACTERS"},   // Inside Margin
      {10, "  6 CHARACTERS"},  // Outside Margin
      {11, " 12 CHARS/INCH"},  // Pitch
      {13, "  2 LINES"},       // Top Margin
      {15, "  5 LINES"},       // Bottom Margin
      {18, " 8.27 x 11.68"},   // Paper Size, A4 as the window stores it
      {20, "YES"},             // Auto Page Numbering
  };
  for (const auto& r : rows)
    EXPECT_EQ(s.Text(r.row, 56, static_cast<int>(r.value.size())), r.value) << r.row << "\n" << s.Screen();
  Press(s, VtKey::Esc);
  ASSERT_TRUE(s.WaitForText("Set Page Layout window.")) << s.Screen();
}

}  // namespace
}  // namespace tvx
