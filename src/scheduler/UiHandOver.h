// Runs a call on the window thread and waits for it, or for a stop request, whichever first.
#pragma once

#include "scheduler/SchedulerUi.h"

#include <functional>
#include <stop_token>

namespace corvane {

// Posts `call` through `post` (an empty poster runs it here and now) and waits until it has
// run. True when it ran to its end. False when `stop` was requested first: a call that had not
// begun then never runs, and one already running finishes on its own, so `call` must own or
// outlive everything it touches.
bool HandOverToUi(const UiPoster& post, std::stop_token stop, std::function<void()> call);

} // namespace corvane
