// The threads that answer: never more than their bound, and none left once
// the work has stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "refservice/WorkerPool.h"

namespace tandemlark::refservice {
namespace {

// Jobs that wait until the test lets them go, counting how many run at once.
class Gate {
  public:
    // Each job raises the count inside, records the highest count seen, wakes the waiters and then
    // blocks until open(). Once released it lowers the count and counts itself done, so most() is
    // the proof of the pool's bound.
    void pass() {
        std::unique_lock lock(mutex_);
        ++inside_;
        most_ = std::max(most_, inside_);
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --inside_;
        ++done_;
        changed_.notify_all();
    }
    // The predicate is checked before any wait, so a count already reached returns at once and no
    // wakeup is missed.
    void waitForInside(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return inside_ >= n; });
    }
    void waitForDone(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_ >= n; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int most() {
        std::lock_guard lock(mutex_);
        return most_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int inside_ = 0, most_ = 0, done_ = 0;
    bool open_ = false;
};

// Forty jobs against a bound of four: while four sit in the closed gate the rest must stay queued,
// so a peak of four shows no fifth thread ever started. The long idle time keeps all four alive
// for the last count.
TEST(WorkerPoolTest, RunsAtMostItsBoundAtOnceAndEveryJobInTheEnd) {
    WorkerPool pool(4, std::chrono::milliseconds(60000));
    Gate gate;
    for (int i = 0; i < 40; ++i) pool.post([&] { gate.pass(); });
    gate.waitForInside(4);
    EXPECT_EQ(pool.threads(), 4u);
    gate.open();
    gate.waitForDone(40);
    EXPECT_EQ(gate.most(), 4);
    EXPECT_EQ(pool.threads(), 4u) << "idle threads stay until their idle time is up";
}

TEST(WorkerPoolTest, ThreadsLeaveWhenIdleAndComeBackForNewWork) {
    // A one-millisecond idle time lets all eight threads leave soon after the gate opens; the job
    // posted afterwards needs the pool to start a thread again from none.
    WorkerPool pool(8, std::chrono::milliseconds(1));
    Gate gate;
    for (int i = 0; i < 8; ++i) pool.post([&] { gate.pass(); });
    gate.waitForInside(8);
    EXPECT_EQ(pool.threads(), 8u);
    gate.open();
    pool.waitUntilAtMost(0);
    EXPECT_EQ(pool.threads(), 0u);

    std::atomic<int> ran{0};
    Gate again;
    again.open();
    // Counted before it passes the gate the test waits on.
    pool.post([&] {
        ++ran;
        again.pass();
    });
    again.waitForDone(1);
    EXPECT_EQ(ran.load(), 1);
}

TEST(WorkerPoolTest, WaitingJobsRunBeforeThePoolIsGone) {
    std::atomic<int> ran{0};
    {
        // One thread and a long idle time leave most of the hundred jobs queued as the pool goes
        // out of scope, so the count checks that they still run before it is gone.
        WorkerPool pool(1, std::chrono::milliseconds(60000));
        for (int i = 0; i < 100; ++i) pool.post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 100);
}

}  // namespace
}  // namespace tandemlark::refservice
