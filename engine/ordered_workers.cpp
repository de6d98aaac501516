#include "engine/ordered_workers.h"

#include <algorithm>
#include <system_error>

namespace tvx {

int OrderedWorkers::ForThisMachine() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 8);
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
    jobs_.push_back(Job{std::move(job), State::Queued});
  }
  queued_.notify_one();
}

void OrderedWorkers::TakeOldest() {
  if (pending_ == 0) return;
  --pending_;
  if (pool_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return jobs_.front().state == State::Done; });
  jobs_.pop_front();
}

void OrderedWorkers::Clear() {
  pending_ = 0;
  if (pool_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // A running job still writes into its piece: wait for it before letting go.
  finished_.wait(lock, [this] {
    return std::none_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == State::Running; });
  });
  jobs_.clear();
}

void OrderedWorkers::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    auto next = jobs_.end();
    queued_.wait(lock, [&] {
      next = std::find_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == State::Queued; });
      return stopping_ || next != jobs_.end();
    });
    if (stopping_) return;
    next->state = State::Running;
    std::function<void()> work = std::move(next->work);
    Job* job = &*next;  // a deque keeps its elements in place as others come and go at the ends
    lock.unlock();
    work();
    lock.lock();
    job->state = State::Done;
    finished_.notify_all();
  }
}

}  // namespace tvx
