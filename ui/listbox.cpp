#include "ui/listbox.h"

#include <algorithm>
#include <cstdlib>

namespace tvx {
namespace {

constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
constexpr char kThumb = 8;
constexpr unsigned char kShade = 178;
constexpr unsigned char kRule = 196;
constexpr unsigned char kDoubleRule = 205;
constexpr unsigned char kColumnRule = 179;
constexpr int kShadowAttr = 8;

// Auto-repeat of held mouse buttons: the first step at once, the next after
// a quarter second, then one every twentieth.
constexpr double kRepeatStep = 0.05;
constexpr double kRepeatDelay = 0.2;
constexpr double kDoubleClickTime = 0.5;

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
const std::string kUp = ExtendedKey(kScanUp);
const std::string kDown = ExtendedKey(kScanDown);
const std::string kPgUp = ExtendedKey(kScanPgUp);
const std::string kPgDn = ExtendedKey(kScanPgDn);

unsigned char First(const std::string& s) { return s.empty() ? 0 : static_cast<unsigned char>(s.front()); }
unsigned char Last(const std::string& s) { return s.empty() ? 0 : static_cast<unsigned char>(s.back()); }

bool EndsWithMark(const std::string& s) { return Last(s) == static_cast<unsigned char>(ChoiceMark); }

// Items drawn in two colours in a split window: everything but rules and
// message lines.
bool TwoColour(const std::string& item) {
  unsigned char f = First(item);
  if (f == '=' || f == kDoubleRule || f == '-' || f == kRule || f == 255) return false;
  return !EndsWithMark(item);
}

int CountItems(const ItemList& items) {
  for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i)
    if (!items[static_cast<size_t>(i)].empty()) return i;
  return 0;
}

// Items past the end of the caller's array (it may shrink before a refresh)
// read as empty.
const std::string& ItemAt(const ItemList& items, int i) {
  static const std::string kNone;
  return i >= 1 && static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)] : kNone;
}

void SeparatorsToRules(ItemList& items, int width) {
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i] == "-") items[i] = std::string(static_cast<size_t>(std::max(0, width)), static_cast<char>(kRule));
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// A window's button line ("OK [ENTER key]", "CANCEL [ESC key]" ...): one
// click presses it, where a list entry takes a double-click.
bool IsButtonLine(const std::string& item) {
  std::string upper;
  for (char c : item) upper += Upper(c);
  return upper.find("[ENTER KEY]") != std::string::npos || upper.find("[ESC KEY]") != std::string::npos;
}

}  // namespace

bool Selectable(const std::string& item) {
  unsigned char f = First(item);
  return !(f == kRule || f == kDoubleRule || EndsWithMark(item));
}

ListWindow::ListWindow(Console& con, Colours& colours) : con_(con), colours_(colours) {}

void ListWindow::ListBox(ItemList& items, int& sel, const int& width, int& maxRow, std::string& key, int& mode,
                         std::array<int, 10>& palette, const int& split) {
  key.clear();
  if (mode == ListClose) {
    Close();
    mode = ListClose;
    return;
  }
  if (mode == ListModal || mode == ListOpen || mode == ListChosen) {
    Open(items, sel, width, maxRow, palette, split);
  } else if (mode == ListRefresh) {
    if (!open_) return;
    SeparatorsToRules(items, g_.width);
    sel = std::clamp(sel, 1, std::max(1, g_.count));
    Redraw(items, sel, palette, true);
  } else if (!open_) {
    return;
  }
  if (mode == ListModal) {
    while (!Pass(items, sel, key, palette)) {
    }
    Close();
    mode = ListModal;
    return;
  }
  mode = Pass(items, sel, key, palette) ? ListChosen : ListPoll;
}

