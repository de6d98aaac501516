#pragma once
// The printer ports LPT1 to LPT3 over host destinations, with the retry and
// time-out rule of PrinterWrite.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/lpt/transport.h"

namespace tvx::host {

class PrinterPorts {
 public:
  static constexpr int kPorts = 3;
  static constexpr double kDefaultTimeoutSeconds = 20.0;

  // TARVENIX_LPT1..3 and TARVENIX_LPT_TIMEOUT; without any TARVENIX_LPTn,
  // LPT1 is the first printer device found, else the spooler's default.
  static std::unique_ptr<PrinterPorts> FromEnvironment();
  // Explicit destinations ("" = no printer on that port).
  PrinterPorts(std::array<std::string, kPorts> destinations, double timeoutSeconds);
  ~PrinterPorts();

  // Ports that have a destination.
  int Count();
  const std::string& Destination(int port);
  // Sends the data; status -1 when all went, else the count of bytes the
  // destination took before the one it refused twice. Returns the error.
  int Write(int port, const std::string& data, int& status);
  // Ends one side's use of the port; the next write opens it again. An
  // abandoned side (the user cancelled) does not wait for a printer that
  // stopped taking data to take what is still on its way. A printer that
  // has not said it finished the side within the time-out keeps the port
  // open (kErrDeviceFault): closing again waits on.
  int Close(int port, bool abandon = false);
  // After Close: the side is over (not lost, not still held by the printer).
  bool Finished(int port) const;
  // Whether the last Write or Close ended because the connection to the
  // printer was lost (it was not tried again); certain: how many bytes of
  // that opening the printer certainly received. Clears the report.
  bool Lost(int port, int64_t& certain);
  // Of the bytes taken since the port was opened, how many the printer
  // certainly received (0 while it is closed).
  int64_t Certain(int port);
  // Why the last Write could not open the port: its destination refused the
  // connection or cannot be reached ("" otherwise, and after a lost
  // connection: reopening is then part of carrying on). Clears the report.
  std::string Refusal(int port);
  // The spooler job the port's last closing finished (a raw cups: queue's),
  // with its queue; 0 for none.
  int FinishedJob(int port, std::string& queue) const;

  double TimeoutSeconds() const { return timeoutSeconds_; }

 private:
  PrinterPorts() = default;
  void ResolveDefault();
  void NoteLoss(int index);
  // Opens the port at index for a write; the error status. A destination
  // that refused the connection at a side's first opening keeps its reason
  // in refusal_ (a reopening after a loss never counts as refused).
  int OpenForWrite(int index);

  std::array<std::string, kPorts> destinations_;
  std::array<std::unique_ptr<PrinterTransport>, kPorts> transports_;
  std::array<bool, kPorts> open_{};
  std::array<uint64_t, kPorts> taken_{};  // since the port was opened
  std::array<bool, kPorts> lost_{};
  std::array<bool, kPorts> resuming_{};  // reopening after a lost connection
  std::array<std::string, kPorts> refusal_;
  std::array<int64_t, kPorts> lostCertain_{};
  double timeoutSeconds_ = kDefaultTimeoutSeconds;
  bool autoDetect_ = false;
};

// The time-out from a TARVENIX_LPT_TIMEOUT value (seconds, may have a
// fraction); the default for anything that is not a positive number.
double ParseTimeout(const char* value);

}  // namespace tvx::host
