#pragma once
// A point in time a wait must not pass, in poll()'s milliseconds.
#include <algorithm>
#include <chrono>

namespace tvx::host {

class Deadline {
 public:
  explicit Deadline(double seconds)
      : end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}
  bool Passed() const { return std::chrono::steady_clock::now() >= end_; }
  // Milliseconds left (0 once passed), at most `cap`.
  int LeftMs(int cap = 1 << 30) const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, cap));
  }

 private:
  std::chrono::steady_clock::time_point end_;
};

}  // namespace tvx::host
