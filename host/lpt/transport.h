#pragma once
// A printer destination that takes raw bytes: a device, a socket, a spooler
// queue or a file. Every call returns an error number of host/fs/io_errors.h.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tvx::host {

class PrinterTransport {
 public:
  virtual ~PrinterTransport() = default;
  virtual int Open(double timeoutSeconds) = 0;
  // Hands over up to `count` bytes, waiting at most `timeoutSeconds` for the
  // destination to take more. `taken` is the number it took; the result is
  // 0 when it took them all, else the reason it stopped. `lost` is set when
  // the connection is gone and the transport must be opened again.
  virtual int Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) = 0;
  // Ends the use for one side: flushes, and finishes a spooler job. A
  // destination that must say when it has finished (a socket printer)
  // and has not within the time-out fails with kErrDeviceFault and stays
  // open (Holding): a later Close waits on, Close(0) gives up.
  virtual int Close(double timeoutSeconds) = 0;
  virtual bool Holding() const { return false; }
  // Of the bytes taken since the last Open, how many the printer certainly
  // received: what a lost connection cannot have taken with it. Kept after
  // a loss or a Close until the next Open. The default: all of them.
  virtual uint64_t CertainBytes() const { return UINT64_MAX; }
  // Why the last Open failed when the destination could not be reached at
  // all (it refused the connection, no route to it, an unknown host), for
  // the user; "" when it was reached or failed for another reason.
  virtual std::string Refusal() const { return {}; }
  // A spooler job the last closing finished (its queue in queue), to be
  // followed until it prints; 0 for none.
  virtual int FinishedJob(std::string& queue) const {
    (void)queue;
    return 0;
  }
};

// The transport for a destination string: "file:PATH", "socket://HOST[:PORT]",
// "cups:QUEUE" or "cups:", else a device path; options after "?" are not the
// transport's (host/lpt/route.h). nullptr for an empty string and for pdf:.
std::unique_ptr<PrinterTransport> MakeTransport(const std::string& destination);

}  // namespace tvx::host
