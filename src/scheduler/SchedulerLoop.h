// The scheduler loop: finds the due and the missed events of the live session's sets and hands
// each run to the window thread. No thread of its own (see CSchedulerThread), so tests step it.
#pragma once

#include "platform/Clock.h"
#include "platform/FileSystemIdentity.h"
#include "platform/RegistryStore.h"
#include "platform/SystemState.h"
#include "scheduler/SchedulerUi.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace corvane {

class CSession;
class CSettings;

// What the loop reads and writes. The references must outlive the loop and every call it has
// handed over.
struct CSchedulerContext {
    CSession& Session; // read under its Lock
    const CSettings& Settings;
    // The application's run-state flags.
    std::atomic<int>& ActionRunning;
    std::atomic<int>& ScheduledRun;
    const CClock& Clock;
    RegistryStore Store; // where LastEvent is kept
    SchedulerUi& Ui;     // called only through Post
    UiPoster Post;       // empty: Ui is called on the loop's own thread
    // Sleep, battery and metered network; null: none of them is known.
    const SystemState* System = nullptr;
    // The mount points that came since the last call (CMountWatch::NewMounts); empty: drives
    // are not watched.
    std::function<std::vector<std::string>()> NewMounts = {};
    // Where the file systems of the backup folders are looked up (the kernel's mount table).
    CIdentitySources Volumes = {};
};

// Computes the event times of every Active schedule of the session at `now`, under its Lock
// (the loop's start; the settings window and the schedule window after OK).
void ComputeActiveEventTimes(CSession& session, std::int64_t now);

// The question of a missed event for the set `setName`.
std::string MissedEventText(const std::string& setName);

class CSchedulerLoop {
  public:
    explicit CSchedulerLoop(CSchedulerContext context);

    // Once, before the first Tick, and only once the settings and the session are loaded (it
    // reads SchedulerActive and MissedEvents once): reads LastEvent and computes the event times of
    // every Active schedule; with SchedulerActive and MissedEvents not 0 it then handles the missed
    // events (asks with 1, runs with 2) and records the current time plus one second.
    void Begin(std::stop_token stop = {});

    // One wake-up, while SchedulerActive is set and the computer is not going to sleep. After
    // a wake from sleep the events that fell due meanwhile are handled as missed ones. In the
    // second a minute begins (local time), while no action runs: the sets whose backup drive
    // came, the events that waited for battery or metered network and are free now (as missed
    // ones), and every Active set whose NextEvent has come, in set order; LastEvent is
    // recorded after each run of a timed event.
    void Tick(std::stop_token stop = {});

  private:
    struct SetFacts;
    using DueTest = std::function<bool(const CSet&)>;
    enum class RunKind { Timed, Missed, Drive };

    void HandleMissedEvents(std::int64_t lastEvent, std::stop_token stop);
    bool RunDueSets(const DueTest& due, RunKind kind, bool ask, std::stop_token stop);
    // Why the set's event must wait now ("" when it need not).
    std::string WaitReason(const SetFacts& set) const;
    void RunDriveSets(std::stop_token stop);
    void RetryWaitingSets(std::stop_token stop);

    CSchedulerContext Context;
    std::uint64_t SeenResumes = 0;
    // Names of the sets whose event waits for the battery or the metered network, in order.
    std::vector<std::string> Waiting;
};

} // namespace corvane
