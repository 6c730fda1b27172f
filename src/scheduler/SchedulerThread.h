// The scheduler's thread: the loop's start, then a wake-up every half second, at below-normal
// priority, until it is stopped.
#pragma once

#include "scheduler/SchedulerLoop.h"

#include <chrono>
#include <thread>

namespace corvane {

class CSchedulerThread {
  public:
    static constexpr std::chrono::milliseconds WakeUpPeriod{500};

    // `wakeUp` other than the half second only for tests.
    explicit CSchedulerThread(CSchedulerContext context,
                              std::chrono::milliseconds wakeUp = WakeUpPeriod);
    // Stops the thread.
    ~CSchedulerThread();
    CSchedulerThread(const CSchedulerThread&) = delete;
    CSchedulerThread& operator=(const CSchedulerThread&) = delete;

    // Starts the thread once; later calls do nothing.
    void Start();
    // Asks the thread to end and waits for it. Its waits (the wake-up, a run or question handed
    // to the window thread) end at once, so this never waits for the window thread; a handed-over
    // call not yet begun is dropped, one already running finishes there on its own.
    void Stop();

  private:
    void Run(std::stop_token stop);

    CSchedulerLoop Loop;
    std::chrono::milliseconds WakeUp;
    std::jthread Thread;
};

} // namespace corvane
