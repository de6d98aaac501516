#pragma once
// A few threads of the run's own that work through jobs ahead of the reader
// and give them back in the order they were handed in. With no threads every
// job runs as it is handed in, on the caller's thread.
#include <atomic>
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
  // Drops the jobs not started and waits for the running ones.
  void Clear();

 private:
  enum State : int { kQueued, kRunning, kDone };
  struct Job {
    explicit Job(std::function<void()> w) : work(std::move(w)) {}
    std::function<void()> work;
    std::atomic<int> state{kQueued};
  };
  void Work();

  const int threads_;
  bool alone_ = false;  // no thread could be started: jobs run as they are handed in
  std::vector<std::thread> pool_;
  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  // Oldest first, taken back from the front. Only the caller's thread adds
  // and removes jobs, so it may look at them without the lock.
  std::deque<Job> jobs_;
  std::atomic<int> queued_count_{0};
  size_t pending_ = 0;  // the caller's count of jobs not taken back
  bool stopping_ = false;
};

}  // namespace tvx
