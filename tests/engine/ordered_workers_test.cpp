#include "engine/ordered_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace tvx {
namespace {

// Every job runs once, whoever runs it (a helper, or the caller taking the
// oldest before a helper began it), and is taken back in the order given.
TEST(OrderedWorkers, EachJobRunsOnceAndComesBackInOrder) {
  for (int threads : {0, 1, 3}) {
    OrderedWorkers workers(threads);
    std::vector<std::atomic<int>> runs(2000);
    std::vector<int> done;
    int next = 0;
    for (int i = 0; i < 2000; ++i) {
      workers.Add([&runs, i] { runs[static_cast<size_t>(i)].fetch_add(1); });
      if (i % 3 == 2) {  // the caller falls behind, then catches up
        for (int k = 0; k < 2; ++k, ++next) {
          workers.TakeOldest();
          EXPECT_EQ(runs[static_cast<size_t>(next)].load(), 1) << threads << " threads, job " << next;
        }
      }
    }
    for (; next < 2000; ++next) {
      workers.TakeOldest();
      EXPECT_EQ(runs[static_cast<size_t>(next)].load(), 1) << threads << " threads, job " << next;
    }
    for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);
  }
}

// Clear drops what has not begun and waits for what has: nothing runs after.
TEST(OrderedWorkers, ClearLeavesNothingRunning) {
  OrderedWorkers workers(2);
  std::atomic<int> ran{0};
  for (int i = 0; i < 500; ++i) workers.Add([&ran] { ran.fetch_add(1); });
  workers.Clear();
  const int after = ran.load();
  EXPECT_LE(after, 500);
  workers.Add([&ran] { ran.fetch_add(1000); });
  workers.TakeOldest();
  EXPECT_EQ(ran.load(), after + 1000);
}

}  // namespace
}  // namespace tvx
