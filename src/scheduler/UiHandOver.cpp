// Runs a call on the window thread and waits for it, or for a stop request, whichever first.
#include "scheduler/UiHandOver.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane {
namespace {

enum class Phase { Queued, Running, Done, Abandoned };

// Shared by the waiting thread and the posted call, so either may be the last to let go.
struct HandOver {
    std::mutex Mutex;
    std::condition_variable_any Changed;
    Phase State = Phase::Queued;
};

} // namespace

bool HandOverToUi(const UiPoster& post, std::stop_token stop, std::function<void()> call) {
    if (stop.stop_requested())
        return false;
    if (!post) {
        call();
        return true;
    }
    auto handOver = std::make_shared<HandOver>();
    post([handOver, call = std::move(call)] {
        {
            std::lock_guard lock(handOver->Mutex);
            if (handOver->State == Phase::Abandoned)
                return;
            handOver->State = Phase::Running;
        }
        call();
        {
            std::lock_guard lock(handOver->Mutex);
            handOver->State = Phase::Done;
        }
        handOver->Changed.notify_all();
    });
    std::unique_lock lock(handOver->Mutex);
    if (handOver->Changed.wait(lock, stop, [&] { return handOver->State == Phase::Done; }))
        return true;
    if (handOver->State == Phase::Queued)
        handOver->State = Phase::Abandoned;
    return false;
}

} // namespace corvane
