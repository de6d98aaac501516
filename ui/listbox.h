#pragma once
// The list window every screen of the program is built from, and the
// message boxes on top of it.
//
// `ListWindow` owns the state of the one current window (geometry, scrolling,
// highlight, the saved screen area under it and the mouse state that carries
// over from pass to pass). The program creates one `ListWindow` beside its
// `Console` and `Colours` and passes it by reference to every screen.
//
// Help hook: `MessageBox` hands its help topic and the key of every pass to
// the help system, which lives in a later layer (it needs the menus, which
// need this file). The program breaks that cycle by setting `ContextHelp` to
// a callable that runs `ContextHelpKeys(topic, init, key)` with init 0; while
// it is unset, help keys in message boxes are simply not answered.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/colours.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/message_kind.h"

namespace tvx {

// Item and line arrays are 1-based: element 0 is unused, items 1..n follow.
using ItemList = std::vector<std::string>;

// Last character of an item that shows as a blank and never takes the
// highlight (message lines end with it).
inline constexpr char ChoiceMark = '\xFF';

// `ListBox` modes (the mode is an int in and out of `ListBox`).
enum ListMode : int {
  ListModal = 0,    // open, run until a choice, close
  ListOpen = 1,     // open, one pass -> ListPoll / ListChosen
  ListRefresh = 2,  // redraw items from the array, one pass
  ListPoll = 3,     // one pass on the current window
  ListChosen = 4,   // returned after Enter/Esc/Space/double-click
  ListClose = 5,    // restore the screen under the window
};

// The help system's ContextHelpKeys(helpTopic, init, key) as a window that
// shows a help-only menu bar calls it after every pass: with init -1 it
// draws the bar and sets init to 0. The help system lives in a later layer,
// so the program hands it in; unset, help keys are not answered. The
// window's topic is its own: help never changes it.
using HelpKeysHook = std::function<void(int helpTopic, int& init, std::string& key)>;

class ListWindow {
 public:
  ListWindow(Console& con, Colours& colours);

  // See the modes above. items: 1-based; "-" items are rewritten into a run
  // of "─" as wide as the window. sel: in/out highlighted item. maxRow:
  // in/out row limit of the bottom frame line (0 = screen rows - 1). key:
  // out, the key string that ended the pass ("" when nothing happened,
  // "\xFF" for a double-click). split: 0, or the column where the value part
  // of two-colour items starts.
  void ListBox(ItemList& items, int& sel, const int& width, int& maxRow, std::string& key, int& mode,
               std::array<int, 10>& palette, const int& split);

  // A centred (col -1) box of message lines 1..n-2 (each ending with the
  // ChoiceMark, or "-" for a divider); lines n-1 and n are filled in here.
  // Returns 13 (OK/YES/Enter) or 27 (CANCEL/NO/Esc). lines is erased on
  // return; the box stays on the screen (ListClose removes it).
  int MessageBox(const int& row, const int& col, ItemList& lines, const std::string& title, MessageKind kind,
                 const int& helpTopic);

  // Asks whether the changes of a settings window are to be thrown away:
  // answer 13 = YES (cancel all changes), 27 = NO. The box is removed.
  void ConfirmCancel(const int& row, const int& col, const std::string& windowName, int& answer);

  // A centred MessageBox of the given lines (without their ChoiceMark; "-"
  // for a divider) at the row; returns 13 or 27. The box is removed unless
  // keepOpen.
  int ShowMessage(int row, const std::string& title, const std::vector<std::string>& lines, MessageKind kind,
                  int helpTopic, bool keepOpen = false);
  // Restores the screen under the current window (ListClose).
  void CloseCurrent();

  // Row 25 text, cut or padded to 80 characters, attributes kept.
  void StatusLine(const std::string& text);

  // -1 when exactly the left button is down inside the rectangle, else 0.
  int MouseClickIn(const int& top, const int& left, const int& bottom, const int& right);

  // The help hook (see the top of this file): topic, key of the pass.
  std::function<void(int helpTopic, std::string& key)> ContextHelp;

  Console& Con() { return con_; }
  Colours& Scheme() { return colours_; }

 private:
  struct Geometry {
    int row = 0, col = 0;  // cursor at opening: top frame row, left frame column
    int width = 0;
    int count = 0;
    int top = 0, bottom = 0, left = 0, right = 0, visible = 0;
    int split = 0;
    bool scrolls = false;
    int frameInverse = 0;
  };
  struct MouseTrack {
    bool captured = false;
    bool clickPending = false;
    bool scrollBarActive = false;
    bool thumbDrag = false;
    double lastClickTime = -10.0;
    int lastClickItem = 0;
    double lastRepeatTime = -10.0;
    int lastRow = 0, lastCol = 0;
  };

  void Open(ItemList& items, int& sel, int width, int& maxRow, const std::array<int, 10>& palette, int split);
  void Close();
  void Highlight(const ItemList& items, int sel, const std::array<int, 10>& palette);
  // Scrolls so that sel is visible, rewriting the rows when the offset
  // changed (or always with force), then moves the highlight.
  void Redraw(const ItemList& items, int& sel, const std::array<int, 10>& palette, bool force = false);
  void DrawItem(const std::string& item, int row, const std::array<int, 10>& palette, bool pad);
  // One input pass; true when it ended the user's action.
  bool Pass(ItemList& items, int& sel, std::string& key, const std::array<int, 10>& palette);
  // The mouse's part of a pass, in steps; a step's key (Esc, arrows, pages,
  // the double-click key) becomes the pass's key.
  struct MouseSample {
    int status = 0, presses = 0;
    int releases = 0;  // left-button clicks that ended since the last pass
    int row = 0, col = 0;
    bool fresh = false;      // pressed since the last pass
    bool scrollCol = false;  // on the scroll bar's column
    bool held = false;
    double now = 0;
  };
  void MousePass(ItemList& items, int& sel, std::string& key, const std::array<int, 10>& palette);
  MouseSample ReadMouse();
  void CaptureOnPress(const MouseSample& m);
  void ClickStarts(const MouseSample& m);
  bool RepeatDue(const MouseSample& m);
  std::string ScrollBarMouse(const ItemList& items, int& sel, const std::array<int, 10>& palette, const MouseSample& m);
  std::string PointerMouse(const ItemList& items, int& sel, const std::array<int, 10>& palette, const MouseSample& m);
  std::string ClickEnds(const ItemList& items, int& sel, const MouseSample& m);
  bool KeyPass(ItemList& items, int& sel, std::string& key, const std::array<int, 10>& palette);
  void LetterKey(ItemList& items, int& sel, char letter, const std::array<int, 10>& palette);
  void PageKey(ItemList& items, int& sel, int scan, const std::array<int, 10>& palette);
  void StepKey(ItemList& items, int& sel, int scan, const std::array<int, 10>& palette);

  Console& con_;
  Colours& colours_;
  Geometry g_;
  bool open_ = false;
  int offset_ = 0;
  int highlightRow_ = 0;
  int thumbRow_ = 0;
  int rowHeight_ = 8;
  MouseTrack mouse_;
  SaveBuffer saved_;
};

// True when an item may carry the highlight (not a rule, not a message line).
bool Selectable(const std::string& item);

}  // namespace tvx
