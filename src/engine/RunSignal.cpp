// Wakes the threads that wait for one of an action run's flags to change.
#include "engine/RunSignal.h"

namespace corvane {

void CRunSignal::Notify() {
    // Taking the lock orders the flag change before a waiter's next test: a waiter that tested
    // the old value is inside wait() by the time the lock is ours.
    std::lock_guard lock(Mutex);
    Changed.notify_all();
    for (auto& [id, listener] : Listeners)
        listener();
}

void CRunSignal::Wait(const std::function<bool()>& done) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, done);
}

bool CRunSignal::WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, timeout, done);
}

CRunSignal::CListening CRunSignal::Listen(std::function<void()> listener) {
    std::lock_guard lock(Mutex);
    const std::uint64_t id = NextId++;
    Listeners.emplace(id, std::move(listener));
    return CListening(this, id);
}

CRunSignal::CListening::CListening(CListening&& other) noexcept
    : Signal(other.Signal), Id(other.Id) {
    other.Signal = nullptr;
}

CRunSignal::CListening::~CListening() {
    if (!Signal)
        return;
    std::lock_guard lock(Signal->Mutex);
    Signal->Listeners.erase(Id);
}

} // namespace corvane
