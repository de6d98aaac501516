#pragma once
// Context help: the manual TARVENIX.DOC shown in the file viewer at the
// section of the current screen, the Help menu of the help-only menu bar
// that settings windows show, and the " Help Error " box when the manual is
// missing or cannot be shown.
#include <functional>
#include <string>

#include "host/file_services.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/listbox.h"
#include "ui/menu.h"

namespace tvx {

// The help keys as key codes.
inline constexpr int kHelpKeyHowTo = -kScanF1;
inline constexpr int kHelpKeyReference = -kScanShiftF1;
inline constexpr int kHelpKeyUsing = 63;  // "?"

class HelpSystem {
 public:
  // locations (where the manual and the help index are) is read at each
  // use: start-up may set it after this object is made.
  HelpSystem(Console& con, FileServices& files, Colours& colours, ListWindow& windows, Menus& menuBar,
             const ProgramLocations& locations);

  // Shows the manual at the topic's line (c How to, -c Reference, 0 Using
  // Help), or the " Help Error " box.
  void ShowHelp(int topic);

  // Called by a window after every input pass with its help context and
  // the pass's key. init -1 (first call): builds and draws the help-only
  // menu bar (its own table; the main screen reloads its table on every
  // pass), empties key and sets init 0. Then F1 (the context's own
  // section), Shift+F1 (its reference section), "?" (help on help) and the
  // bar's Help menu show help; the window's topic is never changed, so F1
  // after Shift+F1 or "?" is again the window's own section.
  void ContextHelpKeys(int helpTopic, int& init, std::string& key);

  // Tells the main screen what to rebuild after help covered it (flags 1,
  // 2 and 4 set when the manual was shown; flag 3 cleared at the end).
  // Unset: nothing is told.
  std::function<void(int flag, bool on)> SetScreenFlag;

 private:
  bool ManualExists();
  // what: the first line, what is wrong with the manual.
  void HelpErrorBox(const std::string& what);
  void Flag(int flag, bool on) {
    if (SetScreenFlag) SetScreenFlag(flag, on);
  }

  Console& con_;
  FileServices& files_;
  Colours& colours_;
  ListWindow& windows_;
  Menus& menuBar_;
  MenuTable menus_;  // the help-only bar
  const ProgramLocations& locations_;
};

// Lets every MessageBox answer the help keys through this help system.
void ConnectHelp(ListWindow& windows, HelpSystem& help);

}  // namespace tvx