void ListWindow::Open(ItemList& items, int& sel, int width, int& maxRow, const std::array<int, 10>& palette,
                      int split) {
  saved_.clear();
  width = std::max(0, width);
  int videoMode, page, bytes, rows, cols;
  con_.VideoInfo(videoMode, page, bytes, rows, cols);
  con_.MouseLimits(1, 1, rows, Display::Cols);
  rowHeight_ = 8;

  int limit = maxRow;
  if (limit <= 0 || limit > rows - 1) limit = rows - 1;
  maxRow = limit;

  Geometry g;
  g.width = width;
  g.split = split;
  g.frameInverse = palette[2] / 16 + 16 * (palette[2] % 8);
  // Every separator becomes a rule as wide as the window, so rows that come
  // into view later show the same line.
  g.count = CountItems(items);
  SeparatorsToRules(items, width);
  g.row = con_.Cursor().row;
  g.col = con_.Cursor().col;
  g.top = g.row + 1;
  g.left = g.col;
  g.right = g.col + width + 3;
  g.bottom = g.top + g.count - 1;
  if (g.bottom >= limit) {
    g.scrolls = true;
    g.bottom = limit - 1;
  }
  g.visible = g.bottom - g.top + 1;
  g_ = g;
  open_ = true;

  con_.SaveRect(g_.row, g_.left, g_.bottom + 2, g_.right + 2, saved_);
  offset_ = 0;
  if (sel <= 0 || sel > g_.count) sel = 1;
  if (sel > g_.visible) offset_ = sel - g_.visible;

  con_.MouseHide();
  const int frame = palette[2];
  std::string rule(static_cast<size_t>(width + 2), static_cast<char>(kDoubleRule));
  con_.PrintAt("\xC9" + rule + "\xBB", g_.row, g_.left, frame);
  for (int r = 0; r < g_.visible; ++r) {
    int row = g_.top + r;
    DrawItem(ItemAt(items, offset_ + r + 1), row, palette, true);
    if (!g_.scrolls) {
      con_.PrintAt("\xBA", row, g_.right, frame);
    } else {
      char c = r == 0 ? kUpArrow : row == g_.bottom ? kDownArrow : static_cast<char>(kShade);
      con_.PrintAt(std::string(1, c), row, g_.right, g_.frameInverse);
    }
  }
  con_.PrintAt("\xC8" + rule + "\xBC", g_.bottom + 1, g_.left, frame);
  con_.PaintRect(g_.top, g_.right + 1, g_.bottom + 1, g_.right + 2, kShadowAttr);
  con_.PaintRect(g_.bottom + 2, g_.left + 2, g_.bottom + 2, g_.right + 2, kShadowAttr);
  con_.MouseShow();
  con_.ShowCursor(false);

  highlightRow_ = 0;
  thumbRow_ = 0;
  Highlight(items, sel, palette);
}

void ListWindow::Close() {
  if (!open_) return;
  con_.RestoreRect(g_.row, g_.left, g_.bottom + 2, g_.right + 2, saved_);
  saved_.clear();
  open_ = false;
  con_.MouseLimits(1, 1, Display::Rows, Display::Cols);
}

// Writes one item row. pad: the opening draw pads to the full width; later
// redraws of split windows write the item as it stands.
void ListWindow::DrawItem(const std::string& item, int row, const std::array<int, 10>& palette, bool pad) {
  std::string text = item;
  if (pad) {
    text.resize(static_cast<size_t>(g_.width) + 1, ' ');
    con_.PrintAt("\xBA ", row, g_.left, palette[2]);
  }
  const int textCol = g_.left + 2;
  if (g_.split <= 0 || !TwoColour(item)) {
    con_.PrintAt(text, row, textCol, palette[3]);
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    int pos = static_cast<int>(i) + 1;
    bool value = pos >= g_.split && static_cast<unsigned char>(text[i]) != kColumnRule;
    con_.PrintAt(std::string(1, text[i]), row, textCol + static_cast<int>(i), value ? palette[7] : palette[3]);
  }
}

void ListWindow::Highlight(const ItemList& items, int sel, const std::array<int, 10>& palette) {
  const int interiorLeft = g_.left + 1;
  const int interiorRight = g_.left + g_.width + 2;
  int newRow = sel + g_.top - offset_ - 1;
  if (highlightRow_ != 0 && highlightRow_ != newRow) {
    int index = highlightRow_ - g_.top + offset_ + 1;
    if (index >= 1 && index < static_cast<int>(items.size())) {
      con_.PaintRect(highlightRow_, interiorLeft, highlightRow_, interiorRight, palette[3]);
      const std::string& item = ItemAt(items, index);
      if (g_.split > 0 && TwoColour(item)) {
        con_.PaintRect(highlightRow_, g_.left + g_.split + 1, highlightRow_, interiorRight, palette[7]);
        for (int c = g_.left + g_.split + 1; c <= interiorRight; ++c)
          if (con_.Screen().At(highlightRow_, c).ch == kColumnRule)
            con_.PaintRect(highlightRow_, c, highlightRow_, c, palette[3]);
      }
    }
  }
  con_.PaintRect(newRow, interiorLeft, newRow, interiorRight, palette[5]);
  highlightRow_ = newRow;

  if (g_.scrolls && g_.bottom - g_.top >= 2) {
    double fraction = g_.count > 1 ? static_cast<double>(sel) / (g_.count - 1) : 0.0;
    int thumb = g_.top + 1 + static_cast<int>(fraction * (g_.visible - 3));
    thumb = std::clamp(thumb, g_.top + 1, g_.bottom - 1);
    if (thumb != thumbRow_) {
      if (thumbRow_ != 0) con_.PrintAt(std::string(1, static_cast<char>(kShade)), thumbRow_, g_.right, g_.frameInverse);
      con_.PrintAt(std::string(1, kThumb), thumb, g_.right, palette[2]);
      thumbRow_ = thumb;
    }
  }
  con_.Locate(newRow, g_.left + 2);
}

