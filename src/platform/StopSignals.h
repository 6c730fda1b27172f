// SIGTERM and SIGINT (a shutdown, a logout, `systemctl stop`, Ctrl+C) as a request to stop in
// order instead of the end of the process: a run is cancelled like with its Cancel button.
#pragma once

#include <atomic>

namespace corvane {

// From now on each SIGTERM or SIGINT sets `stop` and then `cancel` (when given) to 1 and makes
// StopSignalDescriptor readable; the same signal a second time ends the process as it would
// have without this. False when the signals could not be caught.
bool CatchStopSignals(std::atomic<int>& stop, std::atomic<int>* cancel = nullptr);

// Readable after a caught signal until DrainStopSignals; -1 before CatchStopSignals. For an
// event loop that wants to wake up on a signal.
int StopSignalDescriptor();

// Empties the descriptor; true when a signal had come since the last call.
bool DrainStopSignals();

} // namespace corvane
