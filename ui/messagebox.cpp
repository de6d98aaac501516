// Message boxes and the cancel question, built on the list window: the
// button line is the box's only selectable line.
#include <algorithm>
#include <cmath>

#include "ui/help_contexts.h"
#include "ui/listbox.h"

namespace tvx {
namespace {

const std::string kOkButton = "  OK [Enter Key]  ";
const std::string kYesButton = " YES [Enter Key]  ";
const std::string kNoButton = "   NO [ESC Key]   ";
const std::string kCancelButton = " CANCEL [ESC Key] ";
constexpr char kDivider = '\xBA';  // ║
constexpr double kBeepInterval = 15.0;

// Writes text into line from 1-based position pos on without lengthening it.
void WriteInto(std::string& line, int pos, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    long at = pos - 1 + static_cast<long>(i);
    if (at >= 0 && at < static_cast<long>(line.size())) line[static_cast<size_t>(at)] = text[i];
  }
}

// The widest text a box holds with its frame and margins on the screen, and
// the last row its bottom frame may take (row 25 is the status line).
constexpr int kWidestText = 74;
constexpr int kLastBoxRow = 24;

// Ends the text of a message line (its ChoiceMark kept) with "..." in its width.
void MarkCut(std::string& line, size_t width) {
  const bool marked = !line.empty() && line.back() == ChoiceMark;
  std::string text = line.substr(0, line.size() - (marked ? 1 : 0));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() + 3 > width) text.resize(width >= 3 ? width - 3 : 0);
  text += "...";
  if (text.size() < width) text.resize(width, ' ');
  line = marked ? text + ChoiceMark : text;
}

// Keeps a box on the screen with its button line, whatever its message:
// text wider than the screen is cut, and message lines that would push the
// button below the last row are dropped, the last one kept ending in "...".
// lines[1 .. n - 2] are the message, n - 1 and n the separator and buttons.
void FitOnScreen(ItemList& lines, int row, int& n) {
  for (int i = 1; i <= n - 2; ++i) {
    std::string& line = lines[static_cast<size_t>(i)];
    if (static_cast<int>(line.size()) - 1 > kWidestText) MarkCut(line, kWidestText);
  }
  const int most = kLastBoxRow - row - 1;  // lines between the frames
  if (n <= most || most < 3) return;
  const int kept = most - 2;
  lines.erase(lines.begin() + kept + 1, lines.begin() + n - 1);
  n = most;
  std::string& last = lines[static_cast<size_t>(kept)];
  MarkCut(last, std::max<size_t>(last.size(), 4) - 1);
}

}  // namespace

namespace {

// The box's text width and where its button line's divider stands (0: none).
struct BoxShape {
  int width = 0;
  int divider = 0;
};

// Fills in lines n - 1 (the separator) and n (the buttons).
BoxShape ButtonLine(ItemList& lines, int n, MessageButtons offered) {
  auto line = [&](int i) -> std::string& { return lines[static_cast<size_t>(i)]; };
  BoxShape shape;
  int& w = shape.width;
  for (int i = 1; i <= n - 1; ++i) w = std::max(w, static_cast<int>(line(i).size()) - 1);
  line(n - 1) = "\xCD";
  line(n) = std::string(static_cast<size_t>(w), ' ');
  if (offered == MessageButtons::Ok) {
    WriteInto(line(n), w / 2 - 8, kOkButton);
    return shape;
  }
  int h = w / 2;
  int q = h / 2;
  WriteInto(line(n), h - 1, std::string(" ") + kDivider + " ");
  const bool yesNo = offered == MessageButtons::YesNo;
  WriteInto(line(n), q - 8, yesNo ? kYesButton : kOkButton);
  WriteInto(line(n), w - q - 8, yesNo ? kNoButton : kCancelButton);
  if (h >= 1 && h <= w) shape.divider = h;
  return shape;
}

// The title in the top frame and the separator row with the divider's joins.
void DrawBoxParts(Console& con, int row, int left, int n, const BoxShape& shape, const std::string& title,
                  int titleAttr) {
  const int w = shape.width;
  con.PrintAt(title, row, left + (w - static_cast<int>(title.size()) + 4) / 2, titleAttr);
  const int sepRow = row + n - 1;
  con.PrintAt("\xCC\xCD" + std::string(static_cast<size_t>(w), '\xCD') + "\xCD\xB9", sepRow, left, kKeepAttr);
  if (shape.divider) {
    con.PrintAt("\xCB", sepRow, left + shape.divider + 1, kKeepAttr);
    con.PrintAt("\xCA", sepRow + 2, left + shape.divider + 1, kKeepAttr);
  }
}

// The answer of a choice on the button line, with its sound: a click right
// of the divider, or Esc, is the second button.
int ButtonAnswer(Console& con, int code, int left, const BoxShape& shape, MessageButtons offered) {
  bool esc = code == kAnswerCancel;
  if (code == kDoubleClickKey && shape.divider) {
    int x, y, buttons;
    con.MouseState(x, y, buttons);
    esc = x / 8 + 1 > left + shape.divider + 1;
  }
  if (esc && offered == MessageButtons::OkCancel)
    con.Chime(6);
  else
    con.Tone(1000, 2);
  return esc ? kAnswerCancel : kAnswerOk;
}

}  // namespace

