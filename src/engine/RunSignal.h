// Wakes the threads that wait for one of an action run's flags to change, at once instead of on
// their next look.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace corvane {

// A writer changes its flag first and then calls Notify; a waiter tests its condition on every
// wake-up. The signal must outlive every thread that may notify it.
class CRunSignal {
  public:
    CRunSignal() = default;
    CRunSignal(const CRunSignal&) = delete;
    CRunSignal& operator=(const CRunSignal&) = delete;

    // Wakes every waiter and calls every listener (on this thread).
    void Notify();

    // Blocks until `done` is true; `done` is tested now and after every Notify.
    void Wait(const std::function<bool()>& done);
    // As Wait, for at most `timeout`; returns the last result of `done`.
    bool WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& done);

    // For a waiter that keeps an event loop running instead of blocking: the listener runs on
    // the notifying thread after every change for as long as the returned object lives. It
    // must not call back into the signal; posting a wake-up to its own thread is what it is for.
    class CListening {
      public:
        CListening(CListening&& other) noexcept;
        CListening& operator=(CListening&&) = delete;
        ~CListening();

      private:
        friend class CRunSignal;
        CListening(CRunSignal* signal, std::uint64_t id) : Signal(signal), Id(id) {}
        CRunSignal* Signal;
        std::uint64_t Id;
    };
    [[nodiscard]] CListening Listen(std::function<void()> listener);

  private:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::map<std::uint64_t, std::function<void()>> Listeners;
    std::uint64_t NextId = 1;
};

} // namespace corvane
