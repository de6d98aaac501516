/*
 * Finds and reads single lines of a file by number without holding the file. LineReader scans for
 * line ends in blocks and appends each new line start to LineIndex, which keeps a sparse table; a
 * cache of exact starts covers the lines read lately. Table and cache hold different bases: index
 * entries are 1-based, file positions 0-based, hence the + 1 and - 1 wherever one becomes the
 * other.
 */
#include "viewer/line_index.h"

#include <algorithm>

namespace tvx {

namespace {
constexpr int64_t kBlockBytes = int64_t{64} * 1024;
// Starts of recently read lines kept exactly; beyond this the older half goes.
constexpr size_t kCacheLines = 1024;
}  // namespace

void LineIndex::Reset() {
  kept_.assign(1, 1);
  count_ = 1;
  last_ = 1;
  complete_ = false;
}

// For n = 130, k is 129 / 64 = 2, which is entry 129; the caller scans on from there.
void LineIndex::Nearest(int64_t n, int64_t& entry, int64_t& offset) const {
  size_t k = static_cast<size_t>(std::max<int64_t>(n - 1, 0) / kStep);
  k = std::min(k, kept_.size() - 1);
  entry = 1 + static_cast<int64_t>(k) * kStep;
  offset = kept_[k];
}

void LineIndex::Append(int64_t offset) {
  ++count_;
  last_ = offset;
  // Entry 65 is the second one kept, at kept_[1], matching the division in Nearest.
  if ((count_ - 1) % kStep == 0) kept_.push_back(offset);
}

void LineIndex::Assign(const std::vector<int64_t>& entries, bool complete) {
  Reset();
  // A table not starting with 1 is refused, leaving a fresh, incomplete index that is learnt from
  // the file as usual.
  if (entries.empty() || entries.front() != 1) return;
  for (size_t i = 1; i < entries.size(); ++i) Append(entries[i]);
  complete_ = complete;
}

// A new block starts at pos itself, so reading forward uses all of it, while a step back before
// blockStart_ reads again. After a failure block_ is empty and no position counts as loaded.
bool LineReader::Load(int64_t pos) {
  if (pos >= blockStart_ && pos < blockStart_ + static_cast<int64_t>(block_.size())) return true;
  block_.resize(static_cast<size_t>(kBlockBytes));
  blockStart_ = pos;
  files_.Seek(handle_, pos);
  int64_t got = files_.IoFailed() ? 0 : files_.ReadBlock(handle_, block_.data(), kBlockBytes);
  // A short read near the end reports 62 with the bytes it got.
  if (files_.IoErrorNumber() != kIoOk && files_.IoErrorNumber() != kIoPastEnd) got = 0;
  if (got < 0) got = 0;
  block_.resize(static_cast<size_t>(got));
  return got > 0;
}

LineRead LineReader::ScanLine(int64_t start, std::string* raw, int64_t& next) {
  if (raw != nullptr) raw->clear();
  // A start of -1 from StartOf ends here as End. So does a position at the end of the file, which
  // is why a final line end adds no empty line.
  if (start < 0 || !Load(start)) return LineRead::End;
  int64_t pos = start;
  for (;;) {
    if (!Load(pos)) {  // the last line, without a line end
      next = pos;
      return LineRead::Ok;
    }
    const char* from = block_.data() + (pos - blockStart_);
    const char* stop = block_.data() + block_.size();
    const char* end = std::find_if(from, stop, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    const int64_t length = pos + (end - from) - start;
    // Measured across blocks and without the line end; exactly kLongestLine bytes still pass.
    if (length > kLongestLine || (end != stop && *end == '\0')) {
      if (raw != nullptr) raw->clear();
      files_.SetIoError(kIoOutOfStringSpace);
      return LineRead::GiveUp;
    }
    if (raw != nullptr) raw->append(from, end);
    pos += end - from;
    // No line end in this block: the loop goes on with the next one, raw growing piece by piece.
    if (end == stop) continue;
    // 2 bytes for CR LF, 1 for a lone LF or CR.
    const bool cr = *end == '\r';
    next = pos + 1;
    // The LF may lie in the next block. This Load can refill block_ and leave end dangling, so cr
    // was taken before it. For "ab" CR LF at 0, next goes from 3 to 4.
    if (cr && Load(next) && block_[static_cast<size_t>(next - blockStart_)] == '\n') ++next;
    return LineRead::Ok;
  }
}

void LineReader::Remember(int64_t n, int64_t start) {
  const int64_t size = static_cast<int64_t>(cache_.size());
  if (n >= cacheFirst_ && n < cacheFirst_ + size) {
    cache_[static_cast<size_t>(n - cacheFirst_)] = start;
    return;
  }
  // The cache must stay one unbroken run, so a line that does not follow on starts it anew.
  if (n != cacheFirst_ + size || cache_.empty()) {
    cache_.clear();
    cacheFirst_ = n;
  }
  cache_.push_back(start);
  if (cache_.size() > kCacheLines) {
    const size_t drop = kCacheLines / 2;
    cache_.erase(cache_.begin(), cache_.begin() + static_cast<std::ptrdiff_t>(drop));
    cacheFirst_ += static_cast<int64_t>(drop);
  }
}

// A line neither newest nor cached costs a scan of at most 63 lines from the nearest kept entry.
int64_t LineReader::StartOf(int64_t n) {
  if (n == index_.Count()) return index_.Last() - 1;
  if (n >= cacheFirst_ && n < cacheFirst_ + static_cast<int64_t>(cache_.size()))
    return cache_[static_cast<size_t>(n - cacheFirst_)];
  int64_t line = 0, offset = 0;
  index_.Nearest(n, line, offset);
  int64_t start = offset - 1;
  Remember(line, start);
  for (; line < n; ++line) {
    int64_t next = 0;
    // A line known before that cannot be read again: the file has changed.
    if (ScanLine(start, nullptr, next) != LineRead::Ok) return -1;
    start = next;
    Remember(line + 1, start);
  }
  return start;
}

LineRead LineReader::Read(int64_t n, std::string& raw) {
  raw.clear();
  if (n < 1) return LineRead::End;
  while (n > index_.Count()) {
    LineRead r = IndexNext();
    if (r != LineRead::Ok) return r;
  }
  if (n == index_.Count() && index_.Complete()) return LineRead::End;
  // Line n is the first unread one: the scan that fetches its text also supplies the next index
  // entry.
  const bool learning = n == index_.Count();
  const int64_t start = StartOf(n);
  int64_t next = 0;
  LineRead r = ScanLine(start, &raw, next);
  if (learning && r == LineRead::Ok) index_.Append(next + 1);
  if (learning && r == LineRead::End) index_.MarkComplete();
  if (r == LineRead::Ok) {
    Remember(n, start);
    Remember(n + 1, next);
  }
  return r;
}

LineRead LineReader::IndexNext() {
  if (index_.Complete()) return LineRead::End;
  int64_t next = 0;
  LineRead r = ScanLine(index_.Last() - 1, nullptr, next);
  if (r == LineRead::Ok) index_.Append(next + 1);
  if (r == LineRead::End) index_.MarkComplete();
  return r;
}

LineRead LineReader::IndexAll() {
  while (!index_.Complete()) {
    LineRead r = IndexNext();
    if (r == LineRead::GiveUp) return r;
  }
  return LineRead::Ok;
}

// Scans from the start of the file, since index_ no longer has the entries between its steps;
// index_ is left unchanged.
std::vector<int64_t> LineReader::AllEntries(bool& complete) {
  std::vector<int64_t> entries{1};
  int64_t start = 0, next = 0;
  for (;;) {
    LineRead r = ScanLine(start, nullptr, next);
    if (r != LineRead::Ok) {
      complete = r == LineRead::End;
      return entries;
    }
    entries.push_back(next + 1);
    start = next;
  }
}

}  // namespace tvx
