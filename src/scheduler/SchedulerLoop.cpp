// The scheduler loop: finds the due and the missed events of the live session's sets and hands
// each run to the window thread.
#include "scheduler/SchedulerLoop.h"

#include "paths/Format.h"
#include "platform/CalendarTime.h"
#include "scheduler/EventTimes.h"
#include "scheduler/LastEvent.h"
#include "scheduler/UiHandOver.h"
#include "session/Session.h"
#include "settings/Settings.h"

#include <functional>
#include <memory>
#include <mutex>

namespace corvane {
namespace {

constexpr std::uint32_t MissedEventsAsk = 1;

// Whether a schedule is (still) to run; tested on both threads, under the session's lock.
using DueTest = std::function<bool(const CSchedule&)>;

int LocalSecond(std::int64_t time) {
    return LocalFields(time).value_or(std::tm{}).tm_sec;
}

// Clears ScheduledRun however the run ends.
class ScheduledRunFlag {
  public:
    explicit ScheduledRunFlag(std::atomic<int>& flag) : Flag(flag) { Flag.store(1); }
    ~ScheduledRunFlag() { Flag.store(0); }
    ScheduledRunFlag(const ScheduledRunFlag&) = delete;
    ScheduledRunFlag& operator=(const ScheduledRunFlag&) = delete;

  private:
    std::atomic<int>& Flag;
};

// On the window thread: the scheduled event of the set at `index`, when that set is still due
// there (the session may have changed since the loop looked), after the question when `ask`.
// True when the action was called, whether it ran or was refused.
bool RunScheduledEvent(const CSchedulerContext& c, std::ptrdiff_t index, const DueTest& due,
                       bool ask) {
    CSet copy;
    {
        std::lock_guard lock(c.Session.Lock);
        if (index >= c.Session.SetCount() || !due(c.Session.SetAt(index).Scheduler))
            return false;
        copy = c.Session.SetAt(index);
    }
    if (ask && !c.Ui.AskRunMissedEvent(MissedEventText(copy.Name))) {
        c.Ui.MissedEventSkipped(copy.Name);
        return false;
    }
    ScheduledRunFlag scheduled(c.ScheduledRun);
    c.Ui.RunScheduledEvent(copy, copy.Scheduler.Action);
    // A refused run is recomputed too, so it is not repeated. The set may have gone meanwhile.
    std::lock_guard lock(c.Session.Lock);
    if (index < c.Session.SetCount())
        ComputeEventTimes(c.Session.SetAt(index).Scheduler, c.Clock.Now());
    return true;
}

// Whether the set at `index` exists and is due; sets `exists` false past the last set.
bool IsDue(const CSchedulerContext& c, std::ptrdiff_t index, const DueTest& due, bool& exists) {
    std::lock_guard lock(c.Session.Lock);
    exists = index < c.Session.SetCount();
    return exists && due(c.Session.SetAt(index).Scheduler);
}

// Hands the run of every due set over, one after the other in set order (the number of sets
// is read anew after each); records LastEvent after each run when `record`. False when a stop
// request ended it.
bool RunDueSets(const CSchedulerContext& c, const DueTest& due, bool ask, bool record,
                std::stop_token stop) {
    bool exists = true;
    for (std::ptrdiff_t index = 0; exists; ++index) {
        if (!IsDue(c, index, due, exists))
            continue;
        auto ran = std::make_shared<bool>(false);
        const bool finished = HandOverToUi(c.Post, stop, [c, index, due, ask, ran] {
            *ran = RunScheduledEvent(c, index, due, ask);
        });
        if (!finished)
            return false;
        if (*ran && record)
            WriteLastEvent(c.Store, c.Clock.Now() + 1);
    }
    return true;
}

} // namespace

void ComputeActiveEventTimes(CSession& session, std::int64_t now) {
    std::lock_guard lock(session.Lock);
    for (CSet& set : session.Sets) {
        if (set.Scheduler.Active != 0)
            ComputeEventTimes(set.Scheduler, now);
    }
}

std::string MissedEventText(const std::string& setName) {
    return FormatText(
        "The scheduled event for set '%s' was missed.\nDo you want to execute it now?",
        setName.c_str());
}

CSchedulerLoop::CSchedulerLoop(CSchedulerContext context) : Context(std::move(context)) {}

void CSchedulerLoop::Begin(std::stop_token stop) {
    const CSchedulerContext& c = Context;
    const std::int64_t now = c.Clock.Now();
    const std::int64_t lastEvent = ReadLastEvent(c.Store, now);
    ComputeActiveEventTimes(c.Session, now);
    const std::uint32_t policy = c.Settings.MissedEvents;
    if (!c.Settings.SchedulerActive || policy == 0)
        return;
    // A previous due time after now is not missed: on the day summer time ends a daily or
    // weekly event's previous time, a whole period before the next, can still lie ahead.
    const DueTest missed = [lastEvent, now](const CSchedule& s) {
        const std::int64_t previous = s.PreviousEvent.load();
        return s.Active != 0 && previous >= lastEvent && previous <= now;
    };
    if (RunDueSets(c, missed, policy == MissedEventsAsk, /*record=*/false, stop))
        WriteLastEvent(c.Store, c.Clock.Now() + 1);
}

void CSchedulerLoop::Tick(std::stop_token stop) {
    const CSchedulerContext& c = Context;
    if (!c.Settings.SchedulerActive)
        return;
    const std::int64_t now = c.Clock.Now();
    if (LocalSecond(now) != 0)
        return;
    // The due event is taken at the first whole minute after the running action has ended.
    if (c.ActionRunning.load() != 0)
        return;
    const DueTest due = [now](const CSchedule& s) {
        return s.Active != 0 && s.NextEvent.load() <= now;
    };
    RunDueSets(c, due, /*ask=*/false, /*record=*/true, stop);
}

} // namespace corvane
