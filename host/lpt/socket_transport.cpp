#include "host/lpt/socket_transport.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "host/fs/io_errors.h"
#include "host/lpt/deadline.h"

namespace tvx::host {
namespace {

// A small send buffer keeps few bytes in flight, so little is at stake
// when a connection is lost and "taken" stays close to "printed".
constexpr int kSendBuffer = 32 * 1024;

bool ConnectionLost(int err) {
  return err == EPIPE || err == ECONNRESET || err == ENOTCONN || err == ECONNABORTED || err == ETIMEDOUT ||
         err == EHOSTUNREACH || err == ENETUNREACH || err == ENETDOWN;
}

}  // namespace

bool SocketTransport::Parse(const std::string& destination, std::string& host, std::string& port) {
  std::string rest = destination.substr(std::string(kScheme).size());
  rest = rest.substr(0, rest.find_first_of("/?"));
  port = "9100";
  if (!rest.empty() && rest[0] == '[') {  // [IPv6]:port
    size_t close = rest.find(']');
    if (close == std::string::npos) return false;
    host = rest.substr(1, close - 1);
    if (close + 1 < rest.size() && rest[close + 1] == ':') port = rest.substr(close + 2);
  } else {
    size_t colon = rest.rfind(':');
    host = rest.substr(0, colon);
    if (colon != std::string::npos) port = rest.substr(colon + 1);
  }
  return !host.empty() && !port.empty();
}

SocketTransport::~SocketTransport() {
  if (fd_ >= 0) close(fd_);
}

int SocketTransport::Open(double timeoutSeconds) {
  if (fd_ >= 0) return kErrNone;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host_.c_str(), port_.c_str(), &hints, &list) != 0) return kErrDeviceUnavailable;
  int err = kErrDeviceUnavailable;
  Deadline deadline(timeoutSeconds);
  for (addrinfo* ai = list; ai != nullptr && fd_ < 0; ai = ai->ai_next) {
    int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    int size = kSendBuffer;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soError = 0;
      socklen_t len = sizeof soError;
      if (poll(&p, 1, deadline.LeftMs()) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 &&
          soError == 0)
        rc = 0;
    }
    if (rc == 0) {
      fd_ = fd;
      err = kErrNone;
    } else {
      close(fd);
    }
  }
  freeaddrinfo(list);
  return err;
}

int SocketTransport::Write(const uint8_t* data, size_t count, double timeoutSeconds, size_t& taken, bool& lost) {
  taken = 0;
  lost = false;
  Deadline deadline(timeoutSeconds);
  while (taken < count) {
    ssize_t n = send(fd_, data + taken, count - taken, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      deadline = Deadline(timeoutSeconds);  // the printer is taking data
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (deadline.Passed()) return kErrDeviceFault;  // stopped taking data
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, deadline.LeftMs());
      if ((p.revents & (POLLERR | POLLHUP)) == 0) continue;
      int soError = 0;
      socklen_t len = sizeof soError;
      getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len);
      errno = soError != 0 ? soError : EPIPE;
    }
    lost = n == 0 || ConnectionLost(errno);
    return lost ? kErrDeviceIo : ErrnoToError(errno);
  }
  return kErrNone;
}

int SocketTransport::Close(double timeoutSeconds) {
  if (fd_ < 0) return kErrNone;
  // Half-close and wait for the printer to close its end, so that nothing
  // still queued is cut off by a reset; whatever it sends back is dropped.
  int err = kErrNone;
  if (shutdown(fd_, SHUT_WR) == 0) {
    Deadline deadline(timeoutSeconds);
    char sink[512];
    while (!deadline.Passed()) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, deadline.LeftMs()) <= 0) continue;
      ssize_t n = recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
      if (n == 0) break;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        if (ConnectionLost(errno)) err = kErrDeviceIo;
        break;
      }
    }
  }
  close(fd_);
  fd_ = -1;
  return err;
}

}  // namespace tvx::host
