// The scheduler loop: finds the due and the missed events of the live session's sets and hands
// each run to the window thread.
#include "scheduler/SchedulerLoop.h"

#include "log/LogFile.h"
#include "paths/Format.h"
#include "paths/PathTags.h"
#include "platform/CalendarTime.h"
#include "platform/FileSystemIdentity.h"
#include "platform/Volume.h"
#include "scheduler/DriveEvents.h"
#include "scheduler/EventTimes.h"
#include "scheduler/LastEvent.h"
#include "scheduler/UiHandOver.h"
#include "session/Session.h"
#include "settings/Settings.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace corvane {

// What the loop needs of a set to decide on it, without copying its entries' file lists.
struct CSchedulerLoop::SetFacts {
    std::string Name;
    std::int32_t Action = 0;
    std::int32_t DriveHours = 0;
    std::vector<std::string> BackupFolders; // tags expanded
};

namespace {

constexpr std::uint32_t MissedEventsAsk = 1;

int LocalSecond(std::int64_t time) {
    return LocalFields(time).value_or(std::tm{}).tm_sec;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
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
bool RunScheduledEvent(const CSchedulerContext& c, std::ptrdiff_t index,
                       const std::function<bool(const CSet&)>& due, bool ask) {
    CSet copy;
    {
        std::lock_guard lock(c.Session.Lock);
        if (index >= c.Session.SetCount() || !due(c.Session.SetAt(index)))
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

// The set at `index` when it exists and is due; sets `exists` false past the last set.
template <class Facts>
bool IsDue(const CSchedulerContext& c, std::ptrdiff_t index,
           const std::function<bool(const CSet&)>& due, bool& exists, Facts& facts) {
    std::lock_guard lock(c.Session.Lock);
    exists = index < c.Session.SetCount();
    if (!exists || !due(c.Session.SetAt(index)))
        return false;
    const CSet& set = c.Session.SetAt(index);
    facts.Name = set.Name;
    facts.Action = set.Scheduler.Action;
    facts.DriveHours = set.Scheduler.DriveHours;
    facts.BackupFolders.clear();
    for (const CBackup& entry : set.Backups)
        facts.BackupFolders.push_back(ExpandPathTags(entry.DestinationFolder, c.Clock));
    return true;
}

bool OnNetworkDrive(const std::vector<std::string>& folders, const CIdentitySources& volumes) {
    return std::any_of(folders.begin(), folders.end(), [&volumes](const std::string& folder) {
        CFileSystemIdentity identity;
        return !folder.empty() && !IdentifyFileSystem(folder, identity, volumes) &&
               IsNetworkFileSystem(identity.Type);
    });
}

// Whether a backup folder of the set lies on one of the file systems mounted at `mounts`.
bool OnMountedDrive(const std::vector<std::string>& folders, const std::vector<std::string>& mounts,
                    const CIdentitySources& volumes) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
        CFileSystemIdentity identity;
        return !folder.empty() && !IdentifyFileSystem(folder, identity, volumes) &&
               identity.Exists && Contains(mounts, identity.MountPoint);
    });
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
    if (c.System)
        SeenResumes = c.System->Resumes();
    const std::int64_t now = c.Clock.Now();
    HandleMissedEvents(ReadLastEvent(c.Store, now), stop);
}

void CSchedulerLoop::HandleMissedEvents(std::int64_t lastEvent, std::stop_token stop) {
    const CSchedulerContext& c = Context;
    const std::int64_t now = c.Clock.Now();
    ComputeActiveEventTimes(c.Session, now);
    const std::uint32_t policy = c.Settings.MissedEvents;
    if (!c.Settings.SchedulerActive || policy == 0)
        return;
    // A previous due time after now is not missed: on the day summer time ends a daily or
    // weekly event's previous time, a whole period before the next, can still lie ahead.
    const DueTest missed = [lastEvent, now](const CSet& set) {
        const CSchedule& s = set.Scheduler;
        const std::int64_t previous = s.PreviousEvent.load();
        return s.Active != 0 && previous >= lastEvent && previous <= now;
    };
    if (RunDueSets(missed, RunKind::Missed, policy == MissedEventsAsk, stop))
        WriteLastEvent(c.Store, c.Clock.Now() + 1);
}

void CSchedulerLoop::Tick(std::stop_token stop) {
    const CSchedulerContext& c = Context;
    if (!c.Settings.SchedulerActive)
        return;
    if (c.System) {
        // Nothing starts while the computer is on its way to sleep.
        if (c.System->Sleeping())
            return;
        // After a wake the missed events wait for a running action, as due ones do.
        const std::uint64_t resumes = c.System->Resumes();
        if (resumes != SeenResumes && c.ActionRunning.load() == 0) {
            SeenResumes = resumes;
            HandleMissedEvents(ReadLastEvent(c.Store, c.Clock.Now()), stop);
        }
    }
    const std::int64_t now = c.Clock.Now();
    if (LocalSecond(now) != 0)
        return;
    // The due event is taken at the first whole minute after the running action has ended.
    if (c.ActionRunning.load() != 0)
        return;
    RunDriveSets(stop);
    RetryWaitingSets(stop);
    const DueTest due = [now](const CSet& set) {
        return set.Scheduler.Active != 0 && set.Scheduler.NextEvent.load() <= now;
    };
    RunDueSets(due, RunKind::Timed, /*ask=*/false, stop);
}

std::string CSchedulerLoop::WaitReason(const SetFacts& set) const {
    const CSchedulerContext& c = Context;
    if (!c.System)
        return {};
    if (c.Settings.SkipOnBattery && c.System->OnBattery())
        return "the computer runs on battery";
    if (c.Settings.SkipOnMetered && c.System->Metered() &&
        OnNetworkDrive(set.BackupFolders, c.Volumes))
        return "the network connection is metered";
    return {};
}

// Hands the run of every due set over, one after the other in set order (the number of sets
// is read anew after each). A set that must wait for the battery or the metered network is
// logged and kept for later instead. After a timed run LastEvent is recorded, after a drive
// run the set's drive mark. False when a stop request ended it.
bool CSchedulerLoop::RunDueSets(const DueTest& due, RunKind kind, bool ask, std::stop_token stop) {
    const CSchedulerContext& c = Context;
    bool exists = true;
    SetFacts facts;
    for (std::ptrdiff_t index = 0; exists; ++index) {
        if (!IsDue(c, index, due, exists, facts))
            continue;
        if (const std::string reason = WaitReason(facts); !reason.empty()) {
            if (!Contains(Waiting, facts.Name))
                Waiting.push_back(facts.Name);
            CLogTarget log = LogTargetOf(c.Settings);
            log.ReportFailure = {}; // not shown in a window from this thread
            LogEventText(log, LogScheduledEvent, facts.Action,
                         FormatText("Scheduled event for set '%s' skipped: %s.", facts.Name.c_str(),
                                    reason.c_str()));
            // Not due again every minute: it waits as a missed event does.
            std::lock_guard lock(c.Session.Lock);
            if (index < c.Session.SetCount())
                ComputeEventTimes(c.Session.SetAt(index).Scheduler, c.Clock.Now());
            continue;
        }
        auto ran = std::make_shared<bool>(false);
        const bool finished = HandOverToUi(c.Post, stop, [c, index, due, ask, ran] {
            *ran = RunScheduledEvent(c, index, due, ask);
        });
        if (!finished)
            return false;
        if (*ran && kind == RunKind::Timed)
            WriteLastEvent(c.Store, c.Clock.Now() + 1);
        if (*ran && kind == RunKind::Drive)
            WriteDriveEvent(c.Store, facts.Name, c.Clock.Now());
    }
    return true;
}

void CSchedulerLoop::RunDriveSets(std::stop_token stop) {
    const CSchedulerContext& c = Context;
    if (!c.NewMounts)
        return;
    const std::vector<std::string> mounts = c.NewMounts();
    if (mounts.empty())
        return;
    const std::int64_t now = c.Clock.Now();
    // Tested on the window thread too, which may still run it after a stop: owns its values.
    const DueTest cameAndAllowed = [clock = &c.Clock, store = c.Store, volumes = c.Volumes, mounts,
                                    now](const CSet& set) {
        const CSchedule& s = set.Scheduler;
        if (s.Active == 0 || s.Condition != DriveConnectedCondition)
            return false;
        std::vector<std::string> folders;
        for (const CBackup& entry : set.Backups)
            folders.push_back(ExpandPathTags(entry.DestinationFolder, *clock));
        return OnMountedDrive(folders, mounts, volumes) &&
               DriveEventAllowed(ReadDriveEvent(store, set.Name), s.DriveHours, now);
    };
    RunDueSets(cameAndAllowed, RunKind::Drive, /*ask=*/false, stop);
}

void CSchedulerLoop::RetryWaitingSets(std::stop_token stop) {
    const CSchedulerContext& c = Context;
    std::vector<std::string> ready;
    for (auto it = Waiting.begin(); it != Waiting.end();) {
        SetFacts facts;
        facts.Name = *it;
        {
            std::lock_guard lock(c.Session.Lock);
            for (const CSet& set : c.Session.Sets) {
                if (set.Name != facts.Name)
                    continue;
                for (const CBackup& entry : set.Backups)
                    facts.BackupFolders.push_back(ExpandPathTags(entry.DestinationFolder, c.Clock));
            }
        }
        if (!WaitReason(facts).empty()) {
            ++it;
            continue;
        }
        ready.push_back(*it);
        it = Waiting.erase(it);
    }
    // Free again: handled as missed events are.
    const std::uint32_t policy = c.Settings.MissedEvents;
    if (ready.empty() || policy == 0)
        return;
    const DueTest waited = [ready](const CSet& set) {
        return set.Scheduler.Active != 0 && Contains(ready, set.Name);
    };
    RunDueSets(waited, RunKind::Missed, policy == MissedEventsAsk, stop);
}

} // namespace corvane
