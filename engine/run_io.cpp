/*
 * Carries one side's bytes to a printer link and works out where to resume when the connection
 * breaks. PrinterSink keeps a copy of the stream with a mark at each page start; Send adds to both
 * and Deliver writes until the link has taken everything. After a loss, Restart turns the certain
 * byte count into pages, asks the host, and picks the mark to resend from. Forget then trims what
 * is no longer needed, and Finish repeats the cycle until the link closes. BufferedSink can sit in
 * front, and must empty itself before passing on a page mark.
 */
#include "engine/run_io.h"

#include <algorithm>
#include <cstring>

namespace tvx {

int64_t StringSource::Read(int64_t offset, char* dest, int64_t count) {
  // Reading at or past the end gives 0, not an error. With 10 bytes held, offset 8 and count 5
  // copy 2.
  if (offset < 0 || count <= 0 || offset >= static_cast<int64_t>(data_.size())) return 0;
  const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data_.size()) - offset);
  std::memcpy(dest, data_.data() + offset, static_cast<size_t>(n));
  return n;
}

int64_t LostPages::Clamp(int64_t lastWhole) const {
  // Rounds down to a page of this side: with First 1 and Step 2, an answer of 6 becomes 5.
  // Anything before First becomes 0.
  int64_t page = lastWhole < First ? 0 : First + (lastWhole - First) / Step * Step;
  page = std::max(page, Earliest);
  return std::min(page, std::max(Latest, Earliest));
}

std::string MissingPagesText(const LostPages& lost) {
  if (lost.FirstMissing == lost.LastMissing)
    return "Page " + std::to_string(lost.FirstMissing) + " may not have printed.";
  return "Pages " + std::to_string(lost.FirstMissing) + " to " + std::to_string(lost.LastMissing) +
         " may not have printed.";
}

std::string TakeOutSheetsText(const LostPages& lost, int64_t lastWhole) {
  const int64_t whole = lost.Clamp(lastWhole);
  // With nothing whole, reprinting starts at the side's first page; otherwise one Step on, so
  // whole page 5 of Side One gives 7, which SheetOf puts on sheet 4.
  const int64_t first = whole == 0 ? lost.First : whole + lost.Step;
  if (first > lost.LastMissing) return {};
  const int64_t sheet1 = lost.SheetOf(first), sheet2 = lost.SheetOf(lost.LastMissing);
  const std::string pages = first == lost.LastMissing
                                ? "page " + std::to_string(first)
                                : "pages " + std::to_string(first) + " to " + std::to_string(lost.LastMissing);
  const std::string sheets = sheet1 == sheet2 ? "sheet " + std::to_string(sheet1)
                                              : "sheets " + std::to_string(sheet1) + " to " + std::to_string(sheet2);
  const bool one = first == lost.LastMissing;
  return "Take the " + std::string(sheet1 == sheet2 ? "sheet" : "sheets") + " with " + pages + " (" + sheets +
         "), and any blank sheet after " + (sheet1 == sheet2 ? "it" : "them") +
         ", out of the printed stack: " + (one ? "that page prints" : "those pages print") + " again.";
}

SendStatus PrinterSink::Send(std::string_view text) {
  if (text.empty()) return SendStatus::Sent;
  const int64_t from = end_;
  kept_.append(text);
  end_ += static_cast<int64_t>(text.size());
  if (findPages_) {
    // The page begins after its form feed, so the mark is one past it. These marks carry no
    // restore codes.
    for (size_t at = text.find('\f'); at != std::string_view::npos; at = text.find('\f', at + 1))
      marks_.push_back({from + static_cast<int64_t>(at) + 1, ""});
  }
  return Deliver(from, std::string());
}

void PrinterSink::PageStart(std::string_view restore) {
  // A mark already at this offset belongs to the same page, so only its codes are replaced; a
  // second mark would shift every later page number. The initial mark at 0 is filled in this way.
  if (marks_.back().Offset == end_) {
    marks_.back().Restore = std::string(restore);
  } else {
    marks_.push_back({end_, std::string(restore)});
  }
}

size_t PrinterSink::MarkAt(int64_t offset) const {
  size_t m = marks_.size();
  while (m > 1 && marks_[m - 1].Offset > offset) --m;
  return m - 1;
}

LostPages PrinterSink::Pages(int64_t certain) const {
  // `certain` also counts the opening's prefix, which is not part of the stream: opening at 5000
  // with a 20-byte prefix, 120 certain bytes mean offset 5100.
  const int64_t safe = openingStart_ + std::max<int64_t>(0, certain - openingPrefix_);
  // The page that holds the first byte that may be lost, and the one that
  // holds the last byte the printer took.
  const size_t first = MarkAt(safe);
  // The minus one keeps out a page whose mark lies exactly at sentEnd_, as none of its bytes have
  // gone yet.
  const size_t last = std::max(first, MarkAt(std::max(safe, sentEnd_ - 1)));
  const auto before = [&](size_t m) { return std::max<int64_t>(0, PageOf(m) - pageStep_); };
  LostPages lost;
  lost.First = firstPage_;
  lost.Step = pageStep_;
  lost.FirstMissing = PageOf(first);
  lost.LastMissing = PageOf(last);
  lost.Estimate = before(first);
  lost.Earliest = before(0);
  lost.Latest = before(marks_.size() - 1);
  return lost;
}

