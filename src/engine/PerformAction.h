// The action run: one Backup or Restore of one set, from the choice of the set to the summary,
// with every window, question and signal going through ActionUi.
#pragma once

#include "engine/ActionUi.h"
#include "engine/EntryVolumeCheck.h"
#include "engine/FileInfoList.h"
#include "engine/RunReport.h"
#include "platform/Services.h"
#include "session/Set.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

class CSession;
class CSummaryScans;
class CSettings;

// What the Action Summary window receives: the run's set, time and lists, handed over at the
// run's end (the lists refer to the records of the set's lists).
struct CActionSummary {
    CSet Set; // its ActiveAction is the run's action
    std::int64_t Elapsed = 0;
    CFileInfoRefList FilesProcessed;
    CFileInfoRefList FoldersProcessed;
    CFileInfoRefList FoldersAdded;
    CFileInfoRefList FilesAdded;
    CFileInfoRefList FilesModified;
    CFileInfoRefList FilesDeleted;
    CFileInfoRefList FoldersDeleted;
    // Folders that could not be read on the side the run copied from (each was logged), and
    // whether that was every entry's root, so nothing at all could be copied.
    std::size_t UnreadFolders = 0;
    bool NothingRead = false;
    // Files left out because the backup drive does not allow their names (each was logged).
    std::size_t FilesNotCopied = 0;
    // The run was cancelled (a Cancel, the tray's cancel, an Abort): the lists hold what was
    // done until then.
    bool Cancelled = false;
    // How the run ended, the errors it logged, and why it failed (empty unless it did).
    RunOutcome Outcome = RunOutcome::Completed;
    std::size_t Errors = 0;
    std::string Failure;
};

// The summary's line for the outcome ("Completed with errors (2 errors, see the log)").
std::string SummaryOutcomeLine(const CActionSummary& summary);

// What the notification e-mail of a scheduled run receives.
struct CNotificationMail {
    std::string SetName;
    std::int32_t Action = 0; // the schedule's action
    std::string Elapsed;     // "%H:%M:%S"
    std::string Recipients;  // the schedule's Email text
    std::int32_t FoldersProcessed = 0;
    std::int32_t FilesProcessed = 0;
    std::int32_t FoldersAdded = 0;
    std::int32_t FilesAdded = 0;
    std::int32_t FilesModified = 0;
    std::int32_t FoldersDeleted = 0;
    std::int32_t FilesDeleted = 0;
    // How the run ended: "Completed", "Completed with errors (2 errors, see the log)", ...
    std::string Result;
};

// Who started a run; decides the log kind and which windows are shown.
struct CRunKind {
    bool Scheduled = false;   // ScheduledRun is set
    bool CommandLine = false; // the command line was accepted
    bool Verbose = false;     // /v
};

// Whether `action` is 0 (Backup) or 1 (Restore); a run of any other action is refused.
bool IsKnownAction(std::int32_t action);

// Display rule of the File Information and progress windows; `schedulerSetting` is
// DisplayInformation or DisplayProgress.
bool ShowsRunWindow(const CRunKind& kind, bool schedulerSetting);
// Display rule of the Action Summary window.
bool ShowsSummary(const CRunKind& kind, bool displaySummary, bool scheduledDisplaySummary);

// The root whose presence the media check asks for: the drive root of `expandedFolder`, or
// the folder itself when it is no full path (empty or relative).
std::string MediaRoot(const std::string& expandedFolder);
// Whether a media root is reachable: a drive root is mounted; a folder that is no full path
// exists in `files` (an empty one never).
bool IsMediaPresent(FileSystem& files, const std::string& root);

// Why `entry` may not take part in a run of `action` because its drives are not those it
// last ran with ("" when it may); `seen` gets the file systems its folders lie on.
std::string EntryVolumeRefusal(const CSettings& settings, const CClock& clock, const CBackup& entry,
                               ActionKind action, CSeenVolumes& seen);
// Why `entry` may not take part in a run of `action` now, looking only (nothing is asked or
// recorded): its volume is missing, it would copy into itself, or the drive check above.
std::string EntryRunRefusal(const CSettings& settings, const CServices& services,
                            const CBackup& entry, ActionKind action);

// Everything a run reads and writes besides its own records. The references must outlive
// the call.
struct CActionContext {
    CSession& Session;
    const CSettings& Settings;
    ActionUi Ui;
    const CServices& Services;

    // The application's run-state flags.
    std::atomic<int>& ActionRunning;
    std::atomic<int>& ScheduledRun;
    std::atomic<int>& CancelRequested;

    // The accepted command line: set and action of a command-line run.
    bool CommandLineRun = false;
    bool Verbose = false;
    std::int32_t RunSet = 0;
    std::int32_t RunAction = 0;

    // A scheduled run: the set copy and the action the scheduler stored (used while
    // ScheduledRun is set).
    const CSet* ScheduledSet = nullptr;
    std::int32_t ScheduledAction = 0;

    // A run of one entry of the active set (the folder list's context menu); -1 for none.
    std::int32_t SingleEntry = -1;
    std::int32_t SingleAction = 0;

    // Set when the whole program is asked to stop (a signal): a run that starts afterwards
    // starts cancelled. Null: never.
    const std::atomic<int>* StopRequested = nullptr;

    // Where the media check looks; empty: IsMediaPresent on the services' file system. Tests
    // replace it.
    std::function<bool(const std::string& root)> MediaPresent{};

    // The summary scans a run stops for the entries of the active set first; null: none run.
    CSummaryScans* Scans = nullptr;

    // Written by the run: how it ended, its counts and the errors it logged.
    CRunReport Report{};
};

// Runs the action on the calling thread, which only waits meanwhile (see ActionUi::WaitUntil).
// Refuses with a message while another run is active, and with an error message and an error
// line in the log when the chosen action is neither Backup nor Restore or when another process
// runs the same set of the same session file. False when it refused. Throws
// std::invalid_argument, before anything changed, when the chosen set or entry index is outside its
// array. Entries whose backup would land inside the tree they copy (or the reverse) are left
// out of the run with an error; a run that cannot go on after its start line ends its log with
// "<action> failed for '<set>': <why>".
bool PerformAction(CActionContext& context);

} // namespace corvane
