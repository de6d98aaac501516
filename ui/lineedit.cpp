/*
 * Edits one line of text at the current cursor position and reports how the user left it. LineEdit
 * checks the lengths, then has an Editor start, run and finish, and takes the text from it. The
 * Editor works on a buffer padded with blanks to the full width, beside a separate length and a
 * 1-based cursor position. Its key handlers return either an exit code or a value that keeps the
 * loop going.
 */
#include "ui/lineedit.h"

#include "ui/keys.h"

namespace tvx {
namespace {

// Sixteenth notes at the usual tempo of 120 quarters a minute, E then C
// from the octave that starts at middle C.
constexpr double kTuneTicks = 0.125 * 18.2;

class Editor {
 public:
  Editor(Console& con, int maxLen, bool digitsOnly, bool upperCase, int attr)
      : con_(con), maxLen_(maxLen), digitsOnly_(digitsOnly), upperCase_(upperCase), attr_(attr) {
    // The field starts wherever the cursor stands, so the caller must place it first.
    row_ = con.Cursor().row;
    col_ = con.Cursor().col;
    colour_ = con.DetectDisplay() == 7;
  }

  // Also serves Alt+C and Alt+R, which thereby reset the cursor, insert mode and firstKey_. The
  // text must not exceed maxLen_, as len_ takes its full size.
  void Start(const std::string& from) {
    work_ = from;
    work_.resize(static_cast<size_t>(maxLen_), ' ');
    len_ = static_cast<int>(from.size());
    pos_ = 1;
    firstKey_ = true;
    SetInsert(false);
    con_.PrintAt(work_, row_, col_, attr_);
    Place();
    con_.ShowCursor(true);
  }

  // Runs until the field is left; returns the exit code.
  int Run(const std::string& original) {
    for (;;) {
      // Insert mode holds only on existing text; past its end, typing appends by overtyping.
      if (insert_ && pos_ > len_) SetInsert(false);
      // Right or End can move one past the field: End in a full field of 5 gives position 6 and
      // leaves at once. This also keeps buffer indexes in range.
      if (pos_ > maxLen_) return EditNext;
      std::string key = con_.InKey();
      int x, y, buttons;
      con_.MouseState(x, y, buttons);
      // Checked before the empty-key test so that a click ends the edit without a key; a key read
      // in the same pass is dropped.
      if (buttons != 0) return EditMouse;
      if (key.empty()) continue;
      int code = -1;
      if (key.size() == 2)
        code = Extended(static_cast<unsigned char>(key[1]), original);
      else
        code = Character(static_cast<unsigned char>(key[0]));
      if (code != kGoOn) return code;
      Place();
    }
  }

  // Cuts at len_, not at the last non-blank, so blanks the user typed at the end are kept.
  std::string Text() const { return work_.substr(0, static_cast<size_t>(len_)); }

  void Finish() {
    SetInsert(false);
    con_.ShowCursor(false);
  }

 private:
  // Must differ from every exit code, since Run leaves on anything else.
  static constexpr int kGoOn = 100;

  char At(int p) const { return work_[static_cast<size_t>(p - 1)]; }
  void Place() { con_.Locate(row_, col_ + pos_ - 1); }
  // Prints through the padding, which wipes characters left over from a longer text.
  void RewriteFrom(int p) { con_.PrintAt(work_.substr(static_cast<size_t>(p - 1)), row_, col_ + p - 1, attr_); }

  void SetInsert(bool on) {
    insert_ = on;
    if (colour_)
      con_.SetCursorShape(on ? 0 : 6, 7);
    else
      con_.SetCursorShape(on ? 0 : 12, 13);
  }

  // The blank added at the end keeps the buffer at maxLen_: deleting at 2 in "ABCD" leaves "ACD"
  // and length 3.
  void DeleteAtCursor() {
    if (pos_ > len_) return;
    work_.erase(static_cast<size_t>(pos_ - 1), 1);
    work_ += ' ';
    RewriteFrom(pos_);
    --len_;
  }

