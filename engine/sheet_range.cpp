#include "engine/sheet_range.h"

#include <charconv>

namespace tvx {
namespace {

bool ParseCount(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    if (!last.empty() && (!ParseCount(last, r.Last) || r.Last < r.First)) return false;
  }
  range = r;
  return true;
}

SendStatus SheetRangeSink::Send(std::string_view text) {
  if (Kept()) return target_.Send(text);
  if (page_ > range_.Last && range_.Last > 0 && !text.empty()) droppedAfter_ = true;
  return SendStatus::Sent;
}

void SheetRangeSink::PageStart(std::string_view restore) {
  const bool was = Kept();
  ++page_;
  if (!Kept()) return;
  // The first page kept after pages left out starts in its modes.
  if (!was) target_.Send(restore);
  target_.PageStart(restore);
}

SendStatus SheetRangeSink::Flush() {
  if (droppedAfter_) {
    droppedAfter_ = false;
    if (SendStatus s = target_.Send(closing_); s != SendStatus::Sent) return s;
  }
  return target_.Flush();
}

}  // namespace tvx
