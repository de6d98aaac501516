/*
 * Parses a range of sheets and cuts a side's printer stream down to the pages inside it.
 * SideFilePages scans the bytes, sends them on up to and including each form feed, then calls
 * PageStart with the modes in force; SheetRangeSink counts those calls and forwards or drops what
 * comes between. Both hold back bytes that a piece boundary may have split, so Flush has to follow
 * the last Send.
 */
#include "engine/sheet_range.h"

#include <algorithm>
#include <charconv>

#include "printer/carrier.h"
#include "printer/control_bytes.h"
#include "printer/escape.h"

namespace tvx {
namespace {

bool ParseCount(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "2x" fails, as do "-2", "+2" and a number too big for
  // int64_t.
  return error == std::errc() && end == text.data() + text.size() && value >= 1;
}

}  // namespace

bool ParseSheetRange(const std::string& text, SheetRange& range) {
  const size_t dash = text.find('-');
  SheetRange r;
  if (dash == std::string::npos) {
    if (!ParseCount(text, r.First)) return false;
    r.Last = r.First;
  } else {
    if (!ParseCount(std::string_view(text).substr(0, dash), r.First)) return false;
    const std::string_view last = std::string_view(text).substr(dash + 1);
    // For "3-" last is empty and r.Last stays 0, which Kept() reads as no upper limit; "5-3" fails
    // the comparison.
    if (!last.empty() && (!ParseCount(last, r.Last) || r.Last < r.First)) return false;
  }
  range = r;
  return true;
}

SendStatus SheetRangeSink::Send(std::string_view text) {
  if (judged_) return Pass(text);
  start_.append(text);
  // So far a proper prefix of the announcement, so the bytes wait in start_ until more text or a
  // page start decides.
  if (start_.size() < kCarryingStream.size() && kCarryingStream.starts_with(start_)) return SendStatus::Sent;
  return Judge();
}

SendStatus SheetRangeSink::Judge() {
  judged_ = true;
  const std::string start = std::move(start_);
  start_.clear();
  std::string_view rest = start;
  if (rest.starts_with(kCarryingStream)) {
    // Goes to the target even when page 1 is outside the range; only the rest is filtered by Pass.
    if (SendStatus s = target_.Send(kCarryingStream); s != SendStatus::Sent) return s;
    rest.remove_prefix(kCarryingStream.size());
  }
  return Pass(rest);
}

SendStatus SheetRangeSink::Pass(std::string_view text) {
  if (Kept()) return target_.Send(text);
  if (page_ > range_.Last && range_.Last > 0 && !text.empty()) droppedAfter_ = true;
  return SendStatus::Sent;
}

void SheetRangeSink::PageStart(std::string_view restore) {
  // Bytes still held belong to the page that is ending, so they are judged before page_ moves on.
  if (!judged_) Judge();
  const bool was = Kept();
  ++page_;
  if (!Kept()) return;
  // The first page kept after pages left out starts in its modes.
  if (!was) target_.Send(restore);
  target_.PageStart(restore);
}

SendStatus SheetRangeSink::Flush() {
  if (!judged_) {
    if (SendStatus s = Judge(); s != SendStatus::Sent) return s;
  }
  if (droppedAfter_) {
    droppedAfter_ = false;
    // Sent straight to the target, because Pass would drop it on a page past the range.
    if (SendStatus s = target_.Send(closing_); s != SendStatus::Sent) return s;
  }
  return target_.Flush();
}

SendStatus SideFilePages::Send(std::string_view text) {
  if (held_.empty()) return Scan(text);
  std::string joined = std::move(held_);
  held_.clear();
  joined.append(text);
  return Scan(joined);
}

size_t SideFilePages::Code(std::string_view text) {
  // The bold codes of the code set (what a translating run writes), then
  // any the escape table knows (what a run that keeps codes passes on).
  const PrinterCodeSet& c = setup_.Codes;
  for (const auto& [code, on] : {std::pair{std::string_view(c.BoldOn), true}, {std::string_view(c.BoldOff), false}}) {
    if (code.size() > 1 && text.starts_with(code)) {
      bold_ = on;
      return code.size();
    }
    if (code.size() > 1 && text.size() < code.size() && code.starts_with(text)) return 0;
  }
  constexpr auto kLookahead = static_cast<size_t>(kEscapeLookahead);
  const std::string_view after = text.substr(1, kLookahead);
  const EscapeEffect fx = ParseEscape(after);
  const auto length = static_cast<size_t>(fx.Length);
  // Fewer bytes than the lookahead and a code longer than them: 0 makes Scan hold the code for the
  // next piece.
  if (after.empty() || (after.size() < kLookahead && length > after.size())) return 0;
  if (fx.Bold != Switch::None) bold_ = fx.Bold == Switch::On;
  return 1 + std::min(length, after.size());
}

SendStatus SideFilePages::Scan(std::string_view text) {
  size_t from = 0;
  for (size_t at = 0; at < text.size();) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b == kEscape) {
      // Stepping over the whole code keeps a parameter byte equal to a form feed from counting as
      // a page end.
      const size_t length = Code(text.substr(at));
      if (length == 0) {
        held_ = std::string(text.substr(at));
        text = text.substr(0, at);
        break;
      }
      at += length;
    } else if (b == kFormFeed) {
      ++at;
      if (SendStatus s = target_.Send(text.substr(from, at - from)); s != SendStatus::Sent) return s;
      from = at;
      target_.PageStart(PageModeCodes(setup_, bold_));
    } else {
      ++at;
    }
  }
  return from < text.size() ? target_.Send(text.substr(from)) : SendStatus::Sent;
}

SendStatus SideFilePages::Flush() {
  // A code cut off by the end of the file goes as it is.
  if (!held_.empty()) {
    const std::string rest = std::move(held_);
    held_.clear();
    if (SendStatus s = target_.Send(rest); s != SendStatus::Sent) return s;
  }
  return target_.Flush();
}

}  // namespace tvx
