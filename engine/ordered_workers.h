#pragma once
// A few threads of the run's own that work through jobs ahead of the reader
// and give them back in the order they were handed in. With no threads every
// job runs as it is handed in, on the caller's thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tvx {

class OrderedWorkers {
 public:
  explicit OrderedWorkers(int threads) : threads_(threads) {}
  ~OrderedWorkers();
  OrderedWorkers(const OrderedWorkers&) = delete;
  OrderedWorkers& operator=(const OrderedWorkers&) = delete;

  // The threads worth starting on this machine: one core stays the reader's.
  static int ForThisMachine();

  void Add(std::function<void()> job);
  // Waits for the oldest job handed in and not yet taken back.
  void TakeOldest();
  size_t Pending() const { return pending_; }
  // Drops the jobs not started and waits for the running ones.
  void Clear();

 private:
  enum class State { Queued, Running, Done };
  struct Job {
    std::function<void()> work;
    State state = State::Queued;
  };
  void Work();

  const int threads_;
  bool alone_ = false;  // no thread could be started: jobs run as they are handed in
  std::vector<std::thread> pool_;
  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  std::deque<Job> jobs_;  // oldest first, taken back from the front
  size_t pending_ = 0;    // the caller's count of jobs not taken back
  bool stopping_ = false;
};

}  // namespace tvx
