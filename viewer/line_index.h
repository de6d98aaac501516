#pragma once
// Where every line of a viewed file starts, learnt while the file is read,
// and the reading of one line through it. The file is never held whole: a
// line is found again by seeking to its start.
#include <cstdint>
#include <string>
#include <vector>

#include "host/file_services.h"

namespace tvx {

// 1-based byte offsets of line starts: entry 1 is 1, entry n + 1 is where
// line n ends (just past its CR LF, lone LF or lone CR). Once the end of the
// file has been met the index is complete and its last entry is the offset
// just past the end, one entry more than the file has lines.
class LineIndex {
 public:
  static constexpr int kMaxEntries = 16384;

  LineIndex() { Reset(); }
  void Reset();

  int Count() const { return static_cast<int>(entries_.size()); }
  int64_t Entry(int n) const { return entries_[static_cast<size_t>(n - 1)]; }
  const std::vector<int64_t>& Entries() const { return entries_; }
  bool Complete() const { return complete_; }
  // Nothing more can be learnt: the end of the file was met, or the table is full.
  bool Finished() const { return complete_ || Count() >= kMaxEntries; }
  // Lines known to exist (each has its end entry).
  int KnownLines() const { return Count() - 1; }

  void Append(int64_t offset);
  void MarkComplete() { complete_ = true; }
  // Replaces the table (at most kMaxEntries entries; at least entry 1 = 1).
  void Assign(std::vector<int64_t> entries, bool complete);

 private:
  std::vector<int64_t> entries_;
  bool complete_ = false;
};

enum class LineRead {
  Ok,      // the line was read
  End,     // there is no such line (the end of the file, or beyond the table)
  GiveUp,  // the line is too long to be read in pieces (error status 14)
};

// Reads lines of an open file through the index, in 82-byte pieces.
class LineReader {
 public:
  static constexpr int kPieceLength = 82;
  // A line that already holds this many characters may take no further piece.
  static constexpr int kGiveUpLength = 301;

  LineReader(FileServices& files, int handle, LineIndex& index) : files_(files), handle_(handle), index_(index) {}

  // Reads line n (1-based) as it stands in the file, without its line end.
  // Lines beyond the known ones are indexed first.
  LineRead Read(int n, std::string& raw);
  // Indexes the line after the last known one.
  LineRead IndexNext();
  // Indexes every line the table can hold.
  LineRead IndexAll();

 private:
  LineRead ReadAt(int n, std::string& raw);

  FileServices& files_;
  int handle_;
  LineIndex& index_;
  int64_t position_ = -1;  // the file's position when known (0-based), else -1
};

}  // namespace tvx
