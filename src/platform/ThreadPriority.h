// Scheduling priority of the calling thread (the "below normal" of listing and scan threads).
#pragma once

namespace corvane {

// Lowers the calling thread's priority a little (a higher nice value for this thread only).
// Failures are ignored: the thread then runs at normal priority.
void SetThreadBelowNormalPriority();

} // namespace corvane
