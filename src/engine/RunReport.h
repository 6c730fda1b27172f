// How an action run ended, and what a script or a summary needs to know about it: the errors
// it met (each also a log line) and its counts.
#pragma once

#include "session/ActionKind.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace corvane {

enum class RunOutcome {
    Completed,           // everything was done
    CompletedWithErrors, // the run went through, but items were not copied, read or deleted
    Failed,              // nothing could be done: nothing to read from, a target missing
    Cancelled,           // a Cancel, the tray's cancel, an Abort, a stop signal, a No to /q
    Refused,             // not started: another run is active, a bad set or action
};

// "completed", "completed with errors", "failed", "cancelled", "refused".
const char* OutcomeWords(RunOutcome outcome);

// One failure of a run, as its error line in the log and its prompt tell it.
struct CRunError {
    std::string What;       // "Could not copy the file"
    std::string Reason;     // "a folder is in the way"
    std::string Path;       // the item (for a copy: the file copied from)
    std::string OtherPath;  // a copy's target; empty otherwise
    std::string SystemText; // the system's text; empty when there is none
    int Code = 0;           // the system's error number; 0 when there is none
};

// The errors of one run, recorded by whichever thread met them.
class CRunErrors {
  public:
    void Add(CRunError error);
    std::size_t Size() const;
    // Hands the errors over, leaving none.
    std::vector<CRunError> Take();

  private:
    mutable std::mutex Mutex;
    std::vector<CRunError> Errors;
};

// Items and bytes (of files; folders count no bytes) of one of a run's lists.
struct CRunTally {
    std::uint64_t Count = 0;
    std::uint64_t Bytes = 0;
};

struct CRunReport {
    RunOutcome Outcome = RunOutcome::Refused;
    std::string SetName;
    ActionKind Action = ActionKind::Backup;
    std::int64_t StartTime = 0; // calendar seconds; 0 when the run never started
    std::int64_t EndTime = 0;
    CRunTally FilesAdded;
    CRunTally FoldersAdded;
    CRunTally FilesModified;
    CRunTally FilesDeleted;
    CRunTally FoldersDeleted;
    CRunTally FilesProcessed;
    CRunTally FoldersProcessed;
    // Files the target could not take by their names (each also an error, or within one).
    CRunTally FilesNotCopied;
    std::vector<CRunError> Errors;
    // Why the run failed or was refused; empty otherwise.
    std::string Failure;
};

// The line a summary and the notification e-mail show for the outcome: "Completed",
// "Completed with errors (3 errors, see the log)", "Failed: no source folder could be read",
// "Cancelled (1 error, see the log)". `failure` is the reason of a failed run.
std::string OutcomeLine(RunOutcome outcome, std::size_t errors, const std::string& failure);

} // namespace corvane
