#pragma once
// A TCP listener on 127.0.0.1 for the printer tests: it stands in for an
// AppSocket printer, records what each connection delivered, and can stop
// reading (a busy printer) or reset a connection (a lost one).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tvx::host {

class LoopbackListener {
 public:
  // receiveBuffer > 0 sets a small socket receive buffer, so that a paused
  // listener backs the sender up quickly.
  explicit LoopbackListener(int receiveBuffer = 0);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Port() const { return port_; }
  void Pause();
  void Resume();
  // A slow printer: at most this many bytes are taken every 10 ms (0: as fast as they come).
  void Slow(size_t bytesPerTick);
  // The next connection is reset (not closed cleanly) once it delivered
  // `bytes` bytes, and the listener stops accepting connections.
  void ResetAfter(size_t bytes);
  // Faults for the connections to come, counted in the order they are
  // accepted from 0, each once that connection has delivered `at` bytes:
  // Reset (an abortive close, as a printer switched off), Close (a normal
  // close with whatever is unread, as a printer that ends the job) or
  // Stall (it stops reading until Resume) or StallThenReset (it stops
  // reading, holding what its buffers took, and after HoldMs resets: a
  // printer switched off with a side in its memory). The listener keeps
  // accepting.
  enum class FaultKind { Reset, Close, Stall, StallThenReset };
  struct Fault {
    size_t Connection;
    FaultKind Kind;
    size_t At;
    int HoldMs = 0;
  };
  void Plan(std::vector<Fault> faults);
  // Waits at most `seconds` for `count` connections to end; the data of
  // each connection that ended, in order.
  std::vector<std::string> WaitForConnections(size_t count, double seconds);

 private:
  // The connection being read, and the faults still to come on it.
  struct Reading {
    int fd = -1;
    std::string data;
    bool resetThis = false;
    size_t resetAt = 0;
    Fault fault{0, FaultKind::Reset, 0};
    bool armed = false;
  };
  void Run();
  // Takes the next connection with the faults planned for it.
  void Accept(Reading& r);
  // One read of the connection, and its end when a fault or the sender ends it.
  void ReadOnce(Reading& r, size_t slow);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool paused_ = false;
  size_t slow_ = 0;
  size_t resetAfter_ = 0;
  bool resetArmed_ = false;
  std::vector<Fault> plan_;
  size_t accepted_ = 0;
  std::vector<std::string> finished_;
  std::thread thread_;
};

// A loopback port with nothing listening on it (bound, taken, closed): a
// printer that refuses the connection.
int ClosedLoopbackPort();

}  // namespace tvx::host