int ListWindow::MessageBox(const int& row, const int& col, ItemList& lines, const std::string& title, MessageKind kind,
                           const int& helpTopic) {
  const MessageButtons offered = kind.buttons;
  int n = static_cast<int>(lines.size()) - 1;
  if (n < 3) return kAnswerCancel;  // no room for a message, the separator and the buttons
  FitOnScreen(lines, row, n);
  const BoxShape shape = ButtonLine(lines, n, offered);
  const int w = shape.width;
  const int left = col == -1 ? 40 - (w + 4) / 2 : col;

  std::array<int, 10>& palette = colours_.Palette;
  int mode = ListOpen;
  int maxRow = 24;
  int sel = n;
  std::string key;
  double lastBeep = -1.0;
  bool beeped = false;
  int answer = kAnswerCancel;
  for (;;) {
    const bool opening = mode == ListOpen;
    con_.Locate(row, left);
    sel = n;
    ListBox(lines, sel, w, maxRow, key, mode, palette, w);
    if (opening) DrawBoxParts(con_, row, left, n, shape, title, palette[8]);
    if (helpTopic != 0 && ContextHelp) ContextHelp(helpTopic, key);
    if (kind.repeatBeep) {
      double now = con_.Timer();
      if (!beeped || SecondsSince(now, lastBeep) > kBeepInterval) {
        beeped = true;
        con_.Tone(1500, 1);
        lastBeep = std::floor(now);
      }
    }
    if (mode != ListChosen) continue;
    const int code = KeyCode(key);
    if (sel == n && (code == kAnswerOk || code == kAnswerCancel || code == kDoubleClickKey)) {
      answer = ButtonAnswer(con_, code, left, shape, offered);
      break;
    }
    // Drawn anew over its own cells, the box would save itself as the
    // background; give the screen back first so closing clears it.
    Close();
    mode = ListOpen;
  }
  std::fill(lines.begin(), lines.end(), std::string());
  return answer;
}

void ListWindow::ConfirmCancel(const int& row, const int& col, const std::string& windowName, int& answer) {
  con_.Chime(6);
  std::array<int, 10>& palette = colours_.Palette;
  const bool colour = colours_.ColourScreen != 0;
  palette[2] = palette[3] = colour ? 14 : 7;
  if (!colour) palette[5] = 112;

  const std::string mark(1, ChoiceMark);
  // Centred on 39 columns, halves rounded to the even number.
  int blanks = static_cast<int>(std::nearbyint((39 - static_cast<int>(windowName.size())) / 2.0));
  ItemList lines(6);
  lines[1] = "  Select \"YES\" to CANCEL ALL CHANGES!  " + mark;
  lines[2] = "      Select \"NO\" to return to the" + mark;
  lines[3] = std::string(static_cast<size_t>(std::max(0, blanks)), ' ') + windowName + mark;

  WaitMouseRelease(con_);
  const int said =
      MessageBox(row, col, lines, " Cancel without Saving??? ", MessageButtons::YesNo, kHelpCancelQuestion);
  Close();
  WaitMouseRelease(con_);
  palette[5] = colour ? 71 : 15;
  answer = said;
}

int ListWindow::ShowMessage(int row, const std::string& title, const std::vector<std::string>& lines, MessageKind kind,
                            int helpTopic, bool keepOpen) {
  ItemList items = {""};
  for (const std::string& line : lines) items.push_back(line == "-" ? line : line + ChoiceMark);
  items.push_back("");
  items.push_back("");
  const int answer = MessageBox(row, -1, items, title, kind, helpTopic);
  if (!keepOpen) CloseCurrent();
  return answer;
}

void ListWindow::CloseCurrent() { Close(); }

}  // namespace tvx
