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
  while (!text.empty()) {
    int status = -1;
    link_.Write(text, status);
    if (status == -1) return SendStatus::Sent;
    if (!host_.PrinterError()) return SendStatus::Cancelled;
    // Resend from the first byte the printer did not take.
    const size_t taken = status < 0 ? 0 : std::min(static_cast<size_t>(status), text.size());
    text.remove_prefix(taken);
  }
  return SendStatus::Sent;
}

SendStatus BufferedSink::Send(std::string_view text) {
  if (held_.size() + text.size() > capacity_) {
    if (SendStatus s = Flush(); s != SendStatus::Sent) return s;
    if (text.size() >= capacity_) return target_.Send(text);
  }
  held_.append(text);
  return SendStatus::Sent;
}

SendStatus BufferedSink::Flush() {
  if (held_.empty()) return target_.Flush();
  const SendStatus s = target_.Send(held_);
  held_.clear();
  return s != SendStatus::Sent ? s : target_.Flush();
}

}  // namespace tvx
