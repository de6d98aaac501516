// The main loop: each outer pass rebuilds what the last command covered,
// each inner pass polls the list window once and reacts to what it found.
#include <algorithm>
#include <cctype>

#include "commands/exit_window.h"
#include "dirlist/dir_lines.h"
#include "dirlist/drive_list.h"
#include "program/program.h"
#include "ui/text_helpers.h"

namespace tvx {
namespace {

constexpr size_t kPathField = 69;  // columns 11 to 79 of the path line

std::string Lower(std::string s) {
  // Taken as unsigned char because std::tolower is undefined for the negative values that bytes
  // above 127 can have as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A control character that a terminal sends for Ctrl and a letter; Tab,
// Enter and Backspace are left to their own meaning unless the terminal
// reports Ctrl with them (withCtrl).
bool CtrlLetterKey(const std::string& key, bool withCtrl) {
  if (key.size() != 1) return false;
  // Codes 1 to 26 stand for Ctrl+A to Ctrl+Z, so Ctrl+C arrives as 3.
  int code = static_cast<unsigned char>(key[0]);
  return code >= 1 && code <= 26 && (withCtrl || (code != kKeyBackspace && code != kKeyTab && code != kKeyEnter));
}

}  // namespace

bool Program::ProgramFileExists(const std::string& directory, const std::string& name) {
  return files_.FileExists(FileServices::InDirectory(directory, name)) != 0;
}

// Directories come first in the list, from entry 1 on; entry 0 does not count as one.
bool Program::IsDirectoryEntry(int entry) const { return entry >= 1 && entry <= list_.DirEntryCount; }

void Program::Disable(int menu, int item, bool disabled) {
  SetItemDisabled(menu_.Flags(menu, item), disabled ? -1 : 0);
}

// Enables the items whose files and commands are there. It runs on each outer pass, because the
// last command may have written or removed such files.
void Program::SetMenuItemsForProgramFiles() {
  const std::string& sideFiles = settings_.Files.SideFiles;
  // A PDF document's pair is SIDE1.PDF alone when no sheet has a back.
  const bool sides = (ProgramFileExists(sideFiles, "SIDE1.PRN") && ProgramFileExists(sideFiles, "SIDE2.PRN")) ||
                     ProgramFileExists(sideFiles, "SIDE1.PDF");
  const bool manual = ProgramFileExists(settings_.Files.Manual, "TARVENIX.DOC");
  const bool print = static_cast<bool>(commands_.PrintCommand);
  const bool help = static_cast<bool>(commands_.ShowHelp);
  Disable(kPrintMenu, kItemPrintFromFiles, !sides || !print);
  Disable(kPrintMenu, kItemPrintManual, !manual || !print);
  for (int item : {kItemHowTo, kItemReference, kItemUsingHelp}) Disable(kHelpMenu, item, !manual || !help);
  Disable(kOptionsMenu, kItemPageLayout, !commands_.SetPageLayout);
  Disable(kOptionsMenu, kItemRemoveCodes, !commands_.RemoveCodesWindow);
  Disable(kOptionsMenu, kItemPrinterSetup, !commands_.PrinterSetup);
}

void Program::SetOptionTexts() {
  // "Remove any Printer Control Codes?... (NO) ": the answer in columns 38-42.
  std::string& remove = menu_.Text(kOptionsMenu, kItemRemoveCodes);
  if (remove.size() >= 42) remove.replace(37, 5, settings_.Record.RemoveCodes == -1 ? "(YES)" : " (NO)");
  // Stays null for any other kind, which leaves the loaded text alone. Each label is padded to 16
  // characters.
  const char* kind = nullptr;
  switch (settings_.Record.PrinterKind) {
    case 1:
      kind = "(CUSTOM, NARROW)";
      break;
    case 2:
      kind = "  (CUSTOM, WIDE)";
      break;
    case 4:
      kind = "   (IBM, NARROW)";
      break;
    case 5:
      kind = "     (IBM, WIDE)";
      break;
    case 7:
      kind = " (EPSON, NARROW)";
      break;
    case 8:
      kind = "   (EPSON, WIDE)";
      break;
    default:
      break;
  }
  // "Printer Setup...": the printer kind right-aligned in columns 27-42.
  std::string& setup = menu_.Text(kOptionsMenu, kItemPrinterSetup);
  if (kind != nullptr && setup.size() >= 42) setup.replace(26, 16, kind);
}

// Brings the screen up to date after a command and resets what the inner passes use. The flags in
// state_ decide how much is done: restoring the frame, reading the directory, opening the list
// window.
void Program::OuterPassStart() {
  // Has to come before the two Set calls below, which change the texts and flags loaded here.
  LoadMainMenus(menu_);
  colours_.Palette[2] = colours_.ChooseAttr(49, 112);
  colours_.Palette[3] = colours_.ChooseAttr(48, 112);
  colours_.Palette[5] = colours_.ChooseAttr(71, 15);
  colours_.Palette[8] = colours_.ChooseAttr(23, 7);
  if (state_.Get(ScreenState::RestoreFrame)) {
    // The copy covers rows 2 to 25, so it goes back before anything new is drawn there.
    con_.RestoreRect(2, 1, 25, 80, start_.MainFrameCopy);
    state_.Clear(ScreenState::RestoreFrame);
  }
  PaintDriveCells(con_, driveList_, CurrentDriveLetter(), 7);
  SetMenuItemsForProgramFiles();
  SetOptionTexts();
  clock_.SetClock(1);
  if (state_.Get(ScreenState::ListOnScreen) || state_.Get(ScreenState::ReopenList)) listMode_ = ListOpen;
  menuChoice_ = -1;
  key_.clear();
  menus_.DrawMenuBar(menu_.MenuText, menu_.MenuFlags);
  con_.MouseShow();
  con_.ShowCursor(false);
  if (state_.Get(ScreenState::ReadDirectory)) {
    patience_.Show(-1);
    ReadDirectoryList(files_, con_, settings_.ListArgs, list_);
    patience_.Show(0);
    if (list_.DriveError == 0 && list_.EntryCount == 0) {
      // Everything was left out: one blank line keeps the window drawable.
      list_.Lines = {std::string(), std::string(" ")};
    }
    if (state_.Get(ScreenState::ListOnScreen)) {
      // The old window is closed before the next ListPass opens one for the new list. After a file
      // command the flag is already clear and nothing is closed.
      windows_.CloseCurrent();
      state_.Clear(ScreenState::ListOnScreen);
    }
    state_.Clear(ScreenState::ReadDirectory);
    listMode_ = ListOpen;
    HighlightStartDocument();
  }
  hintPending_ = true;
  // Matches no entry, so the first ListPass rewrites the path line.
  lastSelected_ = -1;
}

// Moves the highlight to the entry called startName_. The name is dropped after one search, found
// or not, so later readings leave the highlight alone.
void Program::HighlightStartDocument() {
  if (startName_.empty()) return;
  for (int entry = 1; entry <= list_.EntryCount && static_cast<size_t>(entry) < list_.Lines.size(); ++entry)
    if (NameColumn(list_.Lines[static_cast<size_t>(entry)]) == startName_) selected_ = entry;
  startName_.clear();
}

void Program::UpdatePathAndItems() {
  const char drive = CurrentDriveLetter();
  const bool listed = list_.DriveError == 0 && list_.EntryCount > 0;
  std::string dirPart;
  if (list_.DriveError == 0) {
    dirPart = files_.CurrentDirOf(drive);
    dirPart.erase(
        0, dirPart.find_first_not_of('\\') == std::string::npos ? dirPart.size() : dirPart.find_first_not_of('\\'));
    while (!dirPart.empty() && dirPart.back() == '\\') dirPart.pop_back();
    if (!dirPart.empty()) dirPart += '\\';
  }
  std::string namePart;
  if (listed) {
    namePart = NameColumn(list_.Lines[static_cast<size_t>(selected_)]);
    if (!IsDirectoryEntry(selected_)) namePart = Lower(namePart);
  }
  // A path too long for the line shows its end, the directory the user is in.
  std::string path = CutLeft(std::string(1, drive) + ":\\" + dirPart + namePart, kPathField - 1) + " ";
  // Filling to exactly 69 cells wipes what a longer path left behind.
  path.resize(kPathField, '\xB0');
  con_.PrintAt(path, 5, 11, 112);

  if (list_.DriveError != kIoDiskNotReady && list_.DriveError != 1) {
    const int count = list_.EntryCount;
    // The counter's row follows the length of the list: 5 entries give row 13, an empty list still
    // row 9, and 14 or more the lowest row.
    const int bottom = count >= 14 ? kListLowestRow : 8 + std::max(count, 1);
    // The nine \xCD characters overwrite cells that a longer counter, such as 12 of 140, may have
    // filled.
    std::string counter =
        " " + std::to_string(count > 0 ? selected_ : 0) + " of " + std::to_string(count) + " " + std::string(9, '\xCD');
    con_.PrintAt(counter, bottom, 27, kKeepAttr);
  }

  // Directories and program files cannot be viewed or printed; neither can
  // a message line, whether it says the drive is not ready or that nothing
  // was found.
  const std::string name = listed ? NameColumn(list_.Lines[static_cast<size_t>(selected_)]) : "";
  const std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
  const bool noFile =
      !listed || IsDirectoryEntry(selected_) || tail == "EXE" || tail == "COM" || tail == "SYS" || tail == "OBJ";
  Disable(kFileMenu, kItemViewFile, noFile || !commands_.FileViewer);
  Disable(kFileMenu, kItemAnalyzeFile, noFile || !commands_.PrintCommand);
  for (int item : {kItemPrintAnalyze, kItemPrintToPrinter, kItemPrintToFiles, kItemPrintReprint})
    Disable(kPrintMenu, item, noFile || !commands_.PrintCommand);
}

// True means that ShutDown has run. After false the list window has to be opened again, which the
// callers see to.
bool Program::Exit() {
  if (!ExitWindow(windows_, list_.DriveError, state_)) return false;
  ShutDown();
  return true;
}

// Changes into the selected directory and returns true to end the inner loop; on a file or after a
// drive error the list goes on polling.
bool Program::EnterSelected() {
  listMode_ = ListPoll;
  if (list_.DriveError != 0 || !IsDirectoryEntry(selected_)) return false;
  // A button still held could otherwise act on the new list.
  WaitMouseRelease(con_);
  files_.ChangeDir(NameColumn(list_.Lines[static_cast<size_t>(selected_)]));
  state_.Set(ScreenState::ReadDirectory);
  state_.Set(ScreenState::ListOnScreen);
  selected_ = 1;
  return true;
}

void Program::ShowHintWhenDue() {
  // hintPending_ is set once per outer pass, so each pass shows at most one hint, and only when
  // more than 3 seconds have gone by since the last.
  if (!hintPending_) return;
  if (SecondsSince(con_.Timer(), lastHintTime_) > 3.0) {
    windows_.StatusLine(HintText());
    lastHintTime_ = con_.Timer();
    hintPending_ = false;
  }
}

Program::PassInput Program::ReadPassInput() {
  PassInput input;
  int x, y;
  con_.MouseState(x, y, input.buttons);
  input.mouseRow = MouseCell(y);
  input.alt = con_.AltDown() != 0;
  input.ctrl = con_.CtrlDown() != 0;
  return input;
}

void Program::ListPass() {
  // Taken before ListBox runs, because that call can change listMode_.
  const bool opening = listMode_ == ListOpen || listMode_ == ListChosen;
  con_.Locate(kListTop, kListLeft);
  maxRow_ = kListLowestRow;
  windows_.ListBox(list_.Lines, selected_, kListWidth, maxRow_, key_, listMode_, colours_.Palette, 0);
  if (opening) con_.PrintAt(" Directory List ", kListTop, 24, colours_.Palette[8]);
  if (selected_ != lastSelected_ || opening) {
    UpdatePathAndItems();
    lastSelected_ = selected_;
  }
}

bool Program::MenuBarClicked(const PassInput& input) {
  if (input.mouseRow != 1 || input.buttons == 0) return false;
  std::string barKey;
  int menu = menus_.MenuBarKey(barKey, menu_.MenuText, menu_.MenuFlags);
  if (menu < 0) return false;
  menuChoice_ = menu;
  return true;
}

// Feeds keys to the menu bar until a menu is picked, Esc is pressed or the bar is no longer
// active. The picking key is left in key_ for DispatchMenu.
bool Program::MenuBarKeys() {
  std::string barKey = key_;
  for (;;) {
    int menu = menus_.MenuBarKey(barKey, menu_.MenuText, menu_.MenuFlags);
    if (menu >= 0) {
      menuChoice_ = menu;
      key_ = barKey;
      return true;
    }
    if (KeyCode(barKey) == kKeyEsc || !menus_.BarActive()) break;
    barKey = con_.InKey();
  }
  // The bar has used the key, so the list must not act on it as well.
  key_.clear();
  if (listMode_ == ListChosen) listMode_ = ListPoll;
  return false;
}

// Opens the drive picker on a click in the drive line or a Ctrl key. True ends the inner loop even
// when no drive was picked.
bool Program::DriveChosen(const PassInput& input) {
  const bool ctrl = input.ctrl || CtrlLetterKey(key_, con_.LastKeyCtrl());
  if (!((input.buttons != 0 && input.mouseRow == kDriveLineRow) || ctrl)) return false;
  int letter = PickDrive(con_, colours_, driveList_, ctrl ? key_ : std::string());
  if (letter != 0) {
    files_.SelectDrive(static_cast<char>(letter));
    state_.Set(ScreenState::ReadDirectory);
    state_.Set(ScreenState::ListOnScreen);
    selected_ = 1;
  } else {
    state_.Clear(ScreenState::ListOnScreen);
  }
  WaitMouseRelease(con_);
  if (listMode_ == ListChosen) listMode_ = ListPoll;
  return true;
}

// Extended keys have negative codes here, the scan code with its sign changed. False lets the
// inner loop go on.
bool Program::ListKey() {
  switch (KeyCode(key_)) {
    case kKeyEnter:
    case kDoubleClickKey:
      return EnterSelected();
    case -kScanF1:
    case -kScanShiftF1:
    case '?':
      if (commands_.ShowHelp) {
        int code = KeyCode(key_);
        commands_.ShowHelp(code == -kScanF1 ? 1 : code == -kScanShiftF1 ? -1 : 0);
        skipDispatch_ = true;
        return true;
      }
      return false;
    case kKeyEsc:
      if (!Exit()) listMode_ = ListOpen;
      return true;
    default:
      return false;
  }
}

// Polls list, mouse and keyboard once, and the first check that matches wins. True ends the inner
// loop, so that MainLoop can dispatch a menu or rebuild the screen.
bool Program::InnerPass() {
  ShowHintWhenDue();
  ListPass();
  // Read after the list's own pass, which takes the key and its modifiers.
  const PassInput input = ReadPassInput();
  if (input.buttons == 2) {
    if (!Exit()) listMode_ = ListOpen;  // the Exit window took the window's place
    return true;
  }
  if (MenuBarClicked(input)) return true;
  // Alt held, a key that came with Alt, or the bar in keyboard mode (F10
  // stands in for an Alt tap where terminals cannot report Alt alone).
  if (input.alt || menus_.KeyboardMode()) return MenuBarKeys();
  // The drive goes first, so a Ctrl key that opens the picker is not also read as a list key.
  if (DriveChosen(input) || ListKey()) return true;
  if (listMode_ == ListChosen) listMode_ = ListPoll;
  return false;
}

bool Program::PrintManualOnce() {
  if (manualChecked_) return false;
  // Set before the other conditions are tested, so that a missing manual is not looked for again
  // after each pass.
  manualChecked_ = true;
  if (!flags_.PrintManual || !ProgramFileExists(settings_.Files.Manual, "TARVENIX.DOC") || !commands_.PrintCommand)
    return false;
  commands_.PrintCommand(PrintManual, std::string());
  state_.Set(ScreenState::ReadDirectory);
  state_.Set(ScreenState::RestoreFrame);
  state_.Clear(ScreenState::ListOnScreen);
  skipDispatch_ = true;
  return true;
}

// Alternates between rebuilding the screen and polling, then carries out the chosen menu's
// command. PrintManualOnce is tried only after an inner pass that returned false, so the list has
// been drawn by then.
void Program::MainLoop() {
  while (!finished_) {
    OuterPassStart();
    // /M prints the manual once, when the main screen first waits for the user.
    while (!InnerPass() && !PrintManualOnce()) {
    }
    // An exit in the inner loop leaves here, before a menu could be dispatched.
    if (finished_) break;
    if (skipDispatch_) {
      skipDispatch_ = false;
      continue;
    }
    if (menuChoice_ >= 0 && menuChoice_ <= 3) {
      // A copy, because ViewFile empties list_.Lines while the command is still running. It is an
      // empty string when selected_ lies past the list.
      const std::string line =
          list_.Lines.size() > static_cast<size_t>(selected_) ? list_.Lines[static_cast<size_t>(selected_)] : "";
      DispatchMenu(key_, menuChoice_, line, state_);
    }
  }
}

}  // namespace tvx
