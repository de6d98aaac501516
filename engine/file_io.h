#pragma once
// The run's sources and sinks over the file services.
#include <string>

#include "engine/run_io.h"

namespace tvx {

class FileServices;

// A file open in the file services, read at any offset. A seek or read
// that fails reads as the end of the data and is kept in LastError, so that
// the caller can fail the run instead of taking the file as ended.
class FileDocument : public DocumentSource {
 public:
  FileDocument(FileServices& files, int handle);
  int64_t Read(int64_t offset, char* dest, int64_t count) override;
  // The error status of the first failed seek or read, 0 while none failed.
  int LastError() const { return error_; }

 private:
  void Keep(int error);

  FileServices& files_;
  int handle_;
  int error_ = 0;
};

// Writes to an open file; any failed write fails the run.
class FileSink : public ByteSink {
 public:
  FileSink(FileServices& files, int handle) : files_(files), handle_(handle) {}
  SendStatus Send(std::string_view text) override;
  int LastError() const { return error_; }

 private:
  FileServices& files_;
  int handle_;
  int error_ = 0;
};

// A printer port LPTn.
class PortLink : public PrinterLink {
 public:
  PortLink(FileServices& files, int port) : files_(files), port_(port) {}
  void Write(std::string_view data, int& status) override;
  bool Lost(int64_t& certain) override;
  int64_t Certain() override;
  std::string Refusal() override;
  bool Close() override;
  void Abandon() override;
  // The last write was not taken whole: the printer stopped taking data.
  bool LastRefused() const { return lastRefused_; }

 private:
  FileServices& files_;
  int port_;
  bool lastRefused_ = false;
};

}  // namespace tvx
