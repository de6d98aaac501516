#pragma once
#include <string>

#include "host/lpt/transport.h"

namespace tvx::host {

// socket://HOST[:PORT]: AppSocket (JetDirect) over TCP, port 9100 unless
// given; a path or query after the address ("/?snmp=false") is ignored.
class SocketTransport : public PrinterTransport {
 public:
  static constexpr const char* kScheme = "socket://";
  // Host and port of a socket destination; false when it names no host.
  static bool Parse(const std::string& destination, std::string& host, std::string& port);

  SocketTransport(std::string host, std::string port) : host_(std::move(host)), port_(std::move(port)) {}
  ~SocketTransport() override;
  int Open(double timeoutSeconds) override;
  int Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) override;
  int Close(double timeoutSeconds) override;
  bool Holding() const override { return holding_; }
  uint64_t CertainBytes() const override { return certain_; }
  std::string Refusal() const override { return refusal_; }

 private:
  // Updates certain_ from what the socket reports: the bytes the printer
  // acknowledged, less what its receive window shows it may still hold.
  void Sample();
  // After our half-close: kErrNone once the printer closed its end having
  // acknowledged everything, kErrDeviceIo when the connection broke first,
  // kErrDeviceFault when the time-out passed without either.
  int AwaitPrinterClose(double timeoutSeconds);
  // The printer closed its end: clean once it acknowledged every byte.
  int AfterPrinterClosed();

  std::string host_, port_;
  std::string refusal_;
  int fd_ = -1;
  uint64_t taken_ = 0;    // since Open
  uint64_t certain_ = 0;  // of those, certainly read by the printer
  uint64_t widestWindow_ = 0;
  uint64_t acknowledged_ = 0;  // by the printer's end of the connection
  uint64_t window_ = 0;        // the receive window it offered last
  uint64_t progress_ = 0;      // counts the samples that showed it working
  bool shutDown_ = false;      // our end is half-closed
  bool printerClosed_ = false;
  bool holding_ = false;  // the printer has the side and has not closed: still open
};

}  // namespace tvx::host