void ListWindow::Redraw(const ItemList& items, int& sel, const std::array<int, 10>& palette, bool force) {
  int before = offset_;
  if (offset_ >= sel) offset_ = sel - 1;
  if (offset_ + g_.visible < sel) offset_ = sel - g_.visible;
  offset_ = std::max(0, offset_);
  if (force || offset_ != before) {
    if (g_.split <= 0) {
      con_.Locate(g_.top, g_.left + 2);
      size_t first = static_cast<size_t>(offset_) + 1;
      size_t available = first < items.size() ? std::min(items.size() - first, static_cast<size_t>(g_.visible)) : 0;
      std::span<const std::string> rows =
          available ? std::span<const std::string>(items).subspan(first, available) : std::span<const std::string>();
      con_.PrintBlock(rows, g_.visible, 1, g_.width, kKeepAttr);
    } else {
      for (int r = 0; r < g_.visible; ++r) DrawItem(ItemAt(items, offset_ + r + 1), g_.top + r, palette, false);
    }
  }
  Highlight(items, sel, palette);
}

bool ListWindow::Pass(ItemList& items, int& sel, std::string& key, const std::array<int, 10>& palette) {
  key = con_.InKey();
  MousePass(items, sel, key, palette);
  return KeyPass(items, sel, key, palette);
}

ListWindow::MouseSample ListWindow::ReadMouse() {
  MouseSample m;
  int x = 0, y = 0;
  con_.MousePresses(1, m.status, m.presses, x, y);
  if (m.presses == 0) con_.MouseState(x, y, m.status);
  m.row = y / rowHeight_ + 1;
  m.col = x / 8 + 1;
  m.fresh = m.presses > 0;
  m.scrollCol = g_.scrolls && m.col == g_.right;
  // A press and its release may arrive in one pass: it counts as held.
  m.held = (m.status & 1) != 0 || m.fresh;
  return m;
}

// A fresh press inside the window captures the mouse to it.
void ListWindow::CaptureOnPress(const MouseSample& m) {
  bool inside = m.row >= g_.row && m.row <= g_.bottom + 1 && ((m.col > g_.left && m.col < g_.right) || m.scrollCol);
  mouse_.captured = inside;
  if (!inside) mouse_.clickPending = false;  // that click ended elsewhere
  if (inside) con_.MouseLimits(g_.row, g_.left + 1, g_.bottom + 1, g_.scrolls ? g_.right : g_.right - 1);
}

// A captured left press starts a click; on the scroll bar a scroll-bar
// action, on the thumb a drag.
void ListWindow::ClickStarts(const MouseSample& m) {
  mouse_.clickPending = true;
  if (m.scrollCol && m.row > g_.top && m.row < g_.bottom) {
    mouse_.scrollBarActive = true;
    if (m.row == thumbRow_) {
      mouse_.thumbDrag = true;
      con_.MouseLimits(g_.top + 1, g_.right, g_.bottom - 1, g_.right);
    }
  }
}

bool ListWindow::RepeatDue(const MouseSample& m) {
  if (SecondsSince(m.now, mouse_.lastRepeatTime) <= kRepeatStep) return false;
  mouse_.lastRepeatTime = m.fresh ? m.now + kRepeatDelay : m.now;
  return true;
}

