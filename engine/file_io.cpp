#include "engine/file_io.h"

#include "host/file_services.h"

namespace tvx {

int64_t FileDocument::Read(int64_t offset, char* dest, int64_t count) {
  files_.Seek(handle_, offset);
  if (files_.IoFailed()) return 0;
  const int64_t n = files_.ReadBlock(handle_, dest, count);
  return n > 0 ? n : 0;
}

SendStatus FileSink::Send(std::string_view text) {
  files_.WriteBlock(handle_, text.data(), static_cast<int64_t>(text.size()));
  if (files_.IoFailed()) {
    error_ = files_.IoErrorNumber();
    return SendStatus::Failed;
  }
  return SendStatus::Sent;
}

void PortLink::Write(std::string_view data, int& status) {
  files_.PrinterWrite(port_, std::string(data), status);
  lastRefused_ = status != -1;
}

void PortLink::Close() { files_.PrinterClose(port_); }
void PortLink::Abandon() { files_.PrinterClose(port_, true); }

}  // namespace tvx
