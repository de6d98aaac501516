#include "viewer/line_index.h"

#include <utility>

namespace tvx {

void LineIndex::Reset() {
  entries_.assign(1, 1);
  complete_ = false;
}

void LineIndex::Append(int64_t offset) {
  if (Count() < kMaxEntries) entries_.push_back(offset);
}

void LineIndex::Assign(std::vector<int64_t> entries, bool complete) {
  if (entries.size() > static_cast<size_t>(kMaxEntries)) entries.resize(kMaxEntries);
  if (entries.empty()) entries.push_back(1);
  entries_ = std::move(entries);
  complete_ = complete;
}

LineRead LineReader::Read(int n, std::string& raw) {
  raw.clear();
  if (n < 1) return LineRead::End;
  while (n > index_.Count()) {
    LineRead r = IndexNext();
    if (r != LineRead::Ok) return r;
  }
  return ReadAt(n, raw);
}

LineRead LineReader::IndexNext() {
  std::string raw;
  return ReadAt(index_.Count(), raw);
}

LineRead LineReader::IndexAll() {
  while (!index_.Finished()) {
    LineRead r = IndexNext();
    if (r == LineRead::GiveUp) return r;
  }
  return LineRead::Ok;
}

LineRead LineReader::ReadAt(int n, std::string& raw) {
  raw.clear();
  const bool learning = n == index_.Count();
  // The last entry of a full table starts a line whose end cannot be kept.
  if (learning && index_.Finished()) return LineRead::End;
  int64_t start = index_.Entry(n);
  if (start < 1) return LineRead::End;  // a damaged help index
  if (position_ != start - 1) {         // reading on from the line before needs no seek
    files_.Seek(handle_, start - 1);
    if (files_.IoFailed()) {
      position_ = -1;
      return LineRead::End;
    }
  }
  position_ = -1;
  raw = files_.ReadLine(handle_, kPieceLength);
  int status = files_.IoErrorNumber();
  if (status != kIoOk && status != kIoLineTooLong) {
    // Nothing left (or unreadable): the file ends before this line.
    raw.clear();
    if (learning) index_.MarkComplete();
    return LineRead::End;
  }
  while (status == kIoLineTooLong) {
    if (static_cast<int>(raw.size()) >= kGiveUpLength) {
      raw.clear();
      files_.SetIoError(kIoOutOfStringSpace);
      return LineRead::GiveUp;
    }
    raw += files_.ReadLine(handle_, kPieceLength);
    status = files_.IoErrorNumber();
  }
  if (learning) {
    // The real line end decides where the next line starts: 2 bytes for
    // CR LF, 1 for a lone LF or CR, none at the end of the file.
    int64_t next = files_.Tell(handle_);
    if (next < start - 1) {
      next = start - 1 + static_cast<int64_t>(raw.size());  // Tell failed
    } else {
      position_ = next;
    }
    index_.Append(next + 1);
  }
  return LineRead::Ok;
}

}  // namespace tvx
