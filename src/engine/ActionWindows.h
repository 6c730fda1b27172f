// What an action run shows: its modal windows, and the wait of the calling thread.
#pragma once

#include "engine/ActionUiTable.h"
#include "engine/RunSignal.h"

#include <cstdint>
#include <functional>

namespace corvane {

class CFileInfoJob;
class CActionRun;
struct CActionSummary;

// The four counts of the file-information phase, handed to the progress window by value.
struct CFileInfoCounts {
    std::int32_t SourceFiles = 0;
    std::int32_t SourceFolders = 0;
    std::int32_t BackupFiles = 0;
    std::int32_t BackupFolders = 0;
};

// Every window of a run, one row each (the columns: ActionUiTable.h).
// clang-format off
#define CORVANE_ACTION_WINDOWS(X)                                                                  \
    /* The File Information window, modal: shows the job's counters while both listing           \
       threads run, sets CancelRequested on Cancel (then waits for the threads), and closes by   \
       itself once both have ended when `autoContinue` is true or a cancel was requested.        \
       Returns when it has closed. */                                                              \
    X(void, ShowFileInformation, (CFileInfoJob& job, bool autoContinue), (job, autoContinue),      \
      { (void)job; (void)autoContinue; })                                                          \
    /* The progress window, modal, until the run's Running drops (or Cancel: CancelRequested,    \
       then wait for Running). `deletionWait` asks for the "Deleting files and folders..." wait  \
       first (a backup with BackupDelete on). */                                                   \
    X(void, ShowProgress, (CActionRun& run, const CFileInfoCounts& counts, bool deletionWait),     \
      (run, counts, deletionWait), { (void)run; (void)counts; (void)deletionWait; })               \
    /* The Action Summary window, modal. */                                                        \
    X(void, ShowSummary, (const CActionSummary& summary), (summary), { (void)summary; })           \
    /* The Shutdown window after a completed run: counts down and powers the computer off, or    \
       returns when cancelled. */                                                                  \
    X(void, RunShutdown, (), (), {})                                                               \
    /* The calling thread waits until `done` is true, tested again whenever `signal` is          \
       notified. A windowed implementation keeps its windows alive meanwhile, for example in a   \
       local event loop that a listener of the signal quits by a queued call. */                   \
    X(void, WaitUntil, (CRunSignal& signal, const std::function<bool()>& done), (signal, done),    \
      { signal.Wait(done); })
// clang-format on

// Called on the run's calling thread only. The defaults are what a run without any window does.
class ActionWindows {
  public:
    virtual ~ActionWindows() = default;

    CORVANE_ACTION_WINDOWS(CORVANE_ACTION_UI_DECLARE)
};

} // namespace corvane
