#include "engine/run_io.h"

#include <algorithm>
#include <cstring>

namespace tvx {

int64_t StringSource::Read(int64_t offset, char* dest, int64_t count) {
  if (offset < 0 || count <= 0 || offset >= static_cast<int64_t>(data_.size())) return 0;
  const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - offset);
  std::memcpy(dest, data_.data() + offset, static_cast<size_t>(n));
  return n;
}

SendStatus PrinterSink::Send(std::string_view text) {
  if (text.empty()) return SendStatus::Sent;
  const int64_t from = end_;
  kept_.append(text);
  end_ += static_cast<int64_t>(text.size());
  if (findPages_) {
    for (size_t at = text.find('\f'); at != std::string_view::npos; at = text.find('\f', at + 1))
      marks_.push_back({from + static_cast<int64_t>(at) + 1, ""});
  }
  return Deliver(from, std::string());
}

void PrinterSink::PageStart(std::string_view restore) {
  if (marks_.back().Offset == end_) {
    marks_.back().Restore = std::string(restore);
  } else {
    marks_.push_back({end_, std::string(restore)});
  }
}

int64_t PrinterSink::Restart(int64_t certain, std::string& prefix) {
  const int64_t safe = openingStart_ + std::max<int64_t>(0, certain - openingPrefix_);
  // The last page that began at or before the first byte that may be lost.
  size_t m = marks_.size();
  while (m > 1 && marks_[m - 1].Offset > safe) --m;
  const Mark& mark = marks_[m - 1];
  // The side's first page needs nothing before it: its own set-up opens it.
  prefix = mark.Offset == 0 ? std::string() : formFeed_ + mark.Restore;
  openingStart_ = std::max(mark.Offset, keptStart_);
  openingPrefix_ = static_cast<int64_t>(prefix.size());
  return openingStart_;
}

void PrinterSink::Forget(int64_t certain) {
  const int64_t safe = certain < 0 ? end_ : openingStart_ + std::max<int64_t>(0, certain - openingPrefix_);
  size_t m = 0;
  while (m + 1 < marks_.size() && marks_[m + 1].Offset <= safe) ++m;
  marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(m));
  // Memory stays bounded: past the limit the oldest bytes go, sure or not.
  const int64_t start = std::max(marks_[0].Offset, end_ - static_cast<int64_t>(kMaxKept));
  const int64_t drop = start - keptStart_;
  // Erasing the front costs the length of what stays: only now and then.
  if (drop <= 0 || (drop < int64_t{1} << 20 && static_cast<size_t>(drop) < kept_.size() / 2)) return;
  kept_.erase(0, static_cast<size_t>(drop));
  keptStart_ = start;
}

SendStatus PrinterSink::Deliver(int64_t from, std::string prefix) {
  for (bool again = true; again;) {
    again = false;
    const std::string data = prefix + kept_.substr(static_cast<size_t>(from - keptStart_));
    std::string_view pending(data);
    while (!pending.empty()) {
      int status = -1;
      link_.Write(pending, status);
      if (status == -1) break;
      if (std::string refusal = link_.Refusal(); !refusal.empty()) {
        refusal_ = std::move(refusal);
        return SendStatus::Failed;
      }
      int64_t certain = 0;
      const bool lost = link_.Lost(certain);
      if (!host_.PrinterError()) return SendStatus::Cancelled;
      if (lost) {
        from = Restart(certain, prefix);
        again = true;
        break;
      }
      // Resend from the first byte the printer did not take.
      pending.remove_prefix(std::min(static_cast<size_t>(status < 0 ? 0 : status), pending.size()));
    }
  }
  Forget(link_.Certain());
  return SendStatus::Sent;
}

SendStatus PrinterSink::Finish() {
  while (true) {
    link_.Close();
    int64_t certain = 0;
    if (!link_.Lost(certain)) return SendStatus::Sent;
    if (!host_.PrinterError()) {
      link_.Abandon();
      return SendStatus::Cancelled;
    }
    std::string prefix;
    const int64_t from = Restart(certain, prefix);
    if (const SendStatus s = Deliver(from, prefix); s != SendStatus::Sent) return s;
  }
}

void BufferedSink::PageStart(std::string_view restore) {
  if (!target_.WantsPageStarts()) return;
  // The mark must follow exactly the bytes before it.
  if (!held_.empty()) {
    pendingStatus_ = target_.Send(held_);
    held_.clear();
  }
  target_.PageStart(restore);
}

SendStatus BufferedSink::Send(std::string_view text) {
  if (pendingStatus_ != SendStatus::Sent) return pendingStatus_;
  if (held_.size() + text.size() > capacity_) {
    if (SendStatus s = Flush(); s != SendStatus::Sent) return s;
    if (text.size() >= capacity_) return target_.Send(text);
  }
  held_.append(text);
  return SendStatus::Sent;
}

SendStatus BufferedSink::Flush() {
  if (pendingStatus_ != SendStatus::Sent) return pendingStatus_;
  if (held_.empty()) return target_.Flush();
  const SendStatus s = target_.Send(held_);
  held_.clear();
  return s != SendStatus::Sent ? s : target_.Flush();
}

}  // namespace tvx
