/*
 * Reads the name and size from a directory-list line by position, writes a size back, and joins
 * the name to the current drive and directory.
 */
#include "engine/document_entry.h"

#include <algorithm>

#include "host/file_services.h"

namespace tvx {

std::string EntryFileName(const std::string& entry) {
  std::string name = entry.substr(0, std::min<size_t>(12, entry.size()));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

int64_t EntryDocumentSize(const std::string& entry) {
  // A line that ends with the name column has no size and counts as 0.
  if (entry.size() <= 12) return 0;
  const std::string field = entry.substr(12, 10);
  int64_t size = 0;
  for (char c : field)
    if (c >= '0' && c <= '9') size = size * 10 + (c - '0');
  return size;
}

void WriteEntrySize(std::string& entry, int64_t size) {
  if (entry.size() < 22) entry.resize(22, ' ');
  // The upper limit keeps the number to ten digits, so the replacement starts at index 12 at the
  // earliest and never reaches the name.
  std::string digits = std::to_string(std::clamp<int64_t>(size, 0, 9999999999));
  const size_t width = std::max<size_t>(7, digits.size());
  digits.insert(0, width - digits.size(), ' ');
  entry.replace(22 - width, width, digits);
}

std::string EntryDocumentPath(FileServices& files, const std::string& entry) {
  const int drive = files.CurrentDrive();
  std::string dir = files.CurrentDirOf(static_cast<char>(drive));
  while (!dir.empty() && dir.back() == '\\') dir.pop_back();
  // In the root dir is now empty, so the path still gets just one backslash after the colon.
  return std::string(1, static_cast<char>(drive)) + ":" + dir + "\\" + EntryFileName(entry);
}

}  // namespace tvx
