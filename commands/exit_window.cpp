/*
 * Asks whether to leave the program, and lends the screen to a command interpreter. Neither
 * function redraws the main screen in full: each sets flags in the ScreenState it is given, which
 * tell the caller what to read or restore. A confirmed exit sets no flag.
 */
#include "commands/exit_window.h"

#include <string>

#include "host/file_services.h"
#include "ui/help_contexts.h"

namespace tvx {

bool ExitWindow(ListWindow& windows, int driveError, ScreenState& screenState) {
  Colours& colours = windows.Scheme();
  Console& con = windows.Con();
  colours.Palette[2] = colours.Palette[3] = colours.ChooseAttr(12, 15);
  colours.Palette[8] = colours.ChooseAttr(156, 143);
  if (colours.ColourScreen == 0) colours.Palette[5] = 112;
  WaitMouseRelease(con);
  ItemList lines = {"", std::string("Select \"OK\" to Exit Tarvenix.") + ChoiceMark,
                    std::string("Select \"Cancel\" to Return to Tarvenix.") + ChoiceMark, "\xCD", ""};
  const int answer = windows.MessageBox(10, 13, lines, " Exit... ", Repeating(MessageButtons::OkCancel), kHelpExit);
  // Closed before the answer is looked at, so the window is gone on both paths.
  windows.CloseCurrent();
  if (answer == kAnswerOk) return true;
  if (driveError == kIoDiskNotReady) screenState.Set(ScreenState::ReadDirectory);
  screenState.Set(ScreenState::RestoreFrame);
  return false;
}

void DosShell(Console& con, ScreenState& screenState,
              const std::function<void(const std::string& banner)>& runInterpreter) {
  con.MouseHide();
  SaveBuffer saved;
  con.SaveRect(1, 1, 25, 80, saved);
  con.ClearRect(1, 1, 25, 80, 7);
  con.PrintAt(kShellBanner, 1, 1, 15);
  con.Locate(2, 1);
  con.ShowCursor(true);
  // Sends the cleared screen, banner and cursor out before the interpreter takes the terminal
  // over.
  con.Flush();
  runInterpreter(kShellBanner);
  con.RestoreRect(1, 1, 25, 80, saved);
  con.ShowCursor(false);
  con.MouseShow();
  screenState.Set(ScreenState::ReadDirectory);
  screenState.Set(ScreenState::RestoreFrame);
  screenState.Set(ScreenState::ListOnScreen);
}

}  // namespace tvx
