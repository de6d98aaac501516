#pragma once
// The control bytes the engine acts on in a document and in printer codes.

namespace tvx {

inline constexpr unsigned char kTab = 9;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kFormFeed = 12;
inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kShiftOut = 14;   // after ESC: wide print for the rest of the line
inline constexpr unsigned char kShiftIn = 15;    // after ESC: compressed print
inline constexpr unsigned char kEndOfFile = 26;  // Ctrl+Z, read as a line end
inline constexpr unsigned char kEscape = 27;

}  // namespace tvx
