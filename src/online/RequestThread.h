// One background request at a time on a thread of its own. Destroying the object (or Stop)
// asks the request to end through the flag it is handed and waits for the thread, which takes
// about a second at most while the request is in the HTTP client.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace corvane {

class CRequestThread {
  public:
    CRequestThread() = default;
    CRequestThread(const CRequestThread&) = delete;
    CRequestThread& operator=(const CRequestThread&) = delete;
    ~CRequestThread() { Stop(); }

    // Runs `work` on a new thread with the stop flag; false (and nothing runs) while an
    // earlier request has not finished.
    bool Start(std::function<void(const std::atomic<bool>& stop)> work);
    // Sets the stop flag and waits for the thread.
    void Stop();
    // Waits for the thread without asking it to stop.
    void Join();
    bool Running() const { return Busy.load(); }

  private:
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> Busy{false};
    std::thread Worker;
};

} // namespace corvane
