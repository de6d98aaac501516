#pragma once
#include <string>

#include "host/lpt/transport.h"

namespace tvx::host {

// A printer device such as /dev/lp0 (parallel port driver) or /dev/usb/lp0.
// Written without blocking; the port status tells why a byte is refused.
class DeviceTransport : public PrinterTransport {
 public:
  explicit DeviceTransport(std::string path) : path_(std::move(path)) {}
  ~DeviceTransport() override;
  int Open(double timeoutSeconds) override;
  int Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) override;
  int Close(double timeoutSeconds) override;
  // A device that goes away (unplugged) loses what its driver and the
  // printer still held: assumed at most kHeldBytes.
  uint64_t CertainBytes() const override { return taken_ > kHeldBytes ? taken_ - kHeldBytes : 0; }
  static constexpr uint64_t kHeldBytes = uint64_t{64} * 1024;

 private:
  uint64_t taken_ = 0;
  // The error for a refused byte: from the port status where the driver
  // has one, else from errno.
  int RefusalError(int err) const;

  std::string path_;
  int fd_ = -1;
};

}  // namespace tvx::host
