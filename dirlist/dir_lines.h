#pragma once
// The fixed-column lines of the directory list: the parent line, one line per
// subdirectory and one per file (name, size, attributes, date, time), the
// message lines shown instead of entries, and the sort that orders them.
//
// File line columns (1-based): 1-12 name, 16-22 size right-aligned, 26-30
// attribute letters, 34-43 date MM-DD-YYYY, 47-54 time "hh:mm am", 55-60
// blanks. A size of more than 7 digits widens its field leftwards into the
// blank columns 13-15 (up to 9,999,999,999 bytes); a larger one is shown in
// whole K, M or G units ("12345678K"), so the column never shows a wrong
// number. `ListLineSize` reads the field back.
#include <cstdint>
#include <string>
#include <vector>

#include "host/file_services.h"

namespace tvx {

inline constexpr int kNameColumnWidth = 12;
inline constexpr int kFileLineLength = 60;

// "..                <Parent Directory>"
std::string ParentLine();
// The 12-character name column, 8 blanks and "<Subdirectory>".
std::string SubdirLine(const std::string& name12);
// The 60-character line of a file; name12 is the name column (padded here).
std::string FileLine(const std::string& name12, const FileInfoRecord& info);

// The size text right-aligned in `width` columns (7 as a rule, wider only
// when the number needs it, at most 10).
std::string SizeField(int64_t size);
// The size a list line's size field shows, in bytes (for K/M/G the lower
// bound of what it stands for); -1 when the line holds no size.
int64_t ListLineSize(const std::string& line);

// " 2:07 pm" for 14:07.
std::string TwelveHourTime(int hour, int minute);

// Message lines shown instead of entries.
std::string DriveNotReadyLine(char drive);  // "               Drive X: is not ready!"
std::string DriveNotReadyHint();            // "Check it and reselect it, ..." + ChoiceMark
std::string NoFilesLine();                  // "         <No Files or Subdirectories found...>"

// Sorts count lines from lines[first] on in place: characters compared one by
// one with a..z taken as A..Z, a string before any longer one it begins;
// descending non-zero reverses the order. Quicksort with an explicit stack.
void SortLines(std::vector<std::string>& lines, int first, int count, int descending);

// The name column of a list line without trailing blanks.
std::string NameColumn(const std::string& line);

}  // namespace tvx
