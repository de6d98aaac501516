/*
 * Runs a modal edit of one fixed-length field, drawing it and reading keys until one of them ends
 * the edit. Extended keys go to a helper that changes the text or position, or reports that the
 * field is left; characters are handled in the main loop. Each change keeps the text at its first
 * length by padding with blanks or dropping the last character. The caller's state carries
 * position, insert mode and original text from one call to the next.
 */
#include "ui/edit_field.h"

#include <algorithm>

#include "ui/colours.h"

namespace tvx {
namespace {

// Key codes (KeyCode) of the editing keys.
constexpr int kLeft = -kScanLeft, kRight = -kScanRight, kHome = -kScanHome, kEnd = -kScanEnd, kIns = -kScanIns,
              kDel = -kScanDel;
constexpr int kAltC = -kScanAltC, kAltR = -kScanAltR;
constexpr int kBackspace = kKeyBackspace;

// Filters single characters, not the form of a number: "1-.E" gets through.
bool Accepted(int code, bool numericOnly) {
  if (!numericOnly) return true;
  return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' || code == 'E' || code == 'e';
}

void ShowCursorShape(Console& con, bool insert) {
  if (insert)
    con.SetCursorShape(4, 7);  // half-height block
  else
    con.SetCursorShape(6, 7);  // underline
}

// An extended key moves the cursor or edits the text (of fixed length);
// false when it leaves the field instead.
bool ExtendedKey(Console& con, EditFieldState& state, std::string& text, int code, int& pos) {
  const int length = static_cast<int>(text.size());
  switch (code) {
    case kLeft:
      if (pos == 0) return false;
      --pos;
      return true;
    case kRight:
      if (pos == length - 1) return false;
      ++pos;
      return true;
    case kHome:
      pos = 0;
      return true;
    case kEnd: {
      size_t last = text.find_last_not_of(' ');
      // "AB" in five columns puts the cursor at 2; a full field stops at its last column, 4.
      pos = last == std::string::npos ? 0 : std::min(length - 1, static_cast<int>(last) + 1);
      return true;
    }
    case kDel:
      text.erase(static_cast<size_t>(pos), 1);
      text += ' ';
      return true;
    case kIns:
      state.insert = !state.insert;
      ShowCursorShape(con, state.insert);
      return true;
    case kAltC:
      // Leaves state.original alone, so Alt+R can still bring the text back.
      text.assign(static_cast<size_t>(length), ' ');
      pos = 0;
      return true;
    case kAltR:
      text = state.original;
      // Holds the field length even if the original was recorded at another length; pos therefore
      // stays valid.
      text.resize(static_cast<size_t>(length), ' ');
      return true;
    default:
      return false;
  }
}

}  // namespace

void EditField(Console& con, EditFieldState& state, std::string& text, int& textLength, int& exitKey, bool numericOnly,
               bool upperCase, ScreenAttr attrAfter, ScreenAttr attrEditing, int row, int col) {
  const int length = static_cast<int>(text.size());
  const bool wasVisible = con.Cursor().visible;
  // Common exit: restores the cursor's visibility but not its shape, and leaves the trailing
  // blanks in text, reporting only the length without them.
  auto finish = [&](int key) {
    con.ShowCursor(wasVisible);
    exitKey = key;
    size_t last = text.find_last_not_of(' ');
    textLength = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
    con.PaintRect(row, col, row, col + std::max(0, length - 1), attrAfter);
  };
  // An empty field ends as if by Enter; going on would call clamp with an upper bound of -1.
  if (length == 0) {
    finish(13);
    return;
  }
  int pos;
  // exitKey is input here and is overwritten on exit, so the caller must set it again before the
  // next call.
  if (exitKey == 1) {
    pos = state.cursor;
  } else if (exitKey == 2) {
    pos = state.resumeColumn - col;
  } else {
    pos = 0;
    state.original = text;
    const CursorState& c = con.Cursor();
    state.insert = c.endLine - c.startLine + 1 >= 4;
  }
  pos = std::clamp(pos, 0, length - 1);
  con.ShowCursor(true);
  ShowCursorShape(con, state.insert);

  for (;;) {
    con.PrintAt(text, row, col, attrEditing);
    con.Locate(row, col + pos);
    // Saved before the key is read, so a resumed edit returns to where the ending key was pressed.
    state.cursor = pos;
    std::string key = con.InKey();
    if (key.empty()) continue;
    int code = KeyCode(key);
    bool extended = key.size() == 2;
    if (extended) {
      if (!ExtendedKey(con, state, text, code, pos)) return finish(code);
      continue;
    }
    // Must precede the control-key test below, since 8 is less than 32.
    if (code == kBackspace) {
      if (pos == 0) return finish(code);
      text.erase(static_cast<size_t>(pos - 1), 1);
      text += ' ';
      --pos;
      continue;
    }
    if (code < 32 || code == 127) return finish(code);
    if (!Accepted(code, numericOnly)) continue;
    char ch = static_cast<char>(upperCase && code >= 'a' && code <= 'z' ? code - 32 : code);
    if (state.insert) {
      text.insert(static_cast<size_t>(pos), 1, ch);
      // Drops the last character to keep the length: X typed at position 1 of "ABCD" gives "AXBC".
      text.pop_back();
    } else {
      text[static_cast<size_t>(pos)] = ch;
    }
    if (pos == length - 1) {
      // The loop will not draw again, so the last character is shown here. The exit key stays as
      // typed: an a stored as A still reports 97.
      con.PrintAt(text, row, col, attrEditing);
      return finish(code);
    }
    ++pos;
  }
}

}  // namespace tvx
