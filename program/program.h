#pragma once
// The program itself: start-up, the main screen with its file list and menu
// bar, the main loop that dispatches the menu commands, and shut-down.
//
// `Program` owns the state of a run (what start-up found and will put back,
// the main screen's copies, the redraw flags, the list lines, the menu table
// and the clock) and works on the services it is given by reference.
#include <functional>
#include <string>

#include "commands/title_screen.h"
#include "dirlist/dir_scanner.h"
#include "dirlist/list_args_window.h"
#include "dirlist/patience_box.h"
#include "host/file_services.h"
#include "program/menu_table.h"
#include "program/screen_state.h"
#include "program/start_flags.h"
#include "settings/print_mode.h"
#include "ui/clock.h"
#include "ui/colours.h"
#include "ui/console.h"
#include "ui/listbox.h"
#include "ui/menu.h"

namespace tvx {

// The commands that live in other parts of the program. A menu item whose
// command is not set stays disabled.
struct ProgramCommands {
  // Shows a text file, with its key help on row 25; false when it cannot be shown.
  std::function<bool(const std::string& fileName)> FileViewer;
  std::function<void(int printMode, const std::string& listLine)> PrintCommand;
  std::function<void()> SetPageLayout;
  std::function<void()> RemoveCodesWindow;
  std::function<void()> PrinterSetup;
  std::function<void(int helpTopic)> ShowHelp;
  HelpKeysHook ContextHelpKeys;
  // Hands the terminal to the command interpreter, showing the banner, and
  // takes it back when the interpreter ends.
  std::function<void(const std::string& banner)> RunInterpreter;
};

// What start-up found, for shut-down to put back, and the screens it kept.
struct StartState {
  int StartRow = 1, StartColumn = 1;
  SaveBuffer StartScreen;
  char StartDrive = 'C';
  std::string StartDirectory;
  int MouseButtons = 0;
  int DisplayKind = 0;
  SaveBuffer TitleScreenCopy;
  SaveBuffer MainFrameCopy;
};

// Geometry of the directory list window.
inline constexpr int kListTop = 7, kListLeft = 3, kListWidth = 54, kListLowestRow = 22;

class Program {
 public:
  Program(Console& con, FileServices& files, Colours& colours, ListWindow& windows, Menus& menus, Settings& settings,
          const StartFlags& flags, ProgramCommands commands);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Brings the program up to the main screen with the program's files where
  // the file services found them (FileServices::ProgramFiles).
  void StartUp(const ProgramLocations& locations);
  // The same with every file beside the program at its DOS path.
  void StartUp(const std::string& programPath);
  // Runs the main screen until the user leaves through the Exit window;
  // shut-down has then been done.
  void MainLoop();
  // Saves the settings (a parameter file that cannot be written is reported
  // in a message box) and puts back what start-up found.
  void ShutDown();

  // Runs the opened menu and carries out the chosen item.
  void DispatchMenu(std::string& key, int& menu, const std::string& selectedLine, ScreenState& screenState);

  // Lets a command that covered the main screen say what to rebuild.
  void SetScreenFlag(int flag, bool on) { on ? state_.Set(flag) : state_.Clear(flag); }

  const StartState& Start() const { return start_; }
  const ScreenState& State() const { return state_; }
  const DirectoryList& List() const { return list_; }
  const std::string& DriveList() const { return driveList_; }
  const MenuTable& Menu() const { return menu_; }
  int Selected() const { return selected_; }
  bool Finished() const { return finished_; }

  static std::string Banner();
  static const char* HintText();

 private:
  void DrawMainFrame();
  void DrawSeparator(int row);
  // The parameter file was damaged and repaired while it was read: says so once.
  void ReportRepairedSettings();
  void OuterPassStart();
  // One inner pass; true when the inner loop is to be left. Its steps below
  // return true when they ended the pass that way.
  bool InnerPass();
  // The pointer and the Alt and Ctrl keys as one pass sees them: read once,
  // after the list's pass, so every later step judges the same moment.
  struct PassInput {
    int mouseRow = 0;
    int buttons = 0;
    bool alt = false;
    bool ctrl = false;
  };
  PassInput ReadPassInput();
  void ShowHintWhenDue();
  void ListPass();
  bool MenuBarClicked(const PassInput& input);
  bool MenuBarKeys();  // the bar's keyboard mode: true when a menu was chosen
  bool DriveChosen(const PassInput& input);
  bool ListKey();
  bool PrintManualOnce();  // /M
  void UpdatePathAndItems();
  void SetMenuItemsForProgramFiles();
  void SetOptionTexts();
  bool EnterSelected();
  void ViewFile(const std::string& selectedLine);
  // The chosen item of each menu; false when the main screen is not to be
  // reopened (the user left, or help drew its own screen).
  bool FileMenuCommand(int item, const std::string& selectedLine, ScreenState& screenState);
  void PrintMenuCommand(int item, const std::string& selectedLine, ScreenState& screenState);
  void OptionsMenuCommand(int item, ScreenState& screenState);
  bool HelpMenuCommand(int item, ScreenState& screenState);
  bool Exit();  // true when the user left
  bool ProgramFileExists(const std::string& directory, const std::string& name);
  bool IsDirectoryEntry(int entry) const;
  void GoToStartDocument();
  void HighlightStartDocument();
  void Disable(int menu, int item, bool disabled);
  char CurrentDriveLetter();

  Console& con_;
  FileServices& files_;
  Colours& colours_;
  ListWindow& windows_;
  Menus& menus_;
  Settings& settings_;
  StartFlags flags_;
  ProgramCommands commands_;

  StartState start_;
  Clock clock_;
  PatienceBox patience_;
  ScreenState state_;
  DirectoryList list_;
  std::string driveList_;
  MenuTable menu_;
  int selected_ = 1;
  int lastSelected_ = -1;
  int listMode_ = ListOpen;
  int maxRow_ = kListLowestRow;
  int menuChoice_ = -1;
  std::string key_;
  bool hintPending_ = false;
  double lastHintTime_ = 0;
  bool manualChecked_ = false;
  bool skipDispatch_ = false;
  bool finished_ = false;
  std::string startName_;  // the named document's entry, until it is highlighted
};

}  // namespace tvx
