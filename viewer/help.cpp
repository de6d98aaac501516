/*
 * Turns a help key or a choice from the help-only menu bar into a view of the manual, or into an
 * error box when the manual is missing or refused. ContextHelpKeys gets the key and context of
 * each input pass; its keys and its menu both end in ShowHelp, which looks up the line for the
 * topic and runs the file viewer. The first call must pass init -1, since that fills the menu
 * table which later passes read. ConnectHelp leads message boxes into the same path.
 */
#include "viewer/help.h"

#include <vector>

#include "program/menu_table.h"
#include "viewer/file_viewer.h"
#include "viewer/help_index.h"
#include "viewer/viewer_text.h"

namespace tvx {

namespace {
// The frame adds a cell on every side, so the window covers rows 6 to 22 and columns 8 to 73,
// clear of the menu bar and of row 25.
constexpr int kHelpTop = 6, kHelpLeft = 8, kHelpWidth = 64, kHelpRows = 15;
// A window's context number, whichever of its topics it hands in.
int HowTo(int topic) { return topic < 0 ? -topic : topic; }
}  // namespace

// All the arguments are kept as references and must outlive this object.
HelpSystem::HelpSystem(Console& con, FileServices& files, Colours& colours, ListWindow& windows, Menus& menuBar,
                       const ProgramLocations& locations)
    : con_(con), files_(files), colours_(colours), windows_(windows), menuBar_(menuBar), locations_(locations) {}

bool HelpSystem::ManualExists() { return files_.FileExists(ManualPath(locations_.Manual)) != 0; }

// Row 25 is saved before the viewer's key help overwrites it, and is put back last on every path,
// after the mouse button is up.
void HelpSystem::ShowHelp(int topic) {
  con_.ShowCursor(false);
  SaveBuffer statusRow;
  con_.SaveRect(25, 1, 25, Display::Cols, statusRow);
  if (ManualExists()) {
    Flag(1, true);
    Flag(2, true);
    Flag(4, true);
    windows_.StatusLine(ViewerKeyHelp());
    // No line in the topic table is 0, so the viewer is always started in help mode here, never as
    // for a plain file.
    const int line = HelpTopicLine(topic);
    con_.MouseHide();
    con_.Locate(kHelpTop, kHelpLeft);
    ViewerServices services{con_, files_, locations_.HelpIndex};
    int mode = 0;
    FileViewer(services, ManualPath(locations_.Manual), kHelpWidth, kHelpRows, colours_.ChooseAttr(32, 7), 1, mode,
               line);
    con_.MouseShow();
    if (mode == kViewerRefused) {
      // The viewer put back what it covered: without a word help would
      // seem not to answer at all.
      con_.Chime(6);
      HelpErrorBox("     The file TARVENIX.DOC is not a text file.");
    }
  } else {
    con_.Chime(6);
    HelpErrorBox("         The file TARVENIX.DOC was not found.");
  }
  // The viewer and the error box can both be closed by a mouse button; waiting for its release
  // keeps the same press from reaching the window beneath.
  WaitMouseRelease(con_);
  Flag(3, false);
  con_.RestoreRect(25, 1, 25, Display::Cols, statusRow);
}

// The number of lines n sets the height: 6 for a floppy drive, 7 otherwise. With 7 the frame takes
// rows 10 to 18, the text rows 11 to 17, and the shadow row 19 and columns 68 and 69, all inside
// the saved rectangle.
void HelpSystem::HelpErrorBox(const std::string& what) {
  std::vector<std::string> lines = {what, std::string(52, '\xC4')};
  const std::string& directory = locations_.Manual;
  const std::string drive = UpperAscii(directory.substr(0, 2));
  if (drive == "A:" || drive == "B:") {
    lines.push_back("You will need to place the Program disk in drive " + drive);
    lines.push_back("in order for the Help function to work.");
  } else {
    // A DOS directory upper-cased, its last 30 characters; a host directory
    // as the user finds it on Linux, as much as the line holds. A drive's
    // root ("E:") names no directory the user could find: its host
    // directory stands instead.
    std::string where = directory;
    if (where.size() == 2 && where[1] == ':') {
      const std::string host = files_.HostPath(where + "\\");
      if (!host.empty()) where = host;
    }
    const bool hostPath = !where.empty() && where[0] == '/';
    std::string dir = hostPath ? files_.ShownPath(where, 52) : UpperAscii(where);
    // The end of a long path is kept, as it names the directory itself. The cut can leave blanks
    // in front, which would spoil the centring; a name of blanks only becomes empty.
    if (!hostPath && dir.size() > 30) dir = dir.substr(dir.size() - 30);
    dir.erase(0, std::min(dir.find_first_not_of(' '), dir.size()));
    lines.push_back("     You will need to restore that file to the");
    // Centred in the 52 columns of text: a name of 30 characters gets 11 blanks before it.
    lines.push_back(std::string((52 - dir.size()) / 2, ' ') + dir);
    lines.push_back("subdirectory in order for the Help function to work.");
  }
  lines.push_back("");
  lines.push_back("                   OK [Enter Key]");
  const int n = static_cast<int>(lines.size());

  SaveBuffer saved;
  con_.SaveRect(10, 12, n + 12, 69, saved);
  con_.FillRect(10, 12, n + 11, 67, colours_.ChooseAttr(12, 15), ' ');
  con_.DrawBox(10, 12, n + 11, 67, 2, kKeepAttr);
  con_.PaintRect(n + 10, 13, n + 10, 66, colours_.ChooseAttr(71, 112));
  con_.PaintRect(n + 12, 14, n + 12, 69, 8);
  con_.PaintRect(11, 68, n + 11, 69, 8);
  for (int i = 1; i <= n; ++i) con_.PrintAt(lines[static_cast<size_t>(i - 1)], 10 + i, 14, kKeepAttr);
  // Drawn over the empty line before last, so the "" pushed above must stay in that place.
  con_.PrintAt("\xCC" + std::string(54, '\xCD') + "\xB9", 10 + n - 1, 12, kKeepAttr);
  con_.PrintAt(" Help Error ", 10, 34, colours_.Palette[8]);

  for (;;) {
    if (!con_.InKey().empty()) break;
    int x = 0, y = 0, buttons = 0;
    con_.MouseState(x, y, buttons);
    if (buttons & 2) break;
    if (windows_.MouseClickIn(n + 10, 13, n + 10, 66)) break;
  }
  con_.RestoreRect(10, 12, n + 12, 69, saved);
}

// With a helpTopic of 14 or -14 alike, F1 asks for topic 14 and Shift+F1 for -14.
void HelpSystem::ContextHelpKeys(int helpTopic, int& init, std::string& key) {
  if (init == -1) {
    key.clear();
    LoadHelpOnlyMenus(menus_);
    // Without the manual the three help items are disabled, but the keys still reach ShowHelp,
    // which then says what is wrong.
    if (!ManualExists())
      for (int item : {kItemHowTo, kItemReference, kItemUsingHelp}) SetItemDisabled(menus_.Flags(kHelpMenu, item), -1);
    menuBar_.DrawMenuBar(menus_.MenuText, menus_.MenuFlags);
    init = 0;
    return;
  }
  switch (KeyCode(key)) {
    case kHelpKeyHowTo:
      ShowHelp(HowTo(helpTopic));
      return;
    case kHelpKeyReference:
      ShowHelp(-HowTo(helpTopic));
      return;
    case kHelpKeyUsing:
      ShowHelp(0);
      return;
    default:
      break;
  }
  int x = 0, y = 0, buttons = 0;
  con_.MouseState(x, y, buttons);
  const bool onBar = buttons != 0 && MouseCell(y) == 1;
  // Without a press on row 1, Alt or keyboard mode the pass ends here with key untouched, for the
  // window to use.
  if (!onBar && !con_.AltDown() && !menuBar_.KeyboardMode()) return;
  int menu = -1;
  // Stays in the bar until a menu is picked, Esc is pressed or the bar is no longer active,
  // fetching a fresh key each round.
  for (;;) {
    menu = menuBar_.MenuBarKey(key, menus_.MenuText, menus_.MenuFlags);
    if (menu >= 0 || KeyCode(key) == kKeyEsc || !menuBar_.BarActive()) break;
    key = con_.InKey();
  }
  if (menu < 0) return;
  int item = 0, mode = MenuModal;
  std::string chosen;
  menuBar_.PullDownMenu(menus_.MenuText, menus_.MenuFlags, menu, item, chosen, mode);
  // Emptied so that the window does not act on a key already spent in the menu.
  key.clear();
  if (KeyCode(chosen) != kKeyEnter || menu != kHelpMenu) return;
  if (item == kItemHowTo) {
    ShowHelp(HowTo(helpTopic));
  } else if (item == kItemReference) {
    ShowHelp(-HowTo(helpTopic));
  } else if (item == kItemUsingHelp) {
    ShowHelp(0);
  }
}

void ConnectHelp(ListWindow& windows, HelpSystem& help) {
  // init starts at 0 on every call, so the bar is neither rebuilt nor redrawn for a box. The
  // lambda holds help by reference: help must live as long as this hook can be called.
  windows.ContextHelp = [&help](int helpTopic, std::string& key) {
    int init = 0;
    help.ContextHelpKeys(helpTopic, init, key);
  };
}

}  // namespace tvx
