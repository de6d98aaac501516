#pragma once
// The directory-list line the print commands take their document from:
// characters 1 to 12 the name, the size right-aligned and ending at
// character 22. Sizes of 10,000,000 bytes and more widen the size field
// leftwards into the blank characters 13 to 15, so the whole size is read
// from characters 13 to 22 (up to 9,999,999,999 bytes).
#include <cstdint>
#include <string>

namespace tvx {

class FileServices;

std::string EntryFileName(const std::string& entry);
int64_t EntryDocumentSize(const std::string& entry);
// Writes the size right-aligned into characters 13 to 22 of the entry
// (which is padded to 22 characters first).
void WriteEntrySize(std::string& entry, int64_t size);

// The document's DOS path: the current drive and its current directory.
std::string EntryDocumentPath(FileServices& files, const std::string& entry);

}  // namespace tvx
