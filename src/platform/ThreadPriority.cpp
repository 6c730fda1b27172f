// Scheduling priority of the calling thread (the "below normal" of listing and scan threads).
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvane {

void SetThreadBelowNormalPriority() {
    // On Linux the nice value belongs to the thread when addressed by its thread id.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    const int current = getpriority(PRIO_PROCESS, tid);
    (void)setpriority(PRIO_PROCESS, tid, current + 5 > 19 ? 19 : current + 5);
}

} // namespace corvane