int64_t PrinterSink::Restart(int64_t certain, std::string& prefix) {
  const LostPages lost = Pages(certain);
  const int64_t answer = host_.ConnectionLost(lost);
  if (answer < 0) return -1;
  const int64_t lastWhole = lost.Clamp(answer);
  // The page after the last whole one.
  const int64_t next = lastWhole < firstPage_ ? 0 : (lastWhole - firstPage_) / pageStep_ + 1;
  // `next` counts pages from the side's start, while marks_ begins at firstMark_. On Side One,
  // whole page 5 gives index 3 (page 7); with two marks forgotten that is marks_[1].
  const size_t m =
      static_cast<size_t>(std::clamp<int64_t>(next - firstMark_, 0, static_cast<int64_t>(marks_.size()) - 1));
  const Mark& mark = marks_[m];
  // A printer that took anything of the side may stand anywhere on a sheet:
  // the page starts a fresh one. Untouched, the side's own set-up opens it.
  prefix = printerTook_ || mark.Offset != 0 ? formFeed_ + mark.Restore : std::string();
  // When the size limit has dropped the start of that page, resending begins at the oldest byte
  // still kept.
  openingStart_ = std::max(mark.Offset, keptStart_);
  openingPrefix_ = static_cast<int64_t>(prefix.size());
  sentEnd_ = openingStart_;
  return openingStart_;
}

void PrinterSink::Forget(int64_t certain) {
  const int64_t safe = certain < 0 ? end_ : openingStart_ + std::max<int64_t>(0, certain - openingPrefix_);
  size_t m = 0;
  while (m + 1 < marks_.size() && marks_[m + 1].Offset <= safe) ++m;
  // The mark of the page containing `safe` stays, so marks_ is never empty. firstMark_ advances by
  // the number erased, which keeps PageOf unchanged.
  marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(m));
  firstMark_ += static_cast<int64_t>(m);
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
    // Rebuilt on each pass of the outer loop, because Restart may have changed both the offset and
    // the prefix.
    const std::string data = prefix + kept_.substr(static_cast<size_t>(from - keptStart_));
    std::string_view pending(data);
    while (!pending.empty()) {
      int status = -1;
      link_.Write(pending, status);
      const size_t took = status < 0 ? pending.size() : std::min(static_cast<size_t>(status), pending.size());
      pending.remove_prefix(took);
      if (took > 0) printerTook_ = true;
      const auto consumed = static_cast<int64_t>(data.size() - pending.size());
      // Prefix bytes the printer took do not advance the stream position.
      sentEnd_ = from + std::max<int64_t>(0, consumed - static_cast<int64_t>(prefix.size()));
      if (status == -1) break;
      // Asked before Lost and before the host, since a refused connection ends the side without a
      // question.
      if (std::string refusal = link_.Refusal(); !refusal.empty()) {
        refusal_ = std::move(refusal);
        return SendStatus::Failed;
      }
      int64_t certain = 0;
      if (link_.Lost(certain)) {
        from = Restart(certain, prefix);
        if (from < 0) return SendStatus::Cancelled;
        again = true;
        break;
      }
      // Resent from the first byte the printer did not take.
      if (!host_.PrinterError()) return SendStatus::Cancelled;
    }
  }
  Forget(link_.Certain());
  return SendStatus::Sent;
}

// Each round waits for Close. A loss resends from the chosen page and closes again; a mere
// time-out only waits again if the host agrees.
SendStatus PrinterSink::Finish() {
  while (true) {
    if (!host_.WaitingForPrinter(true)) {
      link_.Abandon();
      return SendStatus::Cancelled;
    }
    // Done only once the printer has said it has the whole side.
    const bool done = link_.Close();
    host_.WaitingForPrinter(false);
    if (done) return SendStatus::Sent;
    int64_t certain = 0;
    if (link_.Lost(certain)) {
      std::string prefix;
      const int64_t from = Restart(certain, prefix);
      if (from < 0) {
        link_.Abandon();
        return SendStatus::Cancelled;
      }
      if (const SendStatus s = Deliver(from, prefix); s != SendStatus::Sent) return s;
    } else if (!host_.PrinterUnfinished()) {
      link_.Abandon();
      return SendStatus::Cancelled;
    }
  }
}

void BufferedSink::PageStart(std::string_view restore) {
  if (!target_.WantsPageStarts()) return;
  // The mark must follow exactly the bytes before it.
  if (!held_.empty()) {
    // PageStart cannot return a status, so a failure is stored here and every later Send or Flush
    // reports it.
    pendingStatus_ = target_.Send(held_);
    held_.clear();
  }
  target_.PageStart(restore);
}

SendStatus BufferedSink::Send(std::string_view text) {
  if (pendingStatus_ != SendStatus::Sent) return pendingStatus_;
  if (held_.size() + text.size() > capacity_) {
    if (SendStatus s = Flush(); s != SendStatus::Sent) return s;
    // Text as large as the buffer skips it, after the flush above so that the order holds.
    if (text.size() >= capacity_) return target_.Send(text);
  }
  held_.append(text);
  return SendStatus::Sent;
}

SendStatus BufferedSink::Flush() {
  if (pendingStatus_ != SendStatus::Sent) return pendingStatus_;
  if (held_.empty()) return target_.Flush();
  const SendStatus s = target_.Send(held_);
  // Emptied even after a failed send, so the same bytes are not handed over twice.
  held_.clear();
  return s != SendStatus::Sent ? s : target_.Flush();
}

}  // namespace tvx
