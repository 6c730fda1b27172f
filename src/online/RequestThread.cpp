// One background request at a time.
#include "online/RequestThread.h"

namespace corvane {

bool CRequestThread::Start(std::function<void(const std::atomic<bool>& stop)> work) {
    // Busy is cleared by the worker only after `work` returns, so while it is set nothing is
    // joined or replaced.
    if (Busy.load())
        return false;
    // A finished earlier thread is still joinable and must be joined before Worker is assigned
    // again; assigning over a joinable std::thread calls std::terminate.
    if (Worker.joinable())
        Worker.join();
    // Cleared so that a Stop for an earlier request does not end the new one at once.
    StopFlag = false;
    Busy = true;
    Worker = std::thread([this, work = std::move(work)] {
        work(StopFlag);
        Busy = false;
    });
    return true;
}

void CRequestThread::Stop() {
    StopFlag = true;
    Join();
}

void CRequestThread::Join() {
    if (Worker.joinable())
        Worker.join();
}

} // namespace corvane