// Released on the scroll bar: a page towards the pointer; held on the thumb:
// the selection follows it.
std::string ListWindow::ScrollBarMouse(const ItemList& items, int& sel, const std::array<int, 10>& palette,
                                       const MouseSample& m) {
  if ((m.status & 1) == 0) {
    mouse_.scrollBarActive = mouse_.thumbDrag = mouse_.clickPending = false;
    con_.MouseLimits(1, 1, Display::Rows, Display::Cols);
    return m.row > thumbRow_ ? kPgDn : m.row < thumbRow_ ? kPgUp : std::string();
  }
  if (mouse_.thumbDrag && !m.fresh && m.row != mouse_.lastRow && g_.visible > 3) {
    int r = std::clamp(m.row, g_.top + 1, g_.bottom - 1);
    sel = 1 + static_cast<int>(static_cast<double>(r - g_.top - 1) / (g_.visible - 3) * (g_.count - 1));
    sel = std::clamp(sel, 1, g_.count);
    offset_ = std::min(sel - 1, g_.count - g_.visible);
    Redraw(items, sel, palette, true);
  }
  return {};
}

// The arrows of the scroll bar and the rows above and below the window
// repeat while held; over the items the highlight follows the pointer.
std::string ListWindow::PointerMouse(const ItemList& items, int& sel, const std::array<int, 10>& palette,
                                     const MouseSample& m) {
  if (m.held && m.scrollCol && m.row == g_.top) {
    if (!RepeatDue(m)) return {};
    if (sel > offset_ + 1) sel = offset_ + 2;
    return kUp;
  }
  if (m.held && m.scrollCol && m.row == g_.bottom) {
    if (!RepeatDue(m)) return {};
    if (sel < offset_ + g_.visible - 1) sel = offset_ + g_.visible - 1;
    return kDown;
  }
  if (m.status == 1 && g_.scrolls && (m.row < g_.top || m.row > g_.bottom))
    return RepeatDue(m) ? (m.row < g_.top ? kUp : kDown) : std::string();
  if (m.held && (m.row != mouse_.lastRow || m.col != mouse_.lastCol || m.fresh) && m.row >= g_.top &&
      m.row <= g_.bottom) {
    int item = m.row + offset_ - g_.top + 1;
    if (item >= 1 && item <= g_.count && Selectable(ItemAt(items, item))) {
      sel = item;
      Highlight(items, sel, palette);
    }
  }
  return {};
}

// The release that ends a click: a second click on an item soon after the
// first is a double-click (the double-click key, on the item first clicked).
std::string ListWindow::ClickEnds(const ItemList& items, int& sel, const MouseSample& m) {
  if (m.releases <= 0 || !mouse_.clickPending) return {};
  if (m.releases >= 2) {
    // Both clicks of a double-click ended within this one pass.
    mouse_.lastClickTime = m.now;
    mouse_.lastClickItem = sel;
  }
  std::string key;
  bool onItem = m.row >= g_.top && m.row <= g_.bottom && m.col > g_.left && m.col < g_.right;
  int remembered = mouse_.lastClickItem;
  bool remembersRule = First(ItemAt(items, remembered)) == kRule;
  const bool onButton = onItem && m.row + offset_ - g_.top + 1 == sel && IsButtonLine(ItemAt(items, sel));
  if (onButton) {
    key = std::string(1, static_cast<char>(kDoubleClickKey));
    mouse_.lastClickTime = -10.0;  // a second click is not a double-click of this one
    mouse_.lastClickItem = 0;
  } else if (onItem && SecondsSince(m.now, mouse_.lastClickTime) <= kDoubleClickTime && !remembersRule &&
             remembered >= 1 && remembered <= g_.count) {
    key = std::string(1, static_cast<char>(kDoubleClickKey));
    sel = remembered;
  } else {
    mouse_.lastClickTime = m.now;
    mouse_.lastClickItem = sel;
  }
  // A click that ended while the next press is still held keeps the capture.
  if ((m.status & 1) == 0 || !key.empty()) {
    mouse_.clickPending = false;
    con_.MouseLimits(1, 1, Display::Rows, Display::Cols);
  }
  return key;
}

