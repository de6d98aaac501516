#include "host/lpt/device_transport.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "host/fs/io_errors.h"
#include "host/lpt/deadline.h"
#include "host/lpt/lp_status.h"

namespace tvx::host {
namespace {

// Some printer drivers cannot be polled; a busy one is retried this often.
constexpr int kBusyRetryMs = 20;

}  // namespace

DeviceTransport::~DeviceTransport() {
  if (fd_ >= 0) close(fd_);
}

int DeviceTransport::Open(double timeoutSeconds) {
  if (fd_ >= 0) return kErrNone;
  fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return errno == ENOENT ? kErrDeviceUnavailable : ErrnoToError(errno);
  taken_ = 0;
  // Parallel port driver: report printer errors at once instead of
  // retrying forever. Other devices refuse these requests, which is fine.
  ioctl(fd_, LPABORT, 1);
  timeval tv{static_cast<time_t>(timeoutSeconds), 0};
  ioctl(fd_, LPSETTIMEOUT, &tv);
  return kErrNone;
}

int DeviceTransport::RefusalError(int err) const {
  int status = 0;
  if (ioctl(fd_, LPGETSTATUS, &status) == 0) {
    int e = ErrorFromBiosStatus(BiosStatusFromLp(status));
    if (e != kErrNone) return e;
  }
  if (err == ENOSPC) return kErrOutOfPaper;
  if (err == EIO || err == EAGAIN || err == EWOULDBLOCK || err == ETIMEDOUT || err == EBUSY) return kErrDeviceFault;
  return ErrnoToError(err);
}

int DeviceTransport::Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) {
  taken = 0;
  lost = false;
  Deadline deadline(timeoutSeconds);
  while (taken < count) {
    ssize_t n = write(fd_, data + taken, count - taken);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      taken_ += static_cast<uint64_t>(n);
      deadline = Deadline(timeoutSeconds);
      continue;
    }
    int err = n == 0 ? EAGAIN : errno;
    if (err == EINTR) continue;
    if (err != EAGAIN && err != EWOULDBLOCK) {
      // A device that went away (unplugged) must be opened again.
      lost = err == ENODEV || err == ENXIO;
      return RefusalError(err);
    }
    if (deadline.Passed()) return RefusalError(err);
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, deadline.LeftMs(kBusyRetryMs)) == 1) {
      // A driver without poll support reports ready at once: pace the retries.
      pollfd none{-1, 0, 0};
      poll(&none, 1, deadline.LeftMs(kBusyRetryMs));
    }
  }
  return kErrNone;
}

int DeviceTransport::Close(double) {
  if (fd_ < 0) return kErrNone;
  int err = close(fd_) == 0 ? kErrNone : ErrnoToError(errno);
  fd_ = -1;
  return err;
}

}  // namespace tvx::host
