#pragma once
// Edits a fixed-length text field in place on the screen until a key ends it.
#include <string>

#include "ui/console.h"

namespace tvx {

// What EditField remembers of one field between calls; the caller keeps
// one per field it edits.
struct EditFieldState {
  int cursor = 0;        // position in the field (0-based) when the edit ended
  bool insert = false;   // insert mode (else overtype)
  std::string original;  // the text on entry of the last new edit (Alt+R)
  int resumeColumn = 0;  // screen column to resume at with exit key 2
};

// The field is exactly as long as `text`. On entry exitKey 1 resumes the
// previous edit at its cursor, 2 resumes it at state.resumeColumn, anything
// else starts a new edit (insert mode when the cursor is at least four scan
// lines tall). Keys: Left/Right within the field (leaving it at either end
// ends the edit), Home, End (after the last non-blank), Del, Backspace
// (in the first column it ends the edit), Ins, Alt+C blanks the field, Alt+R
// puts back the text of entry; typing into the last column ends the edit
// with that character. numericOnly accepts only 0-9 + - . E e; upperCase
// stores a-z as A-Z. Any other control or extended key ends the edit.
// On return exitKey is the ending key's code (minus the scan code for an
// extended key), textLength the length without trailing blanks, and the
// field is painted in attrAfter.
void EditField(Console& con, EditFieldState& state, std::string& text, int& textLength, int& exitKey, bool numericOnly,
               bool upperCase, ScreenAttr attrAfter, ScreenAttr attrEditing, int row, int col);

}  // namespace tvx
