#include "host/lpt/socket_transport.h"

#include <linux/sockios.h>
#include <linux/tcp.h>  // the kernel's tcp_info, with the peer's window
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/fs/io_errors.h"
#include "host/lpt/deadline.h"

namespace tvx::host {
namespace {

// A small send buffer keeps few bytes in flight, so little is at stake
// when a connection is lost and "taken" stays close to "printed".
constexpr int kSendBuffer = 32 * 1024;
// A receiver offers as its window only part of the buffer that holds what
// it acknowledged: Linux offers about half of it, and as little as a quarter
// while the window is still growing. Bytes acknowledged but perhaps unread
// are taken to be up to this many times the widest window it offered.
constexpr uint64_t kBufferPerWindow = 4;
// While the printer takes nothing, how often its progress is looked at.
constexpr int kSampleMs = 50;
// Connection states of tcp_info (the kernel's numbering) in which the send
// queue still tells what the printer has not acknowledged.
constexpr int kEstablished = 1, kFinWait1 = 4, kFinWait2 = 5, kCloseWait = 8;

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

void SocketTransport::Sample() {
  // SIOCOUTQ: bytes in the send queue, sent or not, that the printer has not
  // acknowledged. An acknowledged byte may still sit in the printer's
  // receive buffer, which a reset throws away; the widest window it ever
  // offered tells how large that buffer is.
  int unacknowledged = 0;
  tcp_info info{};
  socklen_t len = sizeof info;
  if (ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged < 0) return;
  if (getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return;
  // Once the connection is reset the queue is emptied: it tells nothing.
  const int state = info.tcpi_state;
  if (state != kEstablished && state != kFinWait1 && state != kFinWait2 && state != kCloseWait) return;
  widestWindow_ = std::max<uint64_t>(widestWindow_, info.tcpi_snd_wnd);
  // The printer reads what it acknowledged: its window opens again.
  if (info.tcpi_snd_wnd > window_) ++progress_;
  window_ = info.tcpi_snd_wnd;
  const uint64_t acknowledged = taken_ - std::min<uint64_t>(taken_, static_cast<uint64_t>(unacknowledged));
  if (acknowledged > acknowledged_) ++progress_;
  acknowledged_ = std::max(acknowledged_, acknowledged);
  // Without a window ever seen (a kernel that does not report it), nothing
  // counts as certain.
  if (widestWindow_ == 0) return;
  const uint64_t held = widestWindow_ * kBufferPerWindow;
  const uint64_t read = acknowledged - std::min(acknowledged, held);
  certain_ = std::max(certain_, read);
}

SocketTransport::~SocketTransport() {
  if (fd_ >= 0) close(fd_);
}

int SocketTransport::Open(double timeoutSeconds) {
  refusal_.clear();
  if (fd_ >= 0) return kErrNone;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int lookup = getaddrinfo(host_.c_str(), port_.c_str(), &hints, &list);
  if (lookup != 0) {
    if (lookup == EAI_NONAME || lookup == EAI_SERVICE) refusal_ = "there is no host " + host_;
    return kErrDeviceUnavailable;
  }
  int err = kErrDeviceUnavailable;
  int connectError = 0;  // of the last address tried
  Deadline deadline(timeoutSeconds);
  for (addrinfo* ai = list; ai != nullptr && fd_ < 0; ai = ai->ai_next) {
    int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    int size = kSendBuffer;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
    connectError = rc == 0 ? 0 : errno;
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soError = 0;
      socklen_t len = sizeof soError;
      connectError = ETIMEDOUT;  // no answer before the time-out
      if (poll(&p, 1, deadline.LeftMs()) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0) {
        connectError = soError;
        if (soError == 0) rc = 0;
      }
    }
    if (rc == 0) {
      fd_ = fd;
      taken_ = certain_ = widestWindow_ = acknowledged_ = window_ = progress_ = 0;
      shutDown_ = printerClosed_ = holding_ = false;
      err = kErrNone;
    } else {
      close(fd);
    }
  }
  freeaddrinfo(list);
  // A printer that does not answer yet may be warming up (the Printer ERROR
  // window's OK tries again); one that says no, or cannot be reached, will
  // not change its mind by itself.
  if (err != kErrNone) {
    const std::string where = host_ + ":" + port_;
    if (connectError == ECONNREFUSED) refusal_ = where + " refused the connection";
    if (connectError == EHOSTUNREACH || connectError == ENETUNREACH) refusal_ = where + " cannot be reached";
  }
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
      taken_ += static_cast<uint64_t>(n);
      Sample();
      deadline = Deadline(timeoutSeconds);  // the printer is taking data
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (deadline.Passed()) return kErrDeviceFault;  // stopped taking data
      pollfd p{fd_, POLLOUT, 0};
      // Woken now and then to see how far the printer has read.
      poll(&p, 1, deadline.LeftMs(kSampleMs));
      Sample();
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
  holding_ = false;
  const int err = timeoutSeconds > 0 ? AwaitPrinterClose(timeoutSeconds) : kErrNone;
  if (err == kErrDeviceFault) {
    holding_ = true;
    return err;
  }
  close(fd_);
  fd_ = -1;
  return err;
}

int SocketTransport::AwaitPrinterClose(double timeoutSeconds) {
  // Acknowledged bytes are not printed bytes: a printer's buffer holds what
  // it acknowledged and has not read. The side is done only when the
  // printer closes its end after ours, as print servers wait for it.
  if (!shutDown_) {
    // Failing, the connection was reset before the side was closed.
    if (shutdown(fd_, SHUT_WR) != 0) return kErrDeviceIo;
    shutDown_ = true;
  }
  Deadline deadline(timeoutSeconds);
  char sink[512];
  while (!deadline.Passed()) {
    const uint64_t before = progress_;
    Sample();
    // A printer that is still taking or reading the end of the side gets
    // its time.
    if (progress_ > before) deadline = Deadline(timeoutSeconds);
    if (printerClosed_) {
      if (const int err = AfterPrinterClosed(); err != kErrDeviceFault) return err;
      poll(nullptr, 0, deadline.LeftMs(kSampleMs));
      continue;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, deadline.LeftMs(kSampleMs)) <= 0) continue;
    // Whatever the printer sends back is dropped.
    const ssize_t n = recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
    if (n == 0) printerClosed_ = true;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return kErrDeviceIo;
  }
  // It ended the connection before it had everything.
  if (printerClosed_) return kErrDeviceIo;
  return kErrDeviceFault;
}

int SocketTransport::AfterPrinterClosed() {
  // Bytes that reach a closed end are answered with a reset.
  int unacknowledged = 0;
  if (ioctl(fd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0) {
    certain_ = taken_;
    return kErrNone;
  }
  int soError = 0;
  socklen_t len = sizeof soError;
  if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError != 0) return kErrDeviceIo;
  return kErrDeviceFault;
}

}  // namespace tvx::host
