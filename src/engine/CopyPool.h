// A few threads that copy small files while the pass goes on deciding the next ones: each copy
// waits for the disk (the more so when verified), and several at once hide those waits.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane {

// What a copy done on a pool thread tells the pass.
struct CPooledCopy {
    std::error_code Error;
    bool AttributesNotKept = false;
};

class CCopyPool {
  public:
    // Files up to this size go to the pool; larger ones copy on the pass's own thread, so that
    // their progress shows and a cancel stops them between chunks.
    static constexpr std::uint64_t SmallFileLimit = 1 << 20;
    // How many copies may be queued or running, ahead of the one the pass waits for.
    static constexpr std::size_t Window = 64;

    // `threads` at most, started as work comes: a pass with one file starts one.
    explicit CCopyPool(std::size_t threads);
    // Waits for the queued copies and the threads.
    ~CCopyPool();

    CCopyPool(const CCopyPool&) = delete;
    CCopyPool& operator=(const CCopyPool&) = delete;

    std::future<CPooledCopy> Submit(std::packaged_task<CPooledCopy()> task);

    // How many threads pay for plain or verified copies.
    static std::size_t DefaultThreads(bool verified);

  private:
    void Work();

    const std::size_t MaxThreads;
    std::mutex Mutex;
    std::condition_variable Queued;
    std::deque<std::packaged_task<CPooledCopy()>> Tasks;
    std::size_t Idle = 0;
    bool Stopping = false;
    std::vector<std::thread> Threads;
};

} // namespace corvane
