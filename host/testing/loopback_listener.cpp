/*
 * Runs a small TCP server on its own thread, one connection at a time, to record what a sender
 * delivers and act out faults on it. Run polls the listening socket until Accept takes a
 * connection, then calls ReadOnce until that connection ends and its data joins finished_.
 * Settings and results are shared under mutex_; the open connection, in Reading, belongs to the
 * worker thread alone.
 */
#include "host/testing/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace tvx::host {

LoopbackListener::LoopbackListener(int receiveBuffer) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Beyond the system's limit only for root: then the buffer is as large
  // as asked, as a printer's memory is.
  if (receiveBuffer > 0 && setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer, sizeof receiveBuffer) != 0)
    setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // The port is left 0, so the system picks a free one and getsockname reads it back; port_ stays
  // 0 if a step fails.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(listenFd_, 4) == 0 &&
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackListener::~LoopbackListener() {
  // The socket is closed only after the join, as the thread uses listenFd_ and may close it
  // itself. A StallThenReset hold in progress delays the join.
  stop_ = true;
  thread_.join();
  if (listenFd_ >= 0) close(listenFd_);
}

void LoopbackListener::Pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void LoopbackListener::Resume() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

void LoopbackListener::Slow(size_t bytesPerTick) {
  std::lock_guard lock(mutex_);
  slow_ = bytesPerTick;
}

void LoopbackListener::ResetAfter(size_t bytes) {
  std::lock_guard lock(mutex_);
  resetAfter_ = bytes;
  resetArmed_ = true;
}

void LoopbackListener::Plan(std::vector<Fault> faults) {
  std::lock_guard lock(mutex_);
  plan_ = std::move(faults);
}

std::vector<std::string> LoopbackListener::WaitForConnections(size_t count, double seconds) {
  std::unique_lock lock(mutex_);
  // finished_ is never emptied, so count runs from construction: to wait for a third connection,
  // pass 3. After a timeout the list may be shorter.
  changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return finished_.size() >= count; });
  return finished_;
}

void LoopbackListener::Run() {
  Reading r;
  while (!stop_) {
    bool paused;
    size_t slow;
    {
      std::lock_guard lock(mutex_);
      paused = paused_;
      slow = slow_;
    }
    // While paused, no input is asked for, so unread bytes pile up at the sender. Once ResetAfter
    // has closed the listener, poll ignores the -1 and the loop only ticks.
    pollfd p{r.fd >= 0 ? r.fd : listenFd_, static_cast<short>(r.fd >= 0 && paused ? 0 : POLLIN), 0};
    if (poll(&p, 1, 10) <= 0) continue;
    if (r.fd < 0) {
      Accept(r);
    } else {
      ReadOnce(r, slow);
    }
  }
  if (r.fd >= 0) close(r.fd);
}

void LoopbackListener::Accept(Reading& r) {
  if (listenFd_ < 0) return;
  r.fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  r.data.clear();
  std::lock_guard lock(mutex_);
  r.resetThis = resetArmed_;
  r.resetAt = resetAfter_;
  resetArmed_ = false;
  r.armed = false;
  // The fault is copied, so ReadOnce can change its Kind without touching plan_.
  for (const Fault& f : plan_) {
    if (f.Connection == accepted_) {
      r.fault = f;
      r.armed = true;
    }
  }
  ++accepted_;
}

void LoopbackListener::ReadOnce(Reading& r, size_t slow) {
  Fault& fault = r.fault;
  char buf[4096];
  size_t want = sizeof buf;
  // Reads are cut to stop exactly at the fault: with At 5000, a full read of 4096 leaves at most
  // 904 for the next.
  if (r.resetThis) want = std::min(want, r.resetAt - r.data.size());
  if (r.armed) want = std::min(want, fault.At - std::min(fault.At, r.data.size()));
  if (slow > 0) {
    want = std::min(want, slow);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // want is already 0 here, so after the hold nothing more is read and the reset follows in this
  // same call.
  if (r.armed && r.data.size() >= fault.At && fault.Kind == FaultKind::StallThenReset) {
    std::this_thread::sleep_for(std::chrono::milliseconds(fault.HoldMs));
    fault.Kind = FaultKind::Reset;
  }
  if (r.armed && r.data.size() >= fault.At && fault.Kind == FaultKind::Stall) {
    std::lock_guard lock(mutex_);
    paused_ = true;
    // Disarmed, or the connection would stall again after Resume.
    r.armed = false;
    return;
  }
  ssize_t n = want == 0 ? 0 : read(r.fd, buf, want);
  if (n > 0) r.data.append(buf, static_cast<size_t>(n));
  const bool faultNow =
      r.armed && r.data.size() >= fault.At && fault.Kind != FaultKind::Stall && fault.Kind != FaultKind::StallThenReset;
  bool reset = (r.resetThis && r.data.size() >= r.resetAt) || (faultNow && fault.Kind == FaultKind::Reset);
  if (n > 0 && !reset && !faultNow) return;
  if (faultNow && reset) {
    // Linger with zero time makes close send a reset instead of a normal end.
    linger hard{1, 0};
    setsockopt(r.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else if (reset) {
    linger hard{1, 0};
    setsockopt(r.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(listenFd_);
    listenFd_ = -1;
  }
  close(r.fd);
  r.fd = -1;
  std::lock_guard lock(mutex_);
  finished_.push_back(r.data);
  changed_.notify_all();
}

// Never listens, so the port refuses connections; returns 0 on failure.
int ClosedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

}  // namespace tvx::host
