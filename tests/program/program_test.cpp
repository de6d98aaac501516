/*
 * Runs the whole program against an in-memory screen and temporary drives, then checks text,
 * colour attributes, menu flags and files on disk. A test queues its complete script first,
 * because Run plays it to the end, and then reads the snapshots by index. The script has to leave
 * the program, or the backend throws once it has been idle too long. Directories, settings, files
 * and snapshots live as long as the fixture, so a second Run in one test starts from what the
 * first left behind, and some tests rely on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dirlist/dir_lines.h"
#include "tests/program/program_fixture.h"
#include "ui/cp437.h"
#include "ui/help_contexts.h"
#include "ui/keys.h"

namespace tvx::test {
namespace {

// The count is in screen columns. The shade character takes more than one byte in the string, so
// it is appended n times instead of using the fill constructor, which takes a single char.
std::string Shade(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "░";
  return s;
}

// Nonzero means disabled; the low byte alone is looked at. Items count from 1 and menus from 0 in
// bar order, so (1, 0) is View File and (2, 1) is Print to Printer. The item is the first index of
// MenuFlags, not the menu.
int MenuDisabled(const Program& p, int item, int menu) {
  return p.Menu().MenuFlags[static_cast<size_t>(item)][static_cast<size_t>(menu)] & 0xFF;
}

// Commands of the later parts, so that the items they stand behind can be
// enabled; they record what they were asked to do.
struct Recorder {
  // Kept in call order, so a test can compare the whole vector and also notice a call that should
  // not have happened.
  std::vector<std::string> calls;
  // Call this before Run, which hands the commands to the Program it builds. The lambdas hold this
  // pointer, so the Recorder must stay alive and unmoved for as long as the program can call them.
  void Install(ProgramCommands& c) {
    // Returning true reports that the file was viewed; false would bring up the WARNING box and
    // upset the rest of a script.
    c.FileViewer = [this](const std::string& name) {
      calls.push_back("view " + name);
      return true;
    };
    c.PrintCommand = [this](int mode, const std::string& line) {
      calls.push_back("print " + std::to_string(mode) + " " + NameColumn(line));
    };
    c.ShowHelp = [this](int topic) { calls.push_back("help " + std::to_string(topic)); };
  }
};

TEST_F(ProgramTest, MainScreenAfterTheTitleAndTheHintAfterThreeSeconds) {
  dir.MakeDir("c/DOCS");
  dir.Write("c/LETTER.TXT", "hello");
  // The first Enter is taken by the title screen. The second snapshot comes after three more idle
  // seconds, when the bottom line has changed from the banner to the hint.
  backend.Wait(1.0).Key("\r").Wait(0.5).Key(kSnap).Wait(3.0).Key(kSnap);
  ExitKeys();
  Run();
  const Display& d = Snap(0);
  EXPECT_EQ(Row(d, 1, 1, 64), "   File  Print  Options                               Help      ");
  EXPECT_EQ(Row(d, 1, 65, 67), "║  ");
  EXPECT_EQ(Row(d, 1, 79, 80), "  ");
  EXPECT_EQ(d.At(1, 70).attr, 48);
  EXPECT_EQ(Row(d, 2, 1, 3), "┌──");
  EXPECT_EQ(Row(d, 2, 78, 80), "──┐");
  // Columns 2 to 79 are 78 wide: 17 for the drive text and 61 of shading. Each drive takes three
  // columns, the letter in the middle: C is 10 to 12, D is 13 to 15, E is 16 to 18.
  EXPECT_EQ(Row(d, 3, 2, 79), " Drive:  C  D  E " + Shade(61));
  EXPECT_EQ(d.At(3, 2).attr, 112);
  for (int col = 10; col <= 12; ++col) EXPECT_EQ(d.At(3, col).attr, 7) << col;  // the current drive
  EXPECT_EQ(d.At(3, 13).attr, 112);
  EXPECT_EQ(Row(d, 4, 1, 2), "├─");
  EXPECT_EQ(Row(d, 5, 2, 79), "  Path:  C:\\DOCS " + Shade(61));
  EXPECT_EQ(d.At(5, 11).attr, 112);
  EXPECT_EQ(Row(d, 6, 79, 80), "─┤");
  EXPECT_EQ(d.At(2, 1).attr, 19);
  EXPECT_EQ(d.At(24, 80).attr, 19);
  // The list window: title, two entries, the counter on the bottom frame.
  EXPECT_EQ(Row(d, 7, 24, 39), " Directory List ");
  EXPECT_EQ(d.At(7, 24).attr, 23);
  EXPECT_EQ(Row(d, 8, 5, 38), "DOCS                <Subdirectory>");
  EXPECT_EQ(Row(d, 9, 5, 16), "LETTER.TXT  ");
  // Entries start on row 8, so with two of them the bottom frame and its counter are on row 10.
  EXPECT_EQ(Row(d, 10, 27, 43), " 1 of 2 ═════════");
  EXPECT_EQ(Row(d, 10, 60, 60), "╝");
  // The padding treats bytes as columns, which holds only while the banner is made of one-byte
  // characters.
  EXPECT_EQ(Row(d, 25), Program::Banner() + std::string(80 - Program::Banner().size(), ' '));
  EXPECT_EQ(d.At(25, 1).attr, 48);
  EXPECT_EQ(Row(Snap(1), 25), Program::HintText() + std::string(80 - std::string(Program::HintText()).size(), ' '));
}

TEST_F(ProgramTest, CounterRowFollowsTheNumberOfEntries) {
  for (int i = 0; i < 3; ++i) dir.Write("c/F" + std::to_string(i) + ".TXT", "x");
  backend.Wait(1.0).Key("\r").Wait(0.5).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 11, 27, 43), " 1 of 3 ═════════");

  for (int i = 3; i < 20; ++i) dir.Write("c/F" + std::to_string(i) + ".TXT", "x");
  // Without this, Snap(0) would still be the picture from the first run.
  backend.snaps.clear();
  backend.Wait(1.0).Key("\r").Wait(0.5).Extended(79).Wait(0.1).Key(kSnap);  // End
  ExitKeys();
  Run();
  // Twenty entries would push the counter to row 28; the window stops growing and keeps its frame
  // on row 22.
  EXPECT_EQ(Row(Snap(0), 22, 27, 45), " 20 of 20 ═════════");
}

TEST_F(ProgramTest, EnterChangesIntoADirectoryAndTheParentEntryGoesBack) {
  dir.MakeDir("c/DOCS/OLD");
  dir.Write("c/DOCS/PLAN.TXT", "x");
  dir.Write("c/ZED.TXT", "x");
  backend.Wait(1.0).Key("\r").Wait(0.3).Key("\r").Wait(0.3).Key(kSnap);  // into DOCS
  // The selection starts on "..", so the first Down reaches OLD and the second PLAN.TXT.
  backend.Extended(80).Extended(80).Wait(0.1).Key(kSnap);                // down to PLAN.TXT
  backend.Extended(71).Key("\r").Wait(0.3).Key(kSnap);                   // Home, Enter on ".."
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 8, 5, 40), "..                <Parent Directory>");
  EXPECT_EQ(Row(Snap(0), 9, 5, 16), "OLD         ");
  EXPECT_EQ(Row(Snap(0), 5, 10, 20), " C:\\DOCS\\..");
  EXPECT_EQ(Row(Snap(1), 5, 10, 26), " C:\\DOCS\\plan.txt");  // files in lower case
  EXPECT_EQ(Row(Snap(1), 11, 27, 33), " 3 of 3");
  EXPECT_EQ(Row(Snap(2), 8, 5, 8), "DOCS");  // back at the root, entry 1 selected
  EXPECT_EQ(Row(Snap(2), 5, 10, 18), " C:\\DOCS ");
  EXPECT_EQ(Snap(2).At(8, 5).attr, 71);
  EXPECT_EQ(files->CurrentDirOf('C'), "\\");  // shut-down put the start directory back
}

// Writes the parameter file the program will load, from the defaults.
void WriteParameters(FileServices& files, const std::function<void(Settings&)>& change) {
  Settings saved;
  saved.SetProgramPath("D:\\TARVENIX.EXE");
  saved.ApplyDefaults();
  change(saved);
  saved.SaveSettings(files, -1);
}

constexpr int kAltF = 33, kAltP = 25;

TEST_F(ProgramTest, ProgramFilesDisableTheFileCommands) {
  Recorder rec;
  // The file items need their commands in place to be enabled at all. Without them the disabled
  // items below would prove nothing about PROG.EXE.
  rec.Install(commands);
  dir.Write("c/NOTES.TXT", "x");
  dir.Write("c/PROG.EXE", "x");
  MakeFiles();
  // Index 4 is the fifth argument line, the exclusion of program files, and a blank in its switch
  // turns that off. Otherwise PROG.EXE would not be in the list to select.
  WriteParameters(*files, [](Settings& s) { s.ListArgs[4][1] = " "; });  // program files shown
  backend.Wait(1.0).Key("\r").Wait(0.3);                                 // NOTES.TXT
  // Esc closes the menu again, so that the next arrow key moves in the list and not in the menu.
  backend.Extended(kAltF, true).Wait(0.2).Key(kSnap).Key("\x1b").Wait(0.2);
  backend.Extended(80).Wait(0.1);  // PROG.EXE
  backend.Extended(kAltF, true).Wait(0.2).Key(kSnap).Key("\x1b").Wait(0.2);
  backend.Extended(kAltP, true).Wait(0.2).Key(kSnap).Key("\x1b").Wait(0.2);
  backend.Extended(72).Wait(0.1);  // back to NOTES.TXT
  backend.Extended(kAltP, true).Wait(0.2).Key(kSnap).Key("\x1b").Wait(0.2);
  ExitKeys();
  Run();
  // File menu: "Analyze File" on row 4; Print menu: "Print to Printer" on row 4.
  EXPECT_EQ(Row(Snap(0), 4, 4, 15), "Analyze File");
  // In an open menu, 48 is an enabled item, 56 a disabled one and 71 the highlighted one, which
  // looks the same even when disabled. An item is on the row two below its number, so row 4 is
  // item 2.
  EXPECT_EQ(Snap(0).At(4, 6).attr, 48);
  EXPECT_EQ(Snap(1).At(4, 6).attr, 56);  // PROG.EXE
  EXPECT_EQ(Snap(1).At(3, 6).attr, 71);  // View File highlighted, disabled
  EXPECT_EQ(Row(Snap(2), 4, 10, 25), "Print to Printer");
  EXPECT_EQ(Snap(2).At(4, 12).attr, 56);
  EXPECT_EQ(Snap(2).At(5, 12).attr, 56);  // Print to Two Files
  EXPECT_EQ(Snap(3).At(4, 12).attr, 48);
  EXPECT_EQ(Snap(3).At(5, 12).attr, 48);
  EXPECT_EQ(Snap(3).At(6, 12).attr, 56);  // no side files
}

// The table shows that /C wins over /B in either order and that /T wins over /C. It also covers
// lower case, a dash for the slash, and two flags in one argument. In the numeric columns -1 is on
// and 0 is off.
TEST_F(ProgramTest, MonitorFlagsAndTheirOrder) {
  struct Case {
    std::vector<std::string> args;
    int colour;
    int tandy;
    char setting;
  } cases[] = {
      {{"/C", "/B"}, -1, 0, 'C'}, {{"/B", "/C"}, -1, 0, 'C'}, {{"/T", "/C"}, 0, -1, 'B'},
      {{"/c/t"}, 0, -1, 'B'},     {{"-b"}, 0, 0, 'B'},        {{}, 0, 0, 'B'},  // the last choice was saved
      {{"/A"}, -1, 0, 'A'},
  };
  // The order of the cases matters: the one without flags expects 'B' because the run before it
  // saved that in the parameter file.
  for (const Case& c : cases) {
    args = c.args;
    // Clears what the last run left in memory, so a choice can carry over only through the saved
    // file.
    settings = Settings();
    backend.Wait(1.0).Key("\r").Wait(0.2);
    ExitKeys();
    Run();
    EXPECT_EQ(colours.ColourScreen, c.colour) << CommandLineOf(c.args);
    EXPECT_EQ(settings.Record.TandyMonitor, c.tandy) << CommandLineOf(c.args);
    EXPECT_EQ(settings.Record.MonitorSetting[0], c.setting) << CommandLineOf(c.args);
  }
}

TEST_F(ProgramTest, AutomaticMonitorOnATerminalWithoutColours) {
  backend.colour = false;
  backend.Wait(1.0).Key("\r").Wait(0.2).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(colours.ColourScreen, 0);
  EXPECT_EQ(Snap(0).At(2, 1).attr, 7);    // the frame
  EXPECT_EQ(Snap(0).At(1, 4).attr, 112);  // the bar
}

TEST_F(ProgramTest, DriveListFlagHidesDrives) {
  // One flag followed by the letters to hide, in either case: D and e go, and C stays.
  args = {"/DDe"};
  backend.Wait(1.0).Key("\r").Wait(0.2).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 3, 2, 12), " Drive:  C ");
  EXPECT_EQ(Row(Snap(0), 3, 13, 14), "░░");
  args = {"/D"};  // clears the list again
  backend.snaps.clear();
  backend.Wait(1.0).Key("\r").Wait(0.2).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 3, 2, 18), " Drive:  C  D  E ");
}

TEST_F(ProgramTest, RightClickOpensExitAndCancelKeepsTheList) {
  dir.Write("c/A.TXT", "x");
  dir.Write("c/B.TXT", "x");
  backend.Wait(1.0).Key("\r").Wait(0.3).Extended(80).Extended(80).Wait(0.1).Key(kSnap);
  // Button value 2 is the right button, pressed and then released with 0; the Esc after the
  // snapshot cancels the Exit window.
  backend.MouseAt(15, 40, 2).Wait(0.1).MouseAt(15, 40, 0).Wait(0.2).Key(kSnap).Key("\x1b").Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(1), 10, 13, 54), "╔═══════════════ Exit... ════════════════╗");
  EXPECT_EQ(Row(Snap(1), 11, 15, 43), "Select \"OK\" to Exit Tarvenix.");
  // Rows 1 and 25 are left out because the clock and the banner or hint on them change with time,
  // whatever the window did.
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Row(Snap(2), row), Row(Snap(0), row)) << row;
  // OK saved the settings beside the program.
  EXPECT_EQ(std::filesystem::file_size(D("TARVENIX.PRM")), 157u);
}

// Settings that cannot be saved are not lost without a word: the box names
// the file and the error, and OK still ends the program.
TEST_F(ProgramTest, ExitReportsAParameterFileThatCannotBeWritten) {
  std::filesystem::create_directory(D("TARVENIX.PRM"));  // a directory where the file belongs
  backend.Wait(1.0).Key("\r").Wait(0.3);
  ExitKeys();
  // Queued after the exit keys because the box appears only once OK has tried to save; this Enter
  // closes it and lets the program end.
  backend.Wait(0.3).Key(kSnap).Key("\r");
  Run();
  // Has to be an ASSERT: with no snapshot, Snap(0) would throw instead of giving a plain failure.
  ASSERT_EQ(backend.snaps.size(), 1u);
  const Display& box = Snap(0);
  // The rows are joined so that the searches do not depend on where the box is placed.
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += Row(box, row) + "\n";
  EXPECT_NE(shown.find(" Settings Error "), std::string::npos) << shown;
  EXPECT_NE(shown.find("The settings could not be saved in the file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("D:\\TARVENIX.PRM"), std::string::npos) << shown;
  EXPECT_NE(shown.find("because of this error: Path/File access error."), std::string::npos) << shown;
  EXPECT_TRUE(program->Finished());
}

TEST_F(ProgramTest, DosShellHandsOverAndTheListIsReadAgain) {
  dir.Write("c/KEEP.TXT", "x");
  dir.Write("c/GONE.TXT", "x");
  std::string shownRow1;
  // Stands in for the shell and runs in the middle of Run. The top row is copied here because the
  // program redraws the screen afterwards, and the file is deleted here so that only a fresh
  // reading of the directory can drop it from the list.
  commands.RunInterpreter = [&](const std::string& banner) {
    shownRow1 = Row(con.Screen(), 1);
    EXPECT_EQ(banner, "Type EXIT to return to Tarvenix");
    std::filesystem::remove(C("GONE.TXT"));
  };
  // File menu, the hot letter of "Dos Shell", Enter.
  backend.Wait(1.0)
      .Key("\r")
      .Wait(0.3)
      .Key(kSnap)
      .Extended(kAltF, true)
      .Wait(0.2)
      .Key("s")
      .Key("\r")
      .Wait(0.5)
      .Key(kSnap);
  ExitKeys();
  Run();
  // The banner has 31 characters, so 49 blanks fill the 80 columns and show that nothing of the
  // menu bar is left.
  EXPECT_EQ(shownRow1, "Type EXIT to return to Tarvenix" + std::string(49, ' '));
  EXPECT_EQ(Row(Snap(0), 8, 5, 12), "GONE.TXT");
  EXPECT_EQ(Row(Snap(0), 9, 5, 12), "KEEP.TXT");
  EXPECT_EQ(Row(Snap(1), 8, 5, 12), "KEEP.TXT");
  EXPECT_EQ(Row(Snap(1), 9, 27, 33), " 1 of 1");
}

TEST_F(ProgramTest, AboutShowsTheTitleScreenAgain) {
  backend.Wait(1.0)
      .Key("\r")
      .Wait(0.3)
      .Key(kSnap)
      .Extended(kAltF, true)
      .Wait(0.2)
      .Key("t")
      .Key("\r")
      .Wait(0.3)
      .Key(kSnap);
  // The prompt names Enter, but a blank closes the screen as well.
  backend.Key(" ").Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(1), 7, 12, 30), "  T A R V E N I X !");
  EXPECT_EQ(Row(Snap(1), 24, 11, 71), "(Click either Mouse button, or press <ENTER> to Continue....)");
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Row(Snap(2), row), Row(Snap(0), row)) << row;
}

TEST_F(ProgramTest, CtrlLetterPicksADriveAndAMissingLetterDoesNothing) {
  dir.Write("c/A.TXT", "x");
  dir.Write("d/ONLYD.TXT", "x");
  // A control key arrives as the letter's place in the alphabet: Q is 17 and D is 4. There is no
  // drive Q, so the first snapshot must still show C:.
  backend.Wait(1.0).Key("\r").Wait(0.3).Key(std::string(1, 17), false, true).Wait(0.3).Key(kSnap);  // Ctrl+Q
  backend.Key(std::string(1, 4), false, true).Wait(0.3).Key(kSnap);                                 // Ctrl+D
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 5, 10, 19), " C:\\a.txt ");
  EXPECT_EQ(Row(Snap(1), 5, 10, 22), " D:\\onlyd.txt");
  // The highlight has moved to D's three columns, and column 10, part of C's, is back in the
  // normal colour.
  for (int col = 13; col <= 15; ++col) EXPECT_EQ(Snap(1).At(3, col).attr, 7);
  EXPECT_EQ(Snap(1).At(3, 10).attr, 112);
  EXPECT_EQ(files->CurrentDrive(), 'C');  // the start drive again after exit
}

TEST_F(ProgramTest, AClickOnTheDriveLinePicksTheDriveAndANotReadyDriveSaysSo) {
  // E: goes away after start-up, as a removed medium does.
  afterStart = [this] { std::filesystem::remove(dir.Path() / "e"); };
  // Row 3, column 17 is the letter E on the drive line; the button goes down and up at the same
  // spot.
  backend.Wait(1.0).Key("\r").Wait(0.3).MouseAt(3, 17, 1).Wait(0.1).MouseAt(3, 17, 0).Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  const Display& d = Snap(0);
  EXPECT_EQ(Row(d, 8, 5, 41), DriveNotReadyLine('E'));
  EXPECT_EQ(Row(d, 9, 5, 58), "Check it and reselect it, or Select a different Drive.");
  EXPECT_EQ(Row(d, 5, 10, 14), " E:\\ ");  // the drive alone, no counter
  // The two message lines take rows 8 and 9, so the frame is on row 10, with plain rule where the
  // counter would be.
  EXPECT_EQ(Row(d, 10, 27, 35), "═════════");
  EXPECT_EQ(program->List().DriveError, 71);
}

// A drive that is not ready and a drive with nothing to list leave no file
// to view or print: File items 1 and 2 and Print items 1 to 3 are disabled
// alike on both (drive E: is picked with a click).
void ExpectNoFileItems(const Program& program) {
  EXPECT_NE(MenuDisabled(program, 1, 0), 0);  // View File
  EXPECT_NE(MenuDisabled(program, 2, 0), 0);  // Analyze File
  for (int item = 1; item <= 3; ++item) EXPECT_NE(MenuDisabled(program, item, 1), 0) << item;
}

TEST_F(ProgramTest, NoFileToShowOnANotReadyDriveDisablesTheFileItems) {
  Recorder rec;
  rec.Install(commands);
  // With a file selected on C: at the start, it is the move to E: that has to disable the items.
  dir.Write("c/NOTES.TXT", "x");
  afterStart = [this] { std::filesystem::remove(dir.Path() / "e"); };
  backend.Wait(1.0).Key("\r").Wait(0.3).MouseAt(3, 17, 1).Wait(0.1).MouseAt(3, 17, 0).Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(program->List().DriveError, 71);
  ExpectNoFileItems(*program);
}

TEST_F(ProgramTest, NoFileToShowOnAnEmptyDriveDisablesTheFileItems) {
  Recorder rec;
  rec.Install(commands);
  dir.Write("c/NOTES.TXT", "x");
  backend.Wait(1.0).Key("\r").Wait(0.3).MouseAt(3, 17, 1).Wait(0.1).MouseAt(3, 17, 0).Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  // E: can be read here but is empty, which gives 1, while a drive that is not ready gives 71.
  // Both values mean that the list shows a message and no entries.
  EXPECT_EQ(program->List().DriveError, 1);  // nothing found: a message line
  ExpectNoFileItems(*program);
}

// Goes through several runs, adding or removing files beside the program between them, and reads
// the menu flags after each one.
TEST_F(ProgramTest, SideFilesAndManualEnableTheirItems) {
  Recorder rec;
  rec.Install(commands);
  dir.Write("c/NOTES.TXT", "x");
  backend.Wait(1.0).Key("\r").Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_NE(MenuDisabled(*program, 4, 1), 0);  // no SIDE1.PRN / SIDE2.PRN
  EXPECT_NE(MenuDisabled(*program, 5, 1), 0);  // no manual
  EXPECT_NE(MenuDisabled(*program, 1, 3), 0);
  EXPECT_EQ(MenuDisabled(*program, 2, 1), 0);  // NOTES.TXT selected

  dir.Write("d/SIDE1.PRN", "00001");
  dir.Write("d/TARVENIX.DOC", "manual");
  backend.Wait(1.0).Key("\r").Wait(0.3);
  ExitKeys();
  Run();
  EXPECT_NE(MenuDisabled(*program, 4, 1), 0);  // SIDE2.PRN still missing
  EXPECT_EQ(MenuDisabled(*program, 5, 1), 0);
  EXPECT_EQ(MenuDisabled(*program, 3, 3), 0);
  // An empty file is enough: the item depends on the file being there, not on what it holds.
  dir.Write("d/SIDE2.PRN", "");
  backend.Wait(1.0).Key("\r").Wait(0.3);
  ExitKeys();
  Run();
  EXPECT_EQ(MenuDisabled(*program, 4, 1), 0);
  // A PDF document's pair: SIDE1.PDF alone when no sheet has a back.
  std::filesystem::remove(dir.Path() / "d" / "SIDE1.PRN");
  // Both .PRN files have to go first, or they would keep the item enabled and hide whether the PDF
  // does so.
  std::filesystem::remove(dir.Path() / "d" / "SIDE2.PRN");
  dir.Write("d/SIDE1.PDF", "%PDF-");
  backend.Wait(1.0).Key("\r").Wait(0.3);
  ExitKeys();
  Run();
  EXPECT_EQ(MenuDisabled(*program, 4, 1), 0);
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

TEST_F(ProgramTest, HelpKeysAndTheManualFlagReachTheirCommands) {
  Recorder rec;
  rec.Install(commands);
  dir.Write("c/NOTES.TXT", "x");
  args = {"/M"};
  // Without the manual beside the program, /M prints nothing.
  backend.Wait(1.0).Key("\r").Wait(0.3).Extended(59).Wait(0.1).Extended(84).Wait(0.1).Key("?").Wait(0.1);
  ExitKeys();
  Run();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"help 1", "help -1", "help 0"}));

  // The args are kept from the first run, so /M is still set and the manual is the only thing that
  // changed.
  rec.calls.clear();
  dir.Write("d/TARVENIX.DOC", "manual");
  backend.Wait(1.0).Key("\r").Wait(0.3);
  ExitKeys();
  Run();
  // The blank at the end belongs there: the Recorder puts one between the mode and the name, and
  // the name is empty.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"print 5 "}));
}

TEST_F(ProgramTest, ViewFileGetsTheFullNameAndAFailureIsExplained) {
  std::vector<std::string> viewed;
  std::vector<int> helped;
  // The key is passed by reference. Clearing it marks F1 as used up, so the box does not act on
  // it; other keys are left for the box.
  windows.ContextHelp = [&](int topic, std::string& key) {
    if (key != ExtendedKey(kScanF1)) return;
    helped.push_back(topic);
    key.clear();
  };
  commands.FileViewer = [&](const std::string& name) {
    viewed.push_back(name);
    return false;
  };
  dir.MakeDir("c/DOCS");
  dir.Write("c/DOCS/BIN.DAT", "x");
  // One Enter for the title and one to go into DOCS; Down then moves from ".." to BIN.DAT.
  backend.Wait(1.0).Key("\r").Wait(0.3).Key("\r").Wait(0.3).Extended(80).Wait(0.1);
  // F1 in the WARNING box: the viewer's help.
  backend.Extended(kAltF, true).Wait(0.1).Key("\r").Wait(0.3).Key(kSnap).Extended(59).Wait(0.3).Key("\r");
  backend.Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(viewed, std::vector<std::string>{"C:\\DOCS\\BIN.DAT"});
  EXPECT_EQ(helped, std::vector<int>{kHelpViewFile});
  std::string screen = DumpChars(Snap(0));
  EXPECT_NE(screen.find(" WARNING! "), std::string::npos);
  EXPECT_NE(screen.find("SORRY, but this file can not be viewed due to its structure."), std::string::npos);
  // The option is named as the Set Page Layout window names it.
  EXPECT_NE(screen.find("(That is, the lines are too long for the File Viewer) then"), std::string::npos);
  EXPECT_NE(screen.find("the file may be printable if you use the \"Reformat document\""), std::string::npos);
  EXPECT_NE(screen.find("option of Set Page Layout when printing."), std::string::npos);
  EXPECT_EQ(DumpChars(Snap(1)).find(" WARNING! "), std::string::npos);
  EXPECT_EQ(Row(Snap(1), 9, 5, 11), "BIN.DAT");  // the list read again
}

TEST_F(ProgramTest, CancellingExitOnANotReadyDriveTriesTheDriveAgain) {
  dir.Write("e/BACK.TXT", "x");
  afterStart = [this] { std::filesystem::rename(dir.Path() / "e", dir.Path() / "e-out"); };
  backend.onSnap = [this](size_t i) {
    // The index check matters: this also runs for the second snapshot, when e-out no longer exists
    // and the rename would throw.
    if (i == 0) std::filesystem::rename(dir.Path() / "e-out", dir.Path() / "e");  // the medium is back
  };
  backend.Wait(1.0).Key("\r").Wait(0.3).Key(std::string(1, 5), false, true).Wait(0.3).Key(kSnap);  // Ctrl+E
  backend.Key("\x1b").Wait(0.3).Key("\x1b").Wait(0.3).Key(kSnap);                                  // Esc, then CANCEL
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 8, 5, 41), DriveNotReadyLine('E'));
  EXPECT_EQ(Row(Snap(1), 8, 5, 12), "BACK.TXT");
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

TEST_F(ProgramTest, DoubleClickOpensADirectoryAndTheClockRuns) {
  dir.MakeDir("c/DOCS");
  dir.Write("c/DOCS/IN.TXT", "x");
  backend.Wait(1.0).Key("\r").Wait(0.3).Key(kSnap);
  // Two clicks 0.1 seconds apart on row 8, the first entry, count as a double click.
  backend.Click(8, 10).Wait(0.1).Click(8, 10).Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_EQ(Row(Snap(0), 1, 65, 67), "║  ");
  // The last digit of the seconds is cut off, since time passes during the script; 10:00:00 to
  // 10:00:09 would pass.
  EXPECT_EQ(Row(Snap(0), 1, 68, 75).substr(0, 7), "10:00:0");
  EXPECT_EQ(Row(Snap(0), 1, 76, 78), " am");
  EXPECT_EQ(Row(Snap(1), 8, 5, 6), "..");
  EXPECT_EQ(Row(Snap(1), 9, 5, 10), "IN.TXT");
}

TEST_F(ProgramTest, ExitFromTheFileMenuSavesAndRestores) {
  // Text, colour and cursor are set before the program starts, as something it must save and put
  // back when it ends.
  con.PrintAt("before", 3, 3, 0x1E);
  con.Locate(20, 7);
  // The letter moves to Exit in the File menu, the first Enter chooses it, and the last one
  // presses OK in the Exit window.
  backend.Wait(1.0).Key("\r").Wait(0.3).Extended(kAltF, true).Wait(0.1).Key("e").Key("\r").Wait(0.2).Key("\r");
  Run();
  EXPECT_EQ(Row(con.Screen(), 3, 3, 8), "before");  // the screen as it was found
  EXPECT_EQ(con.Screen().At(3, 3).attr, 0x1E);
  EXPECT_EQ(con.Cursor().row, 20);
  EXPECT_EQ(con.Cursor().col, 7);
  EXPECT_TRUE(con.Cursor().visible);
  EXPECT_TRUE(std::filesystem::exists(D("TARVENIX.PRM")));
}

// A damaged parameter file: after the title screen the program says once
// that it was repaired; the repaired record is what the exit saves.
TEST_F(ProgramTest, ADamagedParameterFileIsRepairedAndReportedOnce) {
  Settings defaults;
  defaults.ApplyDefaults();
  SettingsRecord damaged = defaults.Record;
  damaged.InsideMarginChars = 30000;  // a page hundreds of blanks wide
  // An acceptable value beside the bad one, to show that the repair leaves good fields alone.
  damaged.PitchCpi = 12;
  const auto bytes = damaged.ToBytes();
  // Built from a pair of iterators, so zero bytes in the record do not cut the string short.
  dir.Write("d/TARVENIX.PRM", std::string(bytes.begin(), bytes.end()));
  // The first snapshot shows the report, Enter closes it, and the second shows that it has gone
  // and the list is up.
  backend.Wait(1.0).Key("\r").Wait(0.3).Key(kSnap).Key("\r").Wait(0.3).Key(kSnap);
  ExitKeys();
  Run();
  EXPECT_NE(Row(Snap(0), 9).find("═ Parameter File ═"), std::string::npos) << DumpChars(Snap(0));
  const std::string screen = DumpChars(Snap(0));
  EXPECT_NE(screen.find(" Parameter File "), std::string::npos) << screen;
  EXPECT_NE(screen.find("The parameter file TARVENIX.PRM was damaged: the settings"), std::string::npos);
  const std::string after = DumpChars(Snap(1));
  EXPECT_EQ(after.find(" Parameter File "), std::string::npos) << after;
  EXPECT_NE(after.find(" Directory List "), std::string::npos) << after;
  SettingsRecord saved;
  const std::string file = ReadAll(dir.Path() / "d/TARVENIX.PRM");
  // The span only points into the string, so file has to outlive this call.
  saved.FromBytes(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  // The margin of 30000 came back as 10, while the pitch of 12 went through unchanged, both read
  // from the file that the exit wrote.
  EXPECT_EQ(saved.InsideMarginChars, 10);
  EXPECT_EQ(saved.PitchCpi, 12);
}

}  // namespace
}  // namespace tvx::test
