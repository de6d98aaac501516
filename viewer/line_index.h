#pragma once
// Where the lines of a viewed file start, learnt while the file is read,
// and the reading of one line through it. The file is never held whole: a
// line is found again by seeking to a known line start before it and
// reading on.
#include <cstdint>
#include <string>
#include <vector>

#include "host/file_services.h"

namespace tvx {

// 1-based byte offsets of line starts: entry 1 is 1, entry n + 1 is where
// line n ends (just past its CR LF, lone LF or lone CR). Once the end of the
// file has been met the index is complete and its last entry is the offset
// just past the end, one entry more than the file has lines.
//
// Only every kStep-th entry is kept (entries 1, 1 + kStep, ...) beside the
// last one learnt, so the table of a file of any length stays small: about
// 8 bytes per kStep lines.
class LineIndex {
 public:
  static constexpr int64_t kStep = 64;

  LineIndex() { Reset(); }
  void Reset();

  // Entries known so far (lines known + 1).
  int64_t Count() const { return count_; }
  bool Complete() const { return complete_; }
  // Lines known to exist (each has its end entry).
  int64_t KnownLines() const { return count_ - 1; }
  // The last entry learnt: where the first line not yet read starts.
  int64_t Last() const { return last_; }
  // The nearest kept entry at or before entry n (1 <= n <= Count()): its
  // number and offset.
  void Nearest(int64_t n, int64_t& entry, int64_t& offset) const;

  void Append(int64_t offset);
  void MarkComplete() { complete_ = true; }
  // Replaces the table with a whole one (every entry; at least entry 1 = 1).
  void Assign(const std::vector<int64_t>& entries, bool complete);

 private:
  std::vector<int64_t> kept_;  // entry 1 + k * kStep at [k]
  int64_t count_ = 1;
  int64_t last_ = 1;
  bool complete_ = false;
};

enum class LineRead {
  Ok,      // the line was read
  End,     // there is no such line (the end of the file)
  GiveUp,  // the file is not text: a NUL byte, or a line too long to hold (error status 14)
};

// Reads lines of an open file through the index. The file is read in large
// blocks. Lines of any ordinary length are read whole (editors write a
// paragraph per line, thousands of characters); a NUL byte, which no text
// holds, or a line longer than kLongestLine, as a file without line ends
// gives, is given up.
class LineReader {
 public:
  // The longest line that is read: a line is held whole while it is shown.
  static constexpr int64_t kLongestLine = int64_t{1} << 20;

  LineReader(FileServices& files, int handle, LineIndex& index) : files_(files), handle_(handle), index_(index) {}

  // Reads line n (1-based) as it stands in the file, without its line end.
  // Lines beyond the known ones are indexed first.
  LineRead Read(int64_t n, std::string& raw);
  // Indexes the line after the last known one.
  LineRead IndexNext();
  // Indexes the rest of the file.
  LineRead IndexAll();
  // Every line start of the file, as far as it can be read: entries 1 to N
  // as a whole table would hold them. complete is false when a line had
  // to be given up.
  std::vector<int64_t> AllEntries(bool& complete);

 private:
  // The line at 0-based position start: its text (when raw is not null)
  // and the 0-based position of the next line.
  LineRead ScanLine(int64_t start, std::string* raw, int64_t& next);
  // Makes the block buffer hold the byte at 0-based position pos; false
  // past the end of the file or when it cannot be read.
  bool Load(int64_t pos);
  // Where line n starts (0-based), n <= Count(); -1 when it cannot be found.
  int64_t StartOf(int64_t n);
  void Remember(int64_t n, int64_t start);

  FileServices& files_;
  int handle_;
  LineIndex& index_;

  std::string block_;       // bytes of the file from blockStart_
  int64_t blockStart_ = 0;  // 0-based
  // Exact starts of lines recently read, lines cacheFirst_ onward (one
  // stretch of consecutive lines, so scrolling back costs no re-reading).
  std::vector<int64_t> cache_;
  int64_t cacheFirst_ = 0;
};

}  // namespace tvx
