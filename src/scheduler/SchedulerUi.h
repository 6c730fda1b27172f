// What the scheduler loop asks of the windows: the missed-event question and the run itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

class CSet;

// Implemented by the main window. Both are called on the thread that owns the windows and the
// session (the loop hands them over through its UiPoster), never on the scheduler's thread.
class SchedulerUi {
  public:
    virtual ~SchedulerUi() = default;

    // "The scheduled event for set '%s' was missed.\nDo you want to execute it now?" with Yes
    // and No and the question icon: true for Yes.
    virtual bool AskRunMissedEvent(const std::string& text) = 0;
    // The question was answered No: the missed event of `setName` is not run.
    virtual void MissedEventSkipped(const std::string& setName) { (void)setName; }

    // Copies `set` into the run-set slot and runs the action for it as a scheduled run
    // (CMainApp::PerformAction with the set and `action`); ScheduledRun is set meanwhile.
    // Returns when the run has ended or was refused.
    virtual void RunScheduledEvent(const CSet& set, std::int32_t action) = 0;
};

// Queues `call` to run on the thread that owns the windows and the session, and returns at
// once (a queued, not a blocking, call: the scheduler waits for it itself, so that a stop
// request never waits on a window thread that no longer runs its queue).
using UiPoster = std::function<void(std::function<void()> call)>;

} // namespace corvane
