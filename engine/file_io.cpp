/*
 * Passes a run's reads, writes and printer calls on to the file services, holding just a handle or
 * port number. Failed file calls return 0 bytes or Failed, and the error number stays behind for
 * LastError.
 */
#include "engine/file_io.h"

#include "host/file_services.h"

namespace tvx {

FileDocument::FileDocument(FileServices& files, int handle) : files_(files), handle_(handle) {}

int64_t FileDocument::Read(int64_t offset, char* dest, int64_t count) {
  files_.Seek(handle_, offset);
  int64_t n = 0;
  // After a failed seek the read is skipped, so the check below sees the seek's own error.
  if (!files_.IoFailed()) n = files_.ReadBlock(handle_, dest, count);
  // A short read at the end of the file is no error.
  if (files_.IoFailed() && files_.IoErrorNumber() != kIoPastEnd) {
    Keep(files_.IoErrorNumber());
    return 0;
  }
  return n > 0 ? n : 0;
}

void FileDocument::Keep(int error) {
  // Later errors don't replace the first.
  if (error_ == 0) error_ = error;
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
  // A status of -1 means the data was taken whole.
  lastRefused_ = status != -1;
}

bool PortLink::Lost(int64_t& certain) { return files_.PrinterLost(port_, certain); }
int64_t PortLink::Certain() { return files_.PrinterCertain(port_); }
std::string PortLink::Refusal() { return files_.PrinterRefusal(port_); }

bool PortLink::Close() { return files_.PrinterClose(port_); }
void PortLink::Abandon() { files_.PrinterClose(port_, true); }

}  // namespace tvx
