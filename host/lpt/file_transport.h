#pragma once
#include <string>

#include "host/lpt/transport.h"

namespace tvx::host {

// file:PATH: the bytes are appended to a file, created when missing.
class FileTransport : public PrinterTransport {
 public:
  explicit FileTransport(std::string path) : path_(std::move(path)) {}
  ~FileTransport() override;
  int Open(double timeoutSeconds) override;
  int Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) override;
  int Close(double timeoutSeconds) override;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace tvx::host
