#pragma once
// The displayed form of a text line in the viewer.
#include <string>

namespace tvx {

// Replaces each tab by the blanks that bring the text to the next multiple
// of width (counting blanks already inserted).
std::string ExpandTabs(const std::string& text, int width);

// Tabs expanded at width 8; with clean set, control characters become
// blanks and bit 7 is cleared from every character (help shows the manual
// as plain ASCII). Without clean, control characters stay and show as their
// screen symbols.
std::string PrepareLine(const std::string& line, bool clean);

// ASCII letters a to z raised to A to Z; other bytes unchanged.
std::string UpperAscii(std::string text);

}  // namespace tvx
