#include "engine/ordered_workers.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tvx {
namespace {

// A wait for another thread spins this long before it sleeps: putting a
// thread to sleep and waking it costs more than a piece takes to decode.
constexpr auto kSpin = std::chrono::microseconds(200);

template <typename Ready>
bool SpinFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (int round = 0;; ++round) {
    if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if ((round & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
  }
}

}  // namespace

int OrderedWorkers::ForThisMachine() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(cores - 1, 0);
}

OrderedWorkers::~OrderedWorkers() {
  Clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& t : pool_) t.join();
}

void OrderedWorkers::Add(std::function<void()> job) {
  ++pending_;
  if (pool_.empty() && threads_ > 0 && !alone_) {
    try {
      for (int i = 0; i < threads_; ++i) pool_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      alone_ = pool_.empty();  // the threads that did start still work
    }
  }
  if (pool_.empty()) {
    job();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace_back(std::move(job));
    queued_count_.fetch_add(1, std::memory_order_release);
  }
  queued_.notify_one();
}

void OrderedWorkers::TakeOldest() {
  if (pending_ == 0) return;
  --pending_;
  if (pool_.empty()) return;
  Job& oldest = jobs_.front();
  // Not begun by a helper yet (they are all busy, or not yet awake): the
  // caller does it itself rather than wait.
  std::function<void()> work;
  {
    std::lock_guard<std::mutex> lock(mutex_);  // as a helper takes a job
    if (oldest.state.load() == kQueued) {
      oldest.state.store(kRunning);
      queued_count_.fetch_sub(1, std::memory_order_relaxed);
      work = std::move(oldest.work);
    }
  }
  if (work) {
    work();
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.pop_front();
    return;
  }
  if (!SpinFor([&] { return oldest.state.load(std::memory_order_acquire) == kDone; })) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return oldest.state.load(std::memory_order_acquire) == kDone; });
  }
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.pop_front();
}

void OrderedWorkers::Clear() {
  pending_ = 0;
  if (pool_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // A job not started is dropped; a running one still writes into its
  // piece, so it is waited for.
  for (Job& j : jobs_) {
    int queued = kQueued;
    if (j.state.compare_exchange_strong(queued, kDone)) queued_count_.fetch_sub(1, std::memory_order_relaxed);
  }
  finished_.wait(lock, [this] {
    return std::all_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state.load() == kDone; });
  });
  jobs_.clear();
}

void OrderedWorkers::Work() {
  for (;;) {
    SpinFor([this] { return queued_count_.load(std::memory_order_acquire) > 0; });
    std::unique_lock<std::mutex> lock(mutex_);
    Job* job = nullptr;
    queued_.wait(lock, [&] {
      const auto next =
          std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state.load() == kQueued; });
      job = next != jobs_.end() ? &*next : nullptr;
      return stopping_ || job != nullptr;
    });
    if (stopping_) return;
    job->state.store(kRunning, std::memory_order_relaxed);
    queued_count_.fetch_sub(1, std::memory_order_relaxed);
    std::function<void()> work = std::move(job->work);
    lock.unlock();
    work();
    lock.lock();
    job->state.store(kDone, std::memory_order_release);
    finished_.notify_all();
  }
}

}  // namespace tvx
