// Start-up and shut-down of the program.
#include <algorithm>

#include "dirlist/drive_list.h"
#include "program/program.h"
#include "program/settings_error.h"
#include "ui/cp437.h"

namespace tvx {

// Everything taken by reference must outlive the Program; the flags and commands are its own
// copies. The idle hook holds this object's address, which is why the destructor has to take it
// out again.
Program::Program(Console& con, FileServices& files, Colours& colours, ListWindow& windows, Menus& menus,
                 Settings& settings, const StartFlags& flags, ProgramCommands commands)
    : con_(con),
      files_(files),
      colours_(colours),
      windows_(windows),
      menus_(menus),
      settings_(settings),
      flags_(flags),
      commands_(std::move(commands)),
      clock_(con, colours),
      patience_(con, colours) {
  // The clock runs from every wait for input, in every window.
  con_.SetIdleHook([this] { clock_.Tick(); });
}

// The console outlives this object, so a hook left in place would tick a clock that is gone.
Program::~Program() { con_.SetIdleHook(nullptr); }

std::string Program::Banner() {
  return " Tarvenix " TVX_VERSION "  -  prints your documents on both sides of the paper";
}

const char* Program::HintText() { return kMainScreenHint; }

char Program::CurrentDriveLetter() { return static_cast<char>(files_.CurrentDrive()); }

void Program::DrawSeparator(int row) {
  // One tee, 78 line characters and one tee fill the 80 columns and join the box's sides. 0xC4 is
  // the horizontal line in code page 437.
  static const std::string kSeparator = Utf8ToCp437("├") + std::string(78, '\xC4') + Utf8ToCp437("┤");
  con_.PrintAt(kSeparator, row, 1, kKeepAttr);
}

// The colours are painted first; the box and the separator are then drawn with kKeepAttr and take
// them over.
void Program::DrawMainFrame() {
  con_.ClearRect(1, 1, 25, 80, 7);
  con_.PaintRect(2, 1, 24, 80, colours_.ChooseAttr(19, 7));
  con_.DrawBox(2, 1, 24, 80, 1, kKeepAttr);
  DrawSeparator(4);
  con_.PaintRect(25, 1, 25, 80, colours_.ChooseAttr(48, 112));
  windows_.StatusLine(Banner());
}

void Program::ReportRepairedSettings() {
  auto& palette = colours_.Palette;
  palette[2] = palette[3] = colours_.ChooseAttr(12, 15);
  if (colours_.ColourScreen == 0) palette[5] = 112;
  con_.Chime(6);
  windows_.ShowMessage(9, " Parameter File ",
                       {"The parameter file TARVENIX.PRM was damaged: the settings",
                        "that no settings window can make have been set back to",
                        "their defaults.  Check them in Set Page Layout and in",
                        "Printer Setup; they are saved when you leave Tarvenix."},
                       MessageButtons::Ok, 0);
  palette[5] = colours_.ChooseAttr(71, 15);
}

void Program::StartUp(const std::string& programPath) {
  // A throwaway Settings, used only to work out the file locations from the program's path.
  Settings beside;
  beside.SetProgramPath(programPath);
  StartUp(beside.Files);
}

// The order matters. The cursor, screen, drive and directory are recorded before anything changes
// them, because ShutDown puts them back. The settings are loaded before the flags are applied, so
// that the flags win, and the drive list and the colours follow from the result.
void Program::StartUp(const ProgramLocations& locations) {
  const CursorState& cursor = con_.Cursor();
  start_.StartRow = cursor.row;
  start_.StartColumn = cursor.col;
  con_.SaveRect(1, 1, 25, 80, start_.StartScreen);

  start_.StartDrive = CurrentDriveLetter();
  start_.StartDirectory = std::string(1, start_.StartDrive) + ":" + files_.CurrentDirOf(start_.StartDrive);
  settings_.SetLocations(locations);

  settings_.Load(files_, flags_.IgnoreParameterFile ? "/I" : "");
  con_.MouseReset(start_.MouseButtons);
  start_.DisplayKind = con_.DetectDisplay();
  colours_.Palette[0] = start_.DisplayKind;

  SettingsRecord& record = settings_.Record;
  // The flags are written into the settings record itself. /B and /T both store 'B' and differ
  // only in TandyMonitor; /A and /C leave TandyMonitor as it was loaded.
  if (flags_.MonitorA) record.MonitorSetting[0] = 'A';
  if (flags_.MonitorB) {
    record.MonitorSetting[0] = 'B';
    record.TandyMonitor = 0;
  }
  if (flags_.MonitorC) record.MonitorSetting[0] = 'C';
  if (flags_.MonitorT) {
    record.MonitorSetting[0] = 'B';
    record.TandyMonitor = -1;
  }
  switch (record.MonitorSetting[0]) {
    case 'A': {
      // The display kinds that show colours. Kind 6 (a VGA in a monochrome
      // mode) is left out: the console reports it for a terminal without
      // colours, which must get the monochrome attributes.
      static constexpr int kColourKinds[] = {3, 5, 7, 8, 9, 11};
      bool colour =
          std::find(std::begin(kColourKinds), std::end(kColourKinds), start_.DisplayKind) != std::end(kColourKinds);
      // -1 stands for true and 0 for false: display kind 7 gives -1, kind 6 gives 0.
      colours_.ColourScreen = colour ? -1 : 0;
      break;
    }
    case 'C':
      colours_.ColourScreen = -1;
      break;
    // 'B' and every letter other than 'A' and 'C' mean monochrome.
    default:
      colours_.ColourScreen = 0;
      break;
  }
  colours_.TandyMonitor = record.TandyMonitor;
  // Must come before BuildDriveList, which reads this field. An all-blank field from a bare /D
  // replaces the stored list too.
  if (flags_.HasDriveList) record.IgnoredDrives = flags_.IgnoredDrives;
  GoToStartDocument();

  colours_.FillStartValues();
  DrawMainFrame();
  TitleScreen(con_, colours_, start_.MouseButtons, start_.TitleScreenCopy);

  // Clears the inside of the frame after the title screen, leaving the border and its colours
  // alone.
  con_.FillRect(5, 2, 23, 79, kKeepAttr, ' ');
  DrawSeparator(6);
  driveList_ = BuildDriveList(files_, record.IgnoredDrives);
  WriteDriveLine(con_, driveList_);
  // The label's 9 characters and 69 shaded cells fill columns 2 to 79, up to the right border.
  con_.PrintAt("  Path:  " + std::string(69, '\xB0'), 5, 2, 112);
  // Copied before the message boxes below, so that none of them can end up in the saved frame.
  con_.SaveRect(2, 1, 25, 80, start_.MainFrameCopy);
  if (!flags_.DrivesWarning.empty()) windows_.ShowMessage(9, " Drives ", flags_.DrivesWarning, MessageButtons::Ok, 0);
  if (settings_.Repaired) ReportRepairedSettings();

  state_ = ScreenState();
  state_.Set(ScreenState::ReadDirectory);
  listMode_ = ListOpen;
  lastHintTime_ = con_.Timer();
}

void Program::GoToStartDocument() {
  if (flags_.StartDocument.empty()) return;
  const std::string dos = files_.DosPathOfHost(flags_.StartDocument);
  // The shortest usable path is a drive's root, such as C:\, with three characters.
  if (dos.size() < 3) return;  // no drive holds it
  files_.SelectDrive(dos[0]);
  // A directory is entered; a file's directory is, and the file highlighted.
  files_.ChangeDir(dos);
  if (!files_.IoFailed()) return;
  const size_t cut = dos.rfind('\\');
  // A root keeps its backslash, since C: alone means the drive's current directory. C:\A.TXT has
  // its last backslash at 2 and gives C:\, while C:\DOC\A.TXT has it at 6 and gives C:\DOC.
  files_.ChangeDir(cut <= 2 ? dos.substr(0, 3) : dos.substr(0, cut));
  // Set only when the directory was entered; otherwise there is no entry to highlight.
  if (!files_.IoFailed()) startName_ = dos.substr(cut + 1);
}

void Program::ShutDown() {
  // Saved first, while the program's screen is still up to show a message box about a failure; the
  // start screen is put back after that.
  SaveSettingsReporting(con_, colours_, windows_, files_, settings_);
  clock_.SetClock(0);
  con_.MouseHide();
  files_.SelectDrive(start_.StartDrive);
  files_.ChangeDir(start_.StartDirectory);
  con_.RestoreRect(1, 1, 25, 80, start_.StartScreen);
  con_.Locate(start_.StartRow, start_.StartColumn);
  con_.ShowCursor(true);
  con_.Flush();
  finished_ = true;
}

}  // namespace tvx
