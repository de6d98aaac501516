// Carrying out the menu command the user chose on the main screen.
#include "commands/exit_window.h"
#include "dirlist/dir_lines.h"
#include "program/program.h"
#include "ui/help_contexts.h"

namespace tvx {

// Shows the selected file in the viewer, or a warning when the viewer reports failure. The
// directory list is emptied on the way, so the caller has to ask for a new reading, as
// FileMenuCommand does through AfterFileCommand.
void Program::ViewFile(const std::string& selectedLine) {
  const char drive = CurrentDriveLetter();
  // The root directory is reduced to nothing here, so that the join below puts a single backslash
  // between drive and name.
  std::string dir = files_.CurrentDirOf(drive);
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  const std::string fileName = std::string(1, drive) + ":" + dir + "\\" + NameColumn(selectedLine);
  // The lines are read again afterwards; the viewer gets their room.
  list_.Lines = {std::string()};
  con_.MouseHide();
  // The clock stays off while the viewer has the screen and is started again at the end.
  clock_.SetClock(0);
  con_.Locate(1, 1);
  const bool shown = commands_.FileViewer(fileName);
  con_.MouseShow();
  if (!shown) {
    con_.Chime(6);
    // These palette slots are borrowed for the warning. Slot 5 is set back below, slots 2 and 3 by
    // the next OuterPassStart.
    colours_.Palette[2] = colours_.Palette[3] = colours_.ChooseAttr(12, 15);
    if (colours_.ColourScreen == 0) colours_.Palette[5] = 112;
    ItemList lines = {"",
                      std::string("SORRY, but this file can not be viewed due to its structure.") + ChoiceMark,
                      std::string("This also means that it may not be a printable file anyway.") + ChoiceMark,
                      std::string("However, if the only problem is a lack of Carriage Returns,") + ChoiceMark,
                      std::string("(That is, the lines are too long for the File Viewer) then") + ChoiceMark,
                      std::string("the file may be printable if you use the \"Reformat document\"") + ChoiceMark,
                      std::string("option of Set Page Layout when printing.") + ChoiceMark,
                      "",
                      ""};
    windows_.MessageBox(10, -1, lines, " WARNING! ", MessageButtons::Ok, kHelpViewFile);
    windows_.CloseCurrent();
  }
  colours_.Palette[5] = colours_.ChooseAttr(71, 15);
  windows_.StatusLine(Banner());
  clock_.SetClock(1);
}

namespace {

// After a command that may have changed the files: read the directory again.
void AfterFileCommand(ScreenState& screenState) {
  // OuterPassStart restores the frame and then reads the directory. With ListOnScreen cleared it
  // does not try to close a list window that the restored frame has already painted over.
  screenState.Set(ScreenState::ReadDirectory);
  screenState.Set(ScreenState::RestoreFrame);
  screenState.Clear(ScreenState::ListOnScreen);
}

}  // namespace

// Runs the pull-down menu until something is chosen, carries out the command and leaves flags in
// screenState that tell the next outer pass what to rebuild.
void Program::DispatchMenu(std::string& key, int& menu, const std::string& selectedLine, ScreenState& screenState) {
  int item = 0;
  int mode = MenuOpen;
  do {
    menus_.PullDownMenu(menu_.MenuText, menu_.MenuFlags, menu, item, key, mode);
  } while (mode != MenuChosen);
  // Close the box before the command draws its own windows.
  int closeMode = MenuClose;
  // A key of its own, so that closing the menu cannot disturb the key tested for Esc below.
  std::string closeKey;
  menus_.PullDownMenu(menu_.MenuText, menu_.MenuFlags, menu, item, closeKey, closeMode);

  bool reopen = true;
  if (KeyCode(key) == kKeyEsc) {
    screenState.Clear(ScreenState::ListOnScreen);
  } else if (menu == kFileMenu) {
    reopen = FileMenuCommand(item, selectedLine, screenState);
  } else if (menu == kPrintMenu) {
    PrintMenuCommand(item, selectedLine, screenState);
  } else if (menu == kOptionsMenu) {
    OptionsMenuCommand(item, screenState);
  } else if (menu == kHelpMenu) {
    reopen = HelpMenuCommand(item, screenState);
  }
  // After a confirmed exit or a help topic the flags stay as the command left them.
  if (!reopen) return;
  screenState.Set(ScreenState::RestoreFrame);
  screenState.Set(ScreenState::ReopenList);
}

// Returns false only when the user has confirmed the exit; ShutDown has run by then, and
// DispatchMenu leaves at once.
bool Program::FileMenuCommand(int item, const std::string& selectedLine, ScreenState& screenState) {
  switch (item) {
    case kItemViewFile:
      if (commands_.FileViewer) ViewFile(selectedLine);
      AfterFileCommand(screenState);
      break;
    case kItemAnalyzeFile:
      if (commands_.PrintCommand) commands_.PrintCommand(AnalyzeOnly, selectedLine);
      AfterFileCommand(screenState);
      break;
    case kItemListArguments:
      ListArgsWindow(windows_, menus_, settings_.ListArgs, commands_.ContextHelpKeys);
      AfterFileCommand(screenState);
      break;
    case kItemDosShell:
      DosShell(con_, screenState, commands_.RunInterpreter);
      break;
    case kItemAbout:
      ShowAbout(con_, clock_, start_.MouseButtons, start_.TitleScreenCopy);
      screenState.Set(ScreenState::RestoreFrame);
      screenState.Set(ScreenState::ListOnScreen);
      // Showing this window changes no files, so the list in memory is opened again without
      // another reading of the disk.
      screenState.Clear(ScreenState::ReadDirectory);
      break;
    case kItemExit:
      if (Exit()) return false;
      break;
    default:
      screenState.Clear(ScreenState::ListOnScreen);
      break;
  }
  return true;
}

void Program::PrintMenuCommand(int item, const std::string& selectedLine, ScreenState& screenState) {
  // Indexed by the item number, with a filler at 0. The assertion ties two items to their modes,
  // so a renumbering that breaks either pair stops the build.
  static constexpr int kModes[] = {0,           AnalyzeOnly,  PrintToPrinter, PrintToFiles, PrintFromFiles,
                                   PrintManual, ReprintSheets};
  static_assert(kModes[kItemPrintToPrinter] == PrintToPrinter && kModes[kItemPrintReprint] == ReprintSheets);
  // This check also guards the table index below.
  if (item < kItemPrintAnalyze || item > kItemPrintReprint) {
    screenState.Clear(ScreenState::ListOnScreen);
    return;
  }
  if (commands_.PrintCommand) commands_.PrintCommand(kModes[item], selectedLine);
  AfterFileCommand(screenState);
}

void Program::OptionsMenuCommand(int item, ScreenState& screenState) {
  // Points at the command's function object. A null pointer means an unknown item, while an empty
  // function only skips the call and the frame is still restored.
  const std::function<void()>* window = item == kItemPageLayout     ? &commands_.SetPageLayout
                                        : item == kItemRemoveCodes  ? &commands_.RemoveCodesWindow
                                        : item == kItemPrinterSetup ? &commands_.PrinterSetup
                                                                    : nullptr;
  if (window == nullptr) {
    screenState.Clear(ScreenState::ListOnScreen);
    return;
  }
  if (*window) (*window)();
  screenState.Set(ScreenState::RestoreFrame);
  // A drive that was not ready may be by now.
  if (list_.DriveError == kIoDiskNotReady || list_.DriveError == 1) screenState.Set(ScreenState::ReadDirectory);
}

bool Program::HelpMenuCommand(int item, ScreenState& screenState) {
  const bool topic = item >= kItemHowTo && item <= kItemUsingHelp;
  // 1, -1 and 0 are the values ListKey passes for F1, Shift+F1 and "?".
  if (topic && commands_.ShowHelp) commands_.ShowHelp(item == kItemHowTo ? 1 : item == kItemReference ? -1 : 0);
  screenState.Clear(ScreenState::ListOnScreen);
  return !topic;
}

}  // namespace tvx