void ListWindow::MousePass(ItemList& items, int& sel, std::string& key, const std::array<int, 10>& palette) {
  MouseSample m = ReadMouse();
  if (m.fresh) CaptureOnPress(m);
  std::string mouseKey;
  if (m.status & 2) {
    mouseKey = kEsc;
  } else if (mouse_.captured) {
    // The button reports its state, not its releases: a press held from the
    // last pass, or a press of this pass, that is up now has ended a click.
    int held = (m.status & 1) != 0 ? 1 : 0;
    m.releases = std::max(0, (mouse_.clickPending ? 1 : 0) + m.presses - held);
    if (m.fresh) ClickStarts(m);
    m.now = con_.Timer();
    mouseKey = mouse_.scrollBarActive ? ScrollBarMouse(items, sel, palette, m) : PointerMouse(items, sel, palette, m);
    if (std::string click = ClickEnds(items, sel, m); !click.empty()) mouseKey = click;
  }
  mouse_.lastRow = m.row;
  mouse_.lastCol = m.col;
  if (!mouseKey.empty()) key = mouseKey;
}

bool ListWindow::KeyPass(ItemList& items, int& sel, std::string& key, const std::array<int, 10>& palette) {
  if (key.empty()) return false;
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == kKeyEnter || c == kKeyEsc || c == kKeySpace || c == kDoubleClickKey) return true;
    if (c >= 33 && c <= 122) {
      key[0] = Upper(key[0]);
      LetterKey(items, sel, key[0], palette);
    }
    return false;
  }
  const int scan = static_cast<unsigned char>(key[1]);
  if (scan == kScanPgUp || scan == kScanPgDn)
    PageKey(items, sel, scan, palette);
  else
    StepKey(items, sel, scan, palette);
  return false;
}

// A letter: the next selectable entry that begins with it, from the one after
// the highlight round to the top.
void ListWindow::LetterKey(ItemList& items, int& sel, char letter, const std::array<int, 10>& palette) {
  const int count = g_.count;
  auto matches = [&](int i) {
    const std::string& it = ItemAt(items, i);
    return Selectable(it) && !it.empty() && Upper(it[0]) == letter;
  };
  int found = 0;
  for (int i = sel >= count ? 1 : sel + 1; i <= count && !found; ++i)
    if (matches(i)) found = i;
  if (!found && sel >= 2)
    for (int i = 1; i <= count && !found; ++i)
      if (matches(i)) found = i;
  if (found) {
    sel = found;
    Redraw(items, sel, palette);
  }
}

// PgUp and PgDn move the window by its height, the highlight keeping its row.
void ListWindow::PageKey(ItemList& items, int& sel, int scan, const std::array<int, 10>& palette) {
  const int count = g_.count;
  const int onRow = sel - offset_;
  if (scan == kScanPgUp) {
    if (offset_ < 1) return;
    offset_ = std::max(0, offset_ - g_.visible);
  } else {
    const int target = offset_ + 2 * g_.visible < count ? offset_ + g_.visible : count - g_.visible;
    if (target == offset_) return;
    offset_ = target;
  }
  sel = offset_ + onRow;
  Redraw(items, sel, palette, true);
}

// Up, Down (round the ends where the window does not scroll), Home, End.
void ListWindow::StepKey(ItemList& items, int& sel, int scan, const std::array<int, 10>& palette) {
  const int count = g_.count;
  auto firstFrom = [&](int from, int step) {
    for (int i = from; i >= 1 && i <= count; i += step)
      if (Selectable(ItemAt(items, i))) return i;
    return 0;
  };
  int to = 0;
  switch (scan) {
    case kScanUp:
      to = firstFrom(sel - 1, -1);
      if (!to && !g_.scrolls) to = firstFrom(count, -1);
      break;
    case kScanDown:
      to = firstFrom(sel + 1, 1);
      if (!to && !g_.scrolls) to = firstFrom(1, 1);
      break;
    case kScanHome:
      to = firstFrom(1, 1);
      break;
    case kScanEnd:
      to = firstFrom(count, -1);
      break;
    default:
      return;
  }
  if (to) sel = to;
  Redraw(items, sel, palette);
}

void ListWindow::StatusLine(const std::string& text) {
  std::string line = text;
  line.resize(Display::Cols, ' ');
  con_.PrintAt(line, Display::Rows, 1, kKeepAttr);
}

int ListWindow::MouseClickIn(const int& top, const int& left, const int& bottom, const int& right) {
  int x, y, buttons;
  con_.MouseState(x, y, buttons);
  int row = y / rowHeight_ + 1;
  int col = x / 8 + 1;
  return buttons == 1 && row >= top && row <= bottom && col >= left && col <= right ? -1 : 0;
}

}  // namespace tvx
