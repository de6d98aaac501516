/*
 * Builds the fixed-width text lines of the directory list and cuts the size and name back out of
 * them. FileLine joins the name, SizeField, attribute letters, date and time, while ListLineSize
 * and NameColumn slice a finished line by position, so a column moved in one place must be moved
 * in the others. SortLines works on finished lines too: it compares the whole text, so the name in
 * front decides first and the later columns only break ties.
 */
#include "dirlist/dir_lines.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ui/listbox.h"

namespace tvx {
namespace {

// Text that is already wider comes back uncut, so callers that need an exact width shorten it with
// substr first.
std::string Pad(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string TwoDigits(int n) {
  char buf[8];
  // The remainder keeps larger numbers to two digits: 7 gives "07" and 123 gives "23".
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

unsigned char Fold(char c) {
  // Going through unsigned char makes bytes of 128 and above sort after the ASCII characters
  // instead of as negative values.
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

// Negative, zero or positive as a sorts before, with or after b.
int CompareLines(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::string ParentLine() { return "..                <Parent Directory>"; }

std::string SubdirLine(const std::string& name12) {
  return Pad(name12.substr(0, kNameColumnWidth), kNameColumnWidth) + std::string(8, ' ') + "<Subdirectory>";
}

std::string SizeField(int64_t size) {
  if (size < 0) size = 0;
  std::string digits = std::to_string(size);
  if (digits.size() > 10) {
    // Too wide even for the widened field: whole units keep it truthful.
    static const char kUnits[] = {'K', 'M', 'G', 'T', 'P', 'E'};
    int64_t value = size;
    size_t unit = 0;
    // Whole division rounds down, one unit per pass, until the text fits 10 characters:
    // 12345678901 has 11 digits and becomes "12056327K".
    do {
      value /= 1024;
      digits = std::to_string(value) + kUnits[unit];
      ++unit;
    } while (digits.size() > 10 && unit < sizeof kUnits);
  }
  size_t width = std::max<size_t>(7, digits.size());
  return std::string(width - digits.size(), ' ') + digits;
}

int64_t ListLineSize(const std::string& line) {
  if (line.size() < 22) return -1;
  // The field covers the widened size too. On a subdirectory line it holds eight blanks and "<S",
  // which the digit test below turns into -1.
  std::string field = line.substr(12, 10);  // columns 13-22
  size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return -1;
  field = field.substr(start);
  int64_t multiplier = 1;
  static const std::string kUnits = "KMGTPE";
  size_t unit = kUnits.find(field.back());
  if (unit != std::string::npos) {
    // K multiplies by 1024 once, M twice and so on along kUnits.
    for (size_t i = 0; i <= unit; ++i) multiplier *= 1024;
    field.pop_back();
  }
  // What is left must be one to ten digits, so stoll cannot throw.
  if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(field) * multiplier;
}

std::string TwelveHourTime(int hour, int minute) {
  int h = hour % 12;
  // Hours 0 and 12 both leave remainder 0 and show as 12; the am or pm comes from the full hour.
  if (h == 0) h = 12;
  std::string text = (h < 10 ? " " : "") + std::to_string(h) + ":" + TwoDigits(minute);
  return text + (hour >= 12 ? " pm" : " am");
}

std::string FileLine(const std::string& name12, const FileInfoRecord& info) {
  std::string line = Pad(name12.substr(0, kNameColumnWidth), kNameColumnWidth);
  std::string size = SizeField(info.Size);
  // SizeField returns 7 to 10 characters, so this subtraction cannot go below zero.
  line += std::string(10 - size.size(), ' ') + size;  // right end at column 22
  line += "   ";
  const int a = info.Attribute;
  // N stands only when none of the three following attributes is set; a file with just the archive
  // bit gives "N...A".
  line += (a & (kAttrReadOnly | kAttrHidden | kAttrSystem)) ? '.' : 'N';
  line += (a & kAttrReadOnly) ? 'R' : '.';
  line += (a & kAttrHidden) ? 'H' : '.';
  line += (a & kAttrSystem) ? 'S' : '.';
  line += (a & kAttrArchive) ? 'A' : '.';
  line += "   ";
  char year[8];
  // Clamping keeps the year at four characters, so the time column after it stays in place.
  std::snprintf(year, sizeof year, "%04d", std::clamp(info.Year, 0, 9999));
  line += TwoDigits(info.Month) + "-" + TwoDigits(info.Day) + "-" + year;
  line += "   ";
  line += TwelveHourTime(info.Hour, info.Minute);
  return Pad(line, kFileLineLength);
}

std::string DriveNotReadyLine(char drive) { return std::string(15, ' ') + "Drive " + drive + ": is not ready!"; }

std::string DriveNotReadyHint() {
  return std::string("Check it and reselect it, or Select a different Drive.") + ChoiceMark;
}

std::string NoFilesLine() { return std::string(9, ' ') + "<No Files or Subdirectories found...>"; }

void SortLines(std::vector<std::string>& lines, int first, int count, int descending) {
  if (count < 2 || first < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > lines.size()) return;
  auto before = [descending](const std::string& a, const std::string& b) {
    int c = CompareLines(a, b);
    return descending ? c > 0 : c < 0;
  };
  std::vector<std::pair<int, int>> stack;
  stack.emplace_back(first, first + count - 1);
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    while (lo < hi) {
      const int middle = lo + (hi - lo) / 2;
      // The pivot is a copy because the swaps below may move another line into the middle
      // position.
      const std::string pivot = lines[static_cast<size_t>(middle)];
      int i = lo, j = hi;
      // Both scans stop at lines equal to the pivot, which keeps i and j inside the part.
      // Afterwards j is below i, and lo..j and i..hi remain to be sorted.
      while (i <= j) {
        while (before(lines[static_cast<size_t>(i)], pivot)) ++i;
        while (before(pivot, lines[static_cast<size_t>(j)])) --j;
        if (i <= j) {
          std::swap(lines[static_cast<size_t>(i)], lines[static_cast<size_t>(j)]);
          ++i;
          --j;
        }
      }
      // Keep the smaller part for now and stack the larger: the stack stays
      // logarithmic in depth.
      if (j - lo < hi - i) {
        if (i < hi) stack.emplace_back(i, hi);
        hi = j;
      } else {
        if (lo < j) stack.emplace_back(lo, j);
        lo = i;
      }
    }
  }
}

std::string NameColumn(const std::string& line) {
  std::string name = line.substr(0, kNameColumnWidth);
  size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? "" : name.substr(0, end + 1);
}

}  // namespace tvx
