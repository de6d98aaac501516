#pragma once
// Small string and number helpers every window uses: numbers formatted by a
// print-using mask, the clock text, flag strings, pattern counts and text
// clean-up.
#include <span>
#include <string>
#include <string_view>

namespace tvx {

// Formats the decimal text of a number ("1234", "-0.5", "1.5E+3") by a
// numeric mask: "#" digit positions, "." the decimal point, "," before the
// point for thousands separators (it also counts as a digit position), a
// leading "$$" floating dollar sign, a leading "**" filling with asterisks, a
// leading "+" forcing a sign. Rounds half away from zero to the mask's
// decimals and right-aligns in the mask's width (separators may make it
// longer). A number with more digits than the mask holds comes back in full
// with "%" in front. Text that is no number formats as 0.
std::string FormatNumber(std::string_view numberText, std::string_view mask);
std::string FormatNumber(long long number, std::string_view mask);
std::string FormatNumber(double number, std::string_view mask);

// "hh:mm:ss" of the absolute value; hours beyond 99 keep their last two
// digits so the text is always eight characters.
std::string SecondsToClock(long long seconds);

// A string used as flags: flag n is bit 7 - n mod 8 of byte n div 8.
// GetBit gives -1 or 0 (0 beyond the string); SetBit sets it for a non-zero
// value and clears it for 0, and writes nothing beyond the string.
int GetBit(const std::string& bits, int n);
void SetBit(std::string& bits, int n, int value);

int MaxInt(int a, int b);
int MinInt(int a, int b);

// Non-overlapping occurrences of pattern in text; "?" matches any character.
int CountMatches(std::string_view text, std::string_view pattern);
// Code of the first character, or -1 for an empty string.
int AsciiOrMinus1(std::string_view text);
int TextLength(std::string_view text);
// items[0] is element 1: scanning from element n back to element 1, the
// number of the last element that is not empty; 0 when all are empty.
int LastNonEmpty(std::span<const std::string> items, int n);

// Clears bit 7 of every character.
void StripHighBits(std::string& text);
// Every character below 32 becomes the first character of fill (a blank
// when fill is empty).
void ReplaceControls(std::string& text, std::string_view fill);

// A path or name for a field of width characters: as it stands when it
// fits, otherwise "..." and as much of its end as fits, so the deepest part
// (the directory the user is in, the file) stays visible. Widths of 3 and
// less keep only the end.
std::string CutLeft(std::string_view text, int width);
// A message with every path in it (a word holding "/" or "\\") longer than
// width shortened by CutLeft, so a box shows the path's end on one line.
std::string ShortenPaths(std::string_view text, int width);

// Over the first count strings: DeleteArrayItem drops items[0] and moves
// the others up (the last becomes empty); InsertArrayItem moves them down
// (the last drops off) and puts the new string first.
void DeleteArrayItem(std::span<std::string> items, int count);
void InsertArrayItem(std::span<std::string> items, std::string newString, int count);

}  // namespace tvx
