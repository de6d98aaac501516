/*
 * Maps the printer ports to destinations and sends their data through transports that are created
 * on first use and then kept. Write opens a port when needed and retries; Close ends the side.
 * When a connection takes bytes with it, NoteLoss records how many are certain, and the caller
 * collects that through Lost to decide where to restart. Public methods take ports from 1, while
 * the arrays count from 0.
 */
#include "host/lpt/printer_ports.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "host/fs/io_errors.h"
#include "host/lpt/detect.h"

namespace tvx::host {

double ParseTimeout(const char* value) {
  if (value == nullptr) return PrinterPorts::kDefaultTimeoutSeconds;
  char* end = nullptr;
  double v = std::strtod(value, &end);
  // The whole value must be a number above 0 and up to 3600; "30s" and "nan" both give the
  // default.
  if (end == value || *end != '\0' || !(v > 0) || v > 3600) return PrinterPorts::kDefaultTimeoutSeconds;
  return v;
}

std::unique_ptr<PrinterPorts> PrinterPorts::FromEnvironment() {
  std::array<std::string, kPorts> dest;
  bool any = false;
  for (int i = 0; i < kPorts; ++i) {
    std::string name = "TARVENIX_LPT" + std::to_string(i + 1);
    if (const char* v = std::getenv(name.c_str())) {
      dest[i] = v;
      // A variable that is set but empty counts too, which lets the user switch detection off.
      any = true;
    }
  }
  auto ports = std::make_unique<PrinterPorts>(dest, ParseTimeout(std::getenv("TARVENIX_LPT_TIMEOUT")));
  ports->autoDetect_ = !any;
  return ports;
}

PrinterPorts::PrinterPorts(std::array<std::string, kPorts> destinations, double timeoutSeconds)
    : destinations_(std::move(destinations)), timeoutSeconds_(timeoutSeconds) {}

PrinterPorts::~PrinterPorts() {
  // Abandoning closes with a timeout of 0, so the destructor asks for no wait on a printer.
  for (int p = 1; p <= kPorts; ++p) Close(p, true);
}

void PrinterPorts::ResolveDefault() {
  // Looked up on first use, so a program that never prints never asks.
  if (!autoDetect_) return;
  // Cleared first, so the lookup happens once even if it finds nothing.
  autoDetect_ = false;
  destinations_[0] = DetectDefaultPrinter();
}

int PrinterPorts::Count() {
  ResolveDefault();
  int n = 0;
  for (const std::string& d : destinations_)
    if (!d.empty()) ++n;
  return n;
}

const std::string& PrinterPorts::Destination(int port) {
  static const std::string kNone;
  ResolveDefault();
  return port >= 1 && port <= kPorts ? destinations_[port - 1] : kNone;
}

int PrinterPorts::OpenForWrite(int i) {
  if (!transports_[i]) transports_[i] = MakeTransport(destinations_[i]);
  const int err = transports_[i] ? transports_[i]->Open(timeoutSeconds_) : kErrDeviceUnavailable;
  open_[i] = err == kErrNone;
  // The count belongs to one opening, as does the transport's CertainBytes that it is compared
  // with.
  taken_[i] = 0;
  // While resuming after a loss the refusal is not kept, so Write goes through its normal retry
  // instead of giving up at once.
  if (!open_[i] && !resuming_[i] && transports_[i]) refusal_[i] = transports_[i]->Refusal();
  if (open_[i]) resuming_[i] = false;
  return err;
}

// On failure status is the number of bytes taken from data, where the caller can go on; -1 means
// that nothing is left to send.
int PrinterPorts::Write(int port, const std::string& data, int& status) {
  status = -1;
  if (data.empty()) return kErrNone;
  ResolveDefault();
  if (port < 1 || port > kPorts || destinations_[port - 1].empty()) {
    status = 0;
    return kErrDeviceUnavailable;
  }
  int i = port - 1;
  lost_[i] = false;
  refusal_[i].clear();
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  size_t sent = 0;
  int tries = 0;  // failed tries of the byte at `sent`
  int err = kErrNone;
  while (sent < data.size()) {
    if (!open_[i]) {
      err = OpenForWrite(i);
      // Cleared above, so text here comes from this opening and ends the write without a second
      // try.
      if (!refusal_[i].empty()) {
        status = 0;
        return err;
      }
    }
    if (open_[i]) {
      size_t taken = 0;
      bool lost = false;
      err = transports_[i]->Write(bytes + sent, data.size() - sent, timeoutSeconds_, taken, lost);
      sent += taken;
      taken_[i] += taken;
      if (err == kErrNone && sent == data.size()) break;
      // Progress restarts the count. If 600 of 1000 bytes are taken before an error, the rest is
      // tried once more; a second failure that takes nothing returns status 600.
      if (taken > 0) tries = 0;
      if (lost) {
        // Bytes the connection took with it cannot be sent again from here:
        // only the caller knows where a safe restart is. Never a quiet retry.
        transports_[i]->Close(0);
        open_[i] = false;
        NoteLoss(i);
        status = static_cast<int>(sent);
        return err == kErrNone ? kErrDeviceIo : err;
      }
    }
    if (++tries >= 2) {
      status = static_cast<int>(sent);
      return err == kErrNone ? kErrDeviceFault : err;
    }
  }
  status = -1;
  return kErrNone;
}

void PrinterPorts::NoteLoss(int i) {
  lost_[i] = true;
  resuming_[i] = true;
  // The smaller value holds: a transport may report UINT64_MAX for a finished job, while a device
  // with 100000 bytes taken is certain of 34464.
  lostCertain_[i] = static_cast<int64_t>(std::min(taken_[i], transports_[i]->CertainBytes()));
}

int PrinterPorts::Close(int port, bool abandon) {
  if (port < 1 || port > kPorts) return kErrBadFileNumber;
  int i = port - 1;
  lost_[i] = false;
  resuming_[i] = false;  // the side is over: the next opening is a first one
  if (!open_[i]) return kErrNone;
  const int err = transports_[i]->Close(abandon ? 0 : timeoutSeconds_);
  // The printer holds the side but has not finished it: still open.
  if (err == kErrDeviceFault && !abandon && transports_[i]->Holding()) return err;
  open_[i] = false;
  // A connection reset while the printer was reading the end of the side.
  if (err == kErrDeviceIo && !abandon) NoteLoss(i);
  return err;
}

bool PrinterPorts::Finished(int port) const {
  if (port < 1 || port > kPorts) return true;
  // A loss counts as unfinished until Lost has collected it or Close has cleared it.
  return !open_[port - 1] && !lost_[port - 1];
}

int64_t PrinterPorts::Certain(int port) {
  if (port < 1 || port > kPorts || !open_[port - 1]) return 0;
  return static_cast<int64_t>(std::min(taken_[port - 1], transports_[port - 1]->CertainBytes()));
}

std::string PrinterPorts::Refusal(int port) {
  if (port < 1 || port > kPorts) return {};
  // Handed out once; a second call returns an empty string.
  return std::exchange(refusal_[port - 1], std::string());
}

int PrinterPorts::FinishedJob(int port, std::string& queue) const {
  if (port < 1 || port > kPorts || !transports_[port - 1]) return 0;
  return transports_[port - 1]->FinishedJob(queue);
}

bool PrinterPorts::Lost(int port, int64_t& certain) {
  certain = 0;
  if (port < 1 || port > kPorts || !lost_[port - 1]) return false;
  // Reading the loss clears it, so each one is reported once.
  lost_[port - 1] = false;
  certain = lostCertain_[port - 1];
  return true;
}

}  // namespace tvx::host
