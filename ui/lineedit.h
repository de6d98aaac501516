#pragma once
// The line editor for one short text field on the screen (a file-name
// pattern, a number of characters).
#include <string>

#include "ui/console.h"

namespace tvx {

// How a `LineEdit` field was left (exitCode).
inline constexpr int EditNext = 0;      // Enter, Tab, Down, past the last column, field filled
inline constexpr int EditPrevious = 1;  // Shift+Tab, Up, Left in the first column
inline constexpr int EditEscape = 2;    // Esc
inline constexpr int EditMouse = -1;    // a mouse button went down
inline constexpr int EditHelp = -2;     // F1 or Alt+H

// Edits text in place from the cursor position, maxLen columns wide; text
// out is the edited value. digitsOnly / upperCase non-zero switch those
// rules on. attr is the attribute written (255 or -1 keeps the screen's). The
// cursor shows an underline in overwrite mode and a block in insert mode
// (through Console::SetCursorShape) and is hidden again on return.
void LineEdit(Console& con, std::string& text, const int& maxLen, const int& digitsOnly, const int& upperCase,
              int& exitCode, const int& attr);

}  // namespace tvx
