#pragma once
// The Exit window and the DOS shell of the File menu.
#include <functional>

#include "program/screen_state.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/listbox.h"

namespace tvx {

// Asks whether to leave the program. Returns true for OK: the caller then
// shuts the program down. On CANCEL the main screen is to be restored (and,
// when the list shows the drive-not-ready message, the drive tried again).
bool ExitWindow(ListWindow& windows, int driveError, ScreenState& screenState);

// Hands the terminal to the user's command interpreter. runInterpreter gives
// the terminal away, runs the interpreter with the banner line and takes the
// terminal back; it returns when the interpreter has ended.
inline constexpr const char* kShellBanner = "Type EXIT to return to Tarvenix";
void DosShell(Console& con, ScreenState& screenState,
              const std::function<void(const std::string& banner)>& runInterpreter);

}  // namespace tvx
