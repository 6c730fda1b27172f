// The scheduler loop: finds the due and the missed events of the live session's sets and hands
// each run to the window thread. No thread of its own (see CSchedulerThread), so tests step it.
#pragma once

#include "platform/Clock.h"
#include "platform/RegistryStore.h"
#include "scheduler/SchedulerUi.h"

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>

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

    // One wake-up: in the second a minute begins (local time), while SchedulerActive is set
    // and no action runs, runs every Active set whose NextEvent has come, in set order, and
    // records LastEvent after each run.
    void Tick(std::stop_token stop = {});

  private:
    CSchedulerContext Context;
};

} // namespace corvane
