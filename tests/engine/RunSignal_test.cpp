// The signal the action run's waits wake on: blocking waits, timed waits and listeners.
#include "engine/RunSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(RunSignalTest, WaitEndsOnTheNotifyAfterTheChange) {
    CRunSignal signal;
    std::atomic<int> running{1};
    std::atomic<int> notifies{0};
    std::thread writer([&] {
        // Notifies without a change first: the waiter must test again and keep waiting.
        notifies.fetch_add(1);
        signal.Notify();
        std::this_thread::sleep_for(5ms);
        running.store(0);
        notifies.fetch_add(1);
        signal.Notify();
    });
    signal.Wait([&] { return running.load() == 0; });
    EXPECT_EQ(running.load(), 0);
    writer.join();
    EXPECT_EQ(notifies.load(), 2);
}

TEST(RunSignalTest, WaitForReportsWhetherTheConditionHolds) {
    CRunSignal signal;
    EXPECT_FALSE(signal.WaitFor(1ms, [] { return false; }));
    EXPECT_TRUE(signal.WaitFor(1h, [] { return true; })); // true at once, no waiting
}

// The way a window's event loop waits: a listener posts a wake-up into the loop's own queue,
// and the loop tests the condition again for each one. Every change must bring one.
TEST(RunSignalTest, ListenerWakesAnEventLoopUntilItIsDropped) {
    CRunSignal signal;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<int> queue;
    std::atomic<int> counter{0};
    std::atomic<int> seen{0};
    constexpr int Changes = 50;
    {
        CRunSignal::CListening listening = signal.Listen([&] {
            std::lock_guard lock(mutex);
            queue.push_back(1);
            posted.notify_one();
        });
        std::thread writer([&] {
            for (int i = 1; i <= Changes; ++i) {
                counter.store(i);
                signal.Notify();
                while (seen.load() != i) // the next change only once this one was seen
                    std::this_thread::yield();
            }
        });
        int wakeUps = 0;
        while (seen.load() != Changes) {
            std::unique_lock lock(mutex);
            posted.wait(lock, [&] { return !queue.empty(); });
            queue.pop_front();
            ++wakeUps;
            seen.store(counter.load());
        }
        writer.join();
        EXPECT_EQ(wakeUps, Changes);
    }
    signal.Notify(); // the listener is gone
    std::lock_guard lock(mutex);
    EXPECT_TRUE(queue.empty());
}

} // namespace
} // namespace corvane
