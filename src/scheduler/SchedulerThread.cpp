// The scheduler's thread: the loop's start, then a wake-up every half second, at below-normal
// priority, until it is stopped.
#include "scheduler/SchedulerThread.h"

#include "platform/ThreadPriority.h"

#include <condition_variable>
#include <mutex>

namespace corvane {

CSchedulerThread::CSchedulerThread(CSchedulerContext context, std::chrono::milliseconds wakeUp)
    : Loop(std::move(context)), WakeUp(wakeUp) {}

CSchedulerThread::~CSchedulerThread() {
    Stop();
}

void CSchedulerThread::Start() {
    if (Thread.joinable())
        return;
    Thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void CSchedulerThread::Stop() {
    if (!Thread.joinable())
        return;
    Thread.request_stop();
    Thread.join();
}

void CSchedulerThread::Run(std::stop_token stop) {
    SetThreadBelowNormalPriority();
    Loop.Begin(stop);
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    while (!stop.stop_requested()) {
        {
            // Nothing notifies it but a stop request, which ends the wait at once.
            std::unique_lock lock(mutex);
            wakeUp.wait_for(lock, stop, WakeUp, [] { return false; });
        }
        if (stop.stop_requested())
            break;
        Loop.Tick(stop);
    }
}

} // namespace corvane
