// Catching SIGTERM and SIGINT: the handler only stores to lock-free atomics and writes to a
// non-blocking pipe, both safe inside a signal handler.
#include "platform/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::atomic<int>*>::is_always_lock_free);

std::atomic<std::atomic<int>*> StopFlag{nullptr};
std::atomic<std::atomic<int>*> CancelFlag{nullptr};
int WakePipe[2] = {-1, -1};

void OnStopSignal(int) {
    const int savedErrno = errno;
    if (std::atomic<int>* stop = StopFlag.load())
        stop->store(1);
    if (std::atomic<int>* cancel = CancelFlag.load())
        cancel->store(1);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(WakePipe[1], &byte, 1);
    errno = savedErrno;
}

bool OpenWakePipe() {
    if (WakePipe[0] >= 0)
        return true;
    return pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

} // namespace

bool CatchStopSignals(std::atomic<int>& stop, std::atomic<int>* cancel) {
    if (!OpenWakePipe())
        return false;
    StopFlag.store(&stop);
    CancelFlag.store(cancel);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Slow calls go on after the handler; a second signal of the kind takes the default.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

int StopSignalDescriptor() {
    return WakePipe[0];
}

bool DrainStopSignals() {
    if (WakePipe[0] < 0)
        return false;
    bool any = false;
    char buffer[64];
    ssize_t got = 0;
    while ((got = read(WakePipe[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        any = any || got > 0;
    return any;
}

} // namespace corvane
