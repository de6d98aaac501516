/*
 * Appends the bytes to a host file with blocking writes, so the timeouts go unused. A second Open
 * or Close does nothing.
 */
#include "host/lpt/file_transport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/fs/io_errors.h"

namespace tvx::host {

FileTransport::~FileTransport() { Close(0); }

int FileTransport::Open(double) {
  if (fd_ >= 0) return kErrNone;
  fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ >= 0) return kErrNone;
  // With O_CREAT, a missing entry is a missing directory.
  return errno == ENOENT ? kErrPathNotFound : ErrnoToError(errno);
}

int FileTransport::Write(const uint8_t* data, size_t count, double, size_t& taken, bool& lost) {
  taken = 0;
  lost = false;
  // A write may take only part of the data; taken advances by that part and stays correct for the
  // caller on an error.
  while (taken < count) {
    ssize_t n = write(fd_, data + taken, count - taken);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? ErrnoToError(errno) : kErrDiskFull;
    taken += static_cast<size_t>(n);
  }
  return kErrNone;
}

int FileTransport::Close(double) {
  if (fd_ < 0) return kErrNone;
  int err = close(fd_) == 0 ? kErrNone : ErrnoToError(errno);
  // Forgotten even when close fails, since Linux has released the descriptor by then.
  fd_ = -1;
  return err;
}

}  // namespace tvx::host
