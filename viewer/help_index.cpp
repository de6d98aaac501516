/*
 * Maps help topics to manual lines and converts the manual's line index to and from its file form.
 * EncodeHelpIndex and LoadHelpIndex must agree on the layout, a 16-bit count and then 32-bit
 * entries, both going through the little-endian helpers so that the host's byte order plays no
 * part.
 */
#include "viewer/help_index.h"

#include <cstdint>
#include <vector>

namespace tvx {

int HelpTopicLine(int topic) {
  long element = topic >= 0 ? 2L * topic : -2L * topic - 1;
  if (element < 0 || element >= static_cast<long>(HelpTopicTable.size())) element = 0;
  return HelpTopicTable[static_cast<size_t>(element)];
}

std::string ManualPath(const std::string& directory) { return FileServices::InDirectory(directory, "TARVENIX.DOC"); }
std::string HelpIndexPath(const std::string& directory) { return FileServices::InDirectory(directory, "HELP.NDX"); }

namespace {

// Lowest byte first: 300 in 2 bytes is written as 2C 01.
void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

int64_t GetLittle(const std::string& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  // Signed, as the file stores it.
  if (bytes == 2) return static_cast<int16_t>(value);
  return static_cast<int32_t>(value);
}

}  // namespace

std::string EncodeHelpIndex(const std::vector<int64_t>& entries) {
  std::string out;
  out.reserve(2 + 4 * entries.size());
  PutLittle(out, static_cast<uint32_t>(entries.size()), 2);
  for (int64_t entry : entries) PutLittle(out, static_cast<uint32_t>(entry), 4);
  return out;
}

bool LoadHelpIndex(FileServices& files, const std::string& name, std::vector<int64_t>& entries) {
  entries.clear();
  if (!files.FileExists(name)) return false;
  int handle = -1;
  files.OpenFile(name, handle);
  if (files.IoFailed() || handle < 0) return false;
  std::string head(2, '\0');
  int64_t got = files.ReadBlock(handle, head.data(), 2);
  int64_t count = got == 2 ? GetLittle(head, 0, 2) : 0;
  // A short header or a negative count leaves entries empty, yet the result is still true: the
  // caller must look at the entries as well.
  if (count >= 1) {
    std::string body(static_cast<size_t>(count) * 4, '\0');
    got = files.ReadBlock(handle, body.data(), static_cast<int64_t>(body.size()));
    // A file cut short gives only its whole entries: 10 bytes read of the body yield 2.
    size_t whole = got > 0 ? static_cast<size_t>(got) / 4 : 0;
    for (size_t i = 0; i < whole; ++i) entries.push_back(GetLittle(body, 4 * i, 4));
  }
  files.CloseFile(handle);
  return true;
}

void SaveHelpIndex(FileServices& files, const std::string& name, const std::vector<int64_t>& entries) {
  if (entries.size() > 32767) return;  // N would not fit its 16 bits: the index is read from the manual each time
  // A new file renamed into place: a link at the name is replaced, not written through.
  files.ReplaceFile(name, EncodeHelpIndex(entries));
}

}  // namespace tvx
