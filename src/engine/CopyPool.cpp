#include "engine/CopyPool.h"

#include <algorithm>

namespace corvane {

CCopyPool::CCopyPool(std::size_t threads) : MaxThreads(std::max<std::size_t>(threads, 1)) {}

CCopyPool::~CCopyPool() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Queued.notify_all();
    for (std::thread& thread : Threads)
        thread.join();
}

std::size_t CCopyPool::DefaultThreads(bool verified) {
    // The copies mostly wait for the disk, so more threads than cores pay: four for plain
    // copies, eight for verified ones, which wait twice per file (measured on two cores).
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return verified ? std::min<std::size_t>(8, cores + 6) : std::min<std::size_t>(4, cores + 2);
}

std::future<CPooledCopy> CCopyPool::Submit(std::packaged_task<CPooledCopy()> task) {
    std::future<CPooledCopy> result = task.get_future();
    {
        std::lock_guard lock(Mutex);
        Tasks.push_back(std::move(task));
        if (Idle < Tasks.size() && Threads.size() < MaxThreads)
            Threads.emplace_back([this] { Work(); });
    }
    Queued.notify_one();
    return result;
}

void CCopyPool::Work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        ++Idle;
        Queued.wait(lock, [this] { return Stopping || !Tasks.empty(); });
        --Idle;
        if (Tasks.empty())
            return;
        std::packaged_task<CPooledCopy()> task = std::move(Tasks.front());
        Tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace corvane