  int Extended(int scan, const std::string& original) {
    switch (scan) {
      case kScanF1:
      case kScanAltH:
        return EditHelp;
      case kScanShiftTab:
      case kScanUp:
        return EditPrevious;
      case kScanAltC:
        Start("");
        break;
      case kScanAltR:
        Start(original);
        break;
      case kScanHome:
        pos_ = 1;
        break;
      case kScanLeft:
        if (pos_ == 1) return EditPrevious;
        --pos_;
        break;
      case kScanRight:
        // Not limited to the text; Run handles the step past the field.
        ++pos_;
        break;
      case kScanEnd:
        pos_ = len_ + 1;
        break;
      case kScanDown:
        return EditNext;
      case kScanIns:
        if (insert_)
          SetInsert(false);
        else if (pos_ <= len_ && len_ < maxLen_)
          SetInsert(true);
        break;
      case kScanDel:
        DeleteAtCursor();
        break;
      // Steps back first, so from the start of a word it reaches the previous one: in "AB CD", 5
      // goes to 4, and 4 to 1.
      case kScanCtrlLeft: {
        int p = pos_;
        if (p > 1) --p;
        while (p > 1 && At(p) == ' ') --p;
        while (p > 1 && At(p - 1) != ' ') --p;
        pos_ = p;
        break;
      }
      case kScanCtrlRight: {
        int p = pos_;
        while (p <= len_ && At(p) != ' ') ++p;
        while (p <= len_ && At(p) == ' ') ++p;
        // With no later word the cursor stays put.
        if (p <= len_) pos_ = p;
        break;
      }
      case kScanCtrlEnd:
        if (pos_ <= len_) {
          for (int p = pos_; p <= maxLen_; ++p) work_[static_cast<size_t>(p - 1)] = ' ';
          RewriteFrom(pos_);
          len_ = pos_ - 1;
        }
        break;
      default:
        break;
    }
    return kGoOn;
  }

  int Character(unsigned char c) {
    if (c < 32) {
      if (c == 8) {
        // Past the end of the text this only moves the cursor, because the delete then does
        // nothing.
        if (pos_ > 1) {
          --pos_;
          DeleteAtCursor();
        }
      } else if (c == kKeyTab || c == kKeyEnter) {
        return EditNext;
      } else if (c == kKeyEsc) {
        return EditEscape;
      }
      return kGoOn;
    }
    if (upperCase_ && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if (digitsOnly_) {
      // The space bar enters a zero in a digits field.
      if (c == ' ') c = '0';
      if (c < '0' || c > '9') {
        con_.Tone(330, kTuneTicks);
        con_.Tone(262, kTuneTicks);
        return kGoOn;
      }
      // Cursor keys do not clear firstKey_, so End and then 5 on "12" still gives "5".
      if (firstKey_) {
        // Typing a number replaces the old one.
        firstKey_ = false;
        work_.assign(static_cast<size_t>(maxLen_), ' ');
        len_ = 0;
        pos_ = 1;
        RewriteFrom(1);
      }
    }
    const char ch = static_cast<char>(c);
    if (!insert_) {
      work_[static_cast<size_t>(pos_ - 1)] = ch;
      con_.PrintAt(std::string(1, ch), row_, col_ + pos_ - 1, attr_);
      // Typing beyond the end takes in the blanks between: with length 2, a character at 5 makes
      // the length 5.
      if (pos_ > len_) len_ = pos_;
      ++pos_;
      // Overtyping inside a full field goes on; only passing its last column leaves.
      if (len_ >= maxLen_ && pos_ > len_) return EditNext;
    } else {
      ++len_;
      work_.insert(static_cast<size_t>(pos_ - 1), 1, ch);
      // Insert mode implies len_ was below maxLen_, so what falls off is a padding blank.
      work_.resize(static_cast<size_t>(maxLen_));
      RewriteFrom(pos_);
      ++pos_;
      // Filling the field leaves it even with the cursor in mid-text.
      if (len_ >= maxLen_) return EditNext;
    }
    return kGoOn;
  }

  Console& con_;
  int maxLen_;
  bool digitsOnly_;
  bool upperCase_;
  int attr_;
  int row_ = 1, col_ = 1;
  bool colour_ = true;
  // Holds maxLen_ characters between keys; only the first len_ are the text.
  std::string work_;
  int len_ = 0;
  int pos_ = 1;
  bool insert_ = false;
  bool firstKey_ = true;
};

}  // namespace

void LineEdit(Console& con, std::string& text, const int& maxLen, const int& digitsOnly, const int& upperCase,
              int& exitCode, const int& attr) {
  exitCode = EditNext;
  // Text that does not fit, or a field without width, returns EditNext with nothing drawn or
  // changed.
  if (static_cast<int>(text.size()) > maxLen || maxLen < 1) return;
  Editor editor(con, maxLen, digitsOnly != 0, upperCase != 0, attr < 0 ? kKeepAttr : attr);
  const std::string original = text;
  editor.Start(original);
  exitCode = editor.Run(original);
  editor.Finish();
  // Stored on every exit, EditEscape included; a caller that wants to discard the edit must keep
  // its own copy.
  text = editor.Text();
}

}  // namespace tvx
