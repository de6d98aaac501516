// The Directory List Arguments window, opened from the File menu.
#include <gtest/gtest.h>

#include "dirlist/list_args_window.h"
#include "tests/program/program_fixture.h"

namespace tvx::test {
namespace {

constexpr int kAltF = 33, kAltC = 46;
constexpr int kUp = 72, kDown = 80, kHome = 71, kEnd = 79;

class ListArgsTest : public ProgramTest {
 protected:
  // Opens the window from the main screen.
  void Open() { backend.Wait(1.0).Key("\r").Wait(0.3).Extended(kAltF, true).Wait(0.1).Key("d").Key("\r").Wait(0.2); }
  // Goes to argument line k (1 to 4) from the OK line.
  void ToLine(int k) {
    backend.Extended(kHome);
    for (int i = 1; i < k; ++i) backend.Extended(kDown);
    backend.Wait(0.05);
  }
  // Edits the argument of the current line to text.
  void Edit(const std::string& text, const std::string& leaveKey = "\r") {
    backend.Key("\r").Wait(0.05).Extended(kAltC).Type(text);
    if (!leaveKey.empty()) backend.Key(leaveKey);
    backend.Wait(0.1);
  }
  void Ok() { backend.Extended(kEnd).Key("\r").Wait(0.2); }
  std::string Arg(int k) const { return settings.ListArgs[static_cast<size_t>(k - 1)][0]; }
  std::string Switch(int k) const { return settings.ListArgs[static_cast<size_t>(k - 1)][1]; }
};

TEST_F(ListArgsTest, WindowShowsTheArgumentsInDisplayForm) {
  Open();
  backend.Key(kSnap).Key("\x1b").Wait(0.2).Key("\r").Wait(0.2);  // Esc, YES
  ExitKeys();
  Run();
  const Display& d = Snap(0);
  EXPECT_EQ(Row(d, 7, 25, 50), " Directory List Arguments ");
  EXPECT_EQ(d.At(7, 25).attr, 23);
  EXPECT_EQ(Row(d, 8, 12, 64), "1.     Directory List Argument #1: │        *.*   │√ ");
  EXPECT_EQ(Row(d, 9, 12, 64), "2.     Directory List Argument #2: │        *.DOC │  ");
  EXPECT_EQ(Row(d, 13, 12, 64), "5. .EXE, .COM, .SYS and .OBJ Files │   Exclude?   │√ ");
  EXPECT_EQ(Row(d, 14, 10, 65), "╠══════════════════════════╦═════════╧══════════════╧══╣");
  EXPECT_EQ(Row(d, 15, 12, 62), "     OK [ENTER Key]      ║      CANCEL [ESC Key]   ");
  EXPECT_EQ(Row(d, 16, 37, 37), "╩");
  EXPECT_EQ(d.At(8, 49).attr, 116);  // the argument column in the value colour
  EXPECT_EQ(d.At(8, 47).attr, 112);  // the rule in the text colour
  EXPECT_EQ(d.At(8, 20).attr, 112);
  EXPECT_EQ(d.At(15, 20).attr, 71);  // OK selected
  EXPECT_EQ(Row(d, 25, 1, 20), "  ↑↓ <Home> or <End>");
  EXPECT_EQ(Row(d, 1, 55, 58), "Help");  // the help-only bar
  EXPECT_EQ(Row(d, 1, 4, 7), "File");
}

TEST_F(ListArgsTest, EditedArgumentsAreStoredOnOk) {
  Open();
  ToLine(2);
  Edit("*.txt");
  backend.Key(" ").Wait(0.1);  // switch it on
  ToLine(3);
  Edit("report");
  ToLine(4);
  Edit("letterhea.do", "");  // the twelfth character ends the field
  backend.Key(kSnap);
  Ok();
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 9, 49, 63), "       *.TXT │√");
  EXPECT_EQ(Row(Snap(0), 10, 49, 60), "  REPORT    ");
  EXPECT_EQ(Row(Snap(0), 11, 49, 60), "LETTERHE.DO ");
  EXPECT_EQ(Arg(2), "*.TXT");
  EXPECT_EQ(Switch(2), kCheckMarkText);
  EXPECT_EQ(Arg(3), "REPORT    ");
  EXPECT_EQ(Arg(4), "LETTERHE.DO ");
  EXPECT_EQ(Arg(1), "*.*");
  EXPECT_EQ(Switch(3), " ");
}

TEST_F(ListArgsTest, InvalidArgumentsChimeAndKeepTheOldValue) {
  Open();
  ToLine(2);
  Edit("");  // empty
  ToLine(2);
  Edit("A B.TXT");  // a blank inside
  ToLine(2);
  Edit("*.BAK", "\x1b");  // Esc still takes the text
  Ok();
  ExitKeys();
  Run();
  EXPECT_EQ(Arg(2), "*.BAK");
  int chimes = 0;
  for (auto [freq, secs] : backend.sounds) chimes += freq == 1200;  // the first note of chime 6
  EXPECT_GE(chimes, 2);
}

TEST_F(ListArgsTest, CancelAsksAndDiscardsEveryChange) {
  Open();
  backend.Extended(kUp).Key("\r").Wait(0.1);                                  // the exclusion line: toggled off
  backend.Key(kSnap).Key("\x1b").Wait(0.2).Key(kSnap).Key("\x1b").Wait(0.2);  // Esc, then NO
  backend.Key(kSnap).Key("\x1b").Wait(0.2).Key("\r").Wait(0.2);               // Esc, then YES
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 13, 63, 63), " ");
  EXPECT_NE(DumpChars(Snap(1)).find("Cancel without Saving???"), std::string::npos);
  EXPECT_NE(DumpChars(Snap(1)).find("Directory List Argument window."), std::string::npos);
  EXPECT_EQ(Row(Snap(2), 13, 63, 63), " ");  // NO: back in the window, change kept
  EXPECT_EQ(Switch(5), kCheckMarkText);      // YES: discarded
}

TEST_F(ListArgsTest, AClickOnCancelAsksTheSameQuestion) {
  Open();
  backend.Click(15, 50).Wait(0.3).Key(kSnap).Key("\r").Wait(0.2);
  ExitKeys();
  Run();
  EXPECT_NE(DumpChars(Snap(0)).find("Cancel without Saving???"), std::string::npos);
}

TEST(ArgumentForms, DisplayAndEdit) {
  EXPECT_EQ(ArgumentDisplayForm("*.DOC"), "       *.DOC");
  EXPECT_EQ(ArgumentDisplayForm("ABCDEFGH.TXT"), "ABCDEFGH.TXT");
  EXPECT_EQ(ArgumentDisplayForm("ABCDEFGHIJ.TXT"), "ABCDEFGH.TXT");  // from a parameter file
  EXPECT_EQ(EditedArgument("REPORT"), "  REPORT    ");
  EXPECT_EQ(EditedArgument("*.LONGER"), "       *.LON");
  EXPECT_EQ(EditedArgument("??.*"), "      ??.*  ");
  EXPECT_EQ(EditedArgument(""), "");
  EXPECT_EQ(EditedArgument("A B"), "");
  EXPECT_EQ(EditedArgument("A/B"), "");
}

}  // namespace
}  // namespace tvx::test
