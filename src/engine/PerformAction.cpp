// The action run: one Backup or Restore of one set, from the choice of the set to the summary,
// with every window, question and signal going through ActionUi.
#include "engine/PerformAction.h"

#include "engine/BackupPass.h"
#include "engine/EntryVolumeCheck.h"
#include "engine/FileInfoPhase.h"
#include "engine/FileOperations.h"
#include "engine/PassSteps.h"
#include "engine/PlainReasons.h"
#include "engine/ProgressEstimate.h"
#include "engine/RestorePass.h"
#include "engine/RunRecords.h"
#include "engine/SummaryScans.h"
#include "log/LogFile.h"
#include "paths/FolderNesting.h"
#include "paths/Format.h"
#include "paths/PathTags.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemIdentity.h"
#include "platform/ResolvedPath.h"
#include "platform/RunLock.h"
#include "platform/ThreadPriority.h"
#include "platform/Volume.h"
#include "session/Session.h"
#include "settings/EntryVolumes.h"
#include "settings/Settings.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corvane {

namespace {

constexpr const char* BusyText =
    "A scheduled event is currently being executed.\nPlease wait for it to finish.";
constexpr const char* PrivilegeText =
    "Failed to set the SE_SECURITY_NAME privilege (access denied). File security data will not "
    "be copied for created files and folders.\nDisable copying file security data in the "
    "settings to avoid seeing this message in the future.\nDo you want to continue anyway?";

const char* ActionName(ActionKind action) {
    return action == ActionKind::Restore ? "Restore" : "Backup";
}

// Tells the summary scans of the active set's entries to stop and waits for them.
void StopSummaryScans(CActionContext& c) {
    CSession& session = c.Session;
    std::vector<EntryId> entries;
    {
        std::lock_guard lock(session.Lock);
        if (session.ActiveSet < 0 || session.ActiveSet >= session.SetCount())
            return;
        for (const CBackup& entry : session.SetAt(session.ActiveSet).Backups)
            entries.push_back(entry.Id);
    }
    if (c.Scans)
        for (const EntryId entry : entries)
            c.Scans->RequestStop(entry);
    c.Ui.Signals.SummaryScansStopped();
    // A scan sees its stop request between two items, so this wait is short.
    if (c.Scans)
        for (const EntryId entry : entries)
            c.Scans->WaitUntilEnded(entry);
}

// A copy of the set to run, with the run's action in its ActiveAction.
CSet ChooseSet(CActionContext& c, bool scheduled) {
    CSet set;
    int action = 0;
    if (scheduled) {
        if (!c.ScheduledSet)
            throw std::invalid_argument("scheduled run without a set");
        set = *c.ScheduledSet;
        action = c.ScheduledAction;
    } else if (c.CommandLineRun) {
        set = c.Session.SetAt(c.RunSet);
        action = c.RunAction;
    } else if (c.SingleEntry != -1) {
        const CBackup& entry = c.Session.SetAt(c.Session.ActiveSet).BackupAt(c.SingleEntry);
        set.Name = entry.SourceFolder;
        set.AddBackup(entry);
        action = c.SingleAction;
    } else {
        set = c.Session.SetAt(c.Session.ActiveSet);
        action = ActionNumber(set.ActiveAction);
    }
    set.ActiveAction = ActionFromNumber(action);
    return set;
}

// A damaged or hand-edited session file can hold any number as a set's action; running such
// a set as something else (or as nothing, reported as completed) would mislead.
void RefuseUnknownAction(CActionContext& c, const CSet& set) {
    const std::string text = "Set '" + set.Name + "' was not run: its action " +
                             std::to_string(ActionNumber(set.ActiveAction)) +
                             " is neither Backup nor Restore.";
    // The log's action field knows only Backup and Restore.
    LogEventText(LogTargetOf(c.Settings), LogErrorEvent, 0, text);
    c.Ui.Prompts.ShowError(text);
    c.Report.Failure = text;
}

// Waits until every entry's target root is reachable. When the user cancelled instead: the
// root that was missing.
std::optional<std::string> CheckMedia(CActionContext& c, const CSet& set) {
    for (const CBackup& entry : set.Backups) {
        const std::string& folder =
            set.Action() == ActionKind::Restore ? entry.SourceFolder : entry.DestinationFolder;
        const std::string root = MediaRoot(ExpandPathTags(folder, c.Services.Clock));
        while (!(c.MediaPresent ? c.MediaPresent(root) : IsMediaPresent(c.Services.Files, root))) {
            const std::string text =
                FormatText("Please make backup media available for '%s' and click OK to continue.",
                           root.c_str());
            if (!c.Ui.Prompts.AskMediaAvailable(text))
                return root;
        }
    }
    return std::nullopt;
}

// The end line of a run that could not go on; it says why.
void LogRunFailed(const CSettings& settings, ActionKind action, const std::string& setName,
                  const std::string& reason) {
    LogEvent(settings, LogErrorEvent, ActionNumber(action), "%s failed for '%s': %s",
             ActionName(action), setName.c_str(), reason.c_str());
}

std::string MissingMediaReason(const std::string& root) {
    return root.empty() ? std::string("an entry names no folder")
                        : "'" + root + "' is not available";
}

// What is wrong when an entry would copy into the tree it copies from: its backup folder
// inside its source folder (with sub-folders), or its source inside the folder its backup
// goes to; empty when neither. `through` is added when only the links' targets show it.
std::string NestingOf(const std::string& source, const std::string& backup,
                      const std::string& backupRoot, bool recursive, const char* through) {
    if (FoldersConflict(source, backup, recursive))
        return source == backup ? FormatText("Backup folder %s is its own source folder%s",
                                             backup.c_str(), through)
                                : FormatText("Backup folder %s lies inside its source folder %s%s",
                                             backup.c_str(), source.c_str(), through);
    if (FoldersConflict(backupRoot, source, recursive))
        return source == backupRoot
                   ? FormatText("Source folder %s is its own backup%s", source.c_str(), through)
                   : FormatText("Source folder %s lies inside its backup %s%s", source.c_str(),
                                backupRoot.c_str(), through);
    return {};
}

// The nesting of one entry, by the folders' texts and then by where their links lead.
std::string EntryNesting(const CBackup& entry, const CClock& clock) {
    const std::string source = NormalisePath(ExpandPathTags(entry.SourceFolder, clock));
    const std::string backup = NormalisePath(ExpandPathTags(entry.DestinationFolder, clock));
    if (source.empty() || backup.empty())
        return {}; // nothing is copied from or to nowhere; the listing tells
    const bool recursive = entry.Recursive != 0;
    const std::string root = NormalisePath(backup + BackupName(source));
    if (std::string text = NestingOf(source, backup, root, recursive, ""); !text.empty())
        return text;
    const std::string realSource = ResolvedPath(source);
    const std::string realBackup = ResolvedPath(backup);
    const std::string realRoot = ResolvedPath(root);
    if (realSource.empty() || realBackup.empty() || realRoot.empty())
        return {};
    return NestingOf(realSource, realBackup, realRoot, recursive, " (links followed)");
}

// Why an entry may not run, and how the question about it begins; an empty reason when it may.
struct CEntryRefusal {
    std::string Reason;
    std::string Question;
};

// Takes out of the run's set every entry `refusalOf` refuses, telling each in the log and, when
// error messages are on, asking Abort, Retry or Ignore (Retry looks again, Abort cancels the
// run). The other entries run.
void RefuseEntries(CActionContext& c, CSet& set, bool scheduled,
                   const std::function<CEntryRefusal(const CBackup&)>& refusalOf) {
    const CSettings& settings = c.Settings;
    const bool ask = scheduled ? settings.ScheduledDisplayError.Get() : settings.DisplayError.Get();
    for (std::size_t i = 0; i < set.Backups.size();) {
        const CEntryRefusal refusal = refusalOf(set.Backups[i]);
        if (refusal.Reason.empty()) {
            ++i;
            continue;
        }
        const std::string text = refusal.Reason + "; nothing was copied for this entry";
        LogEvent(settings, LogErrorEvent, ActionNumber(set.ActiveAction), "%s", text.c_str());
        const CBackup& entry = set.Backups[i];
        const std::string what = "Could not run the entry";
        const int answer = ask ? c.Ui.Prompts.AskAbortRetryIgnore(what + ": " + refusal.Question +
                                                                  "\n\n" + text + ".")
                               : PromptIgnore;
        if (answer == PromptRetry)
            continue;
        c.Report.Errors.push_back(
            CRunError{what, refusal.Reason, entry.SourceFolder, entry.DestinationFolder, {}, 0});
        set.RemoveBackup(static_cast<std::ptrdiff_t>(i));
        if (answer == PromptAbort) {
            c.CancelRequested.store(1);
            return;
        }
    }
}

std::optional<CFileSystemIdentity> SeenVolume(const std::string& folder) {
    CFileSystemIdentity identity;
    if (folder.empty() || folder.front() != '/' || IdentifyFileSystem(folder, identity))
        return std::nullopt;
    return identity;
}

// Looks where an entry's folders lie now against what was recorded when it last ran; an
// entry that may run has what it sees recorded.
CEntryRefusal CheckEntryVolumes(CActionContext& c, const CBackup& entry, ActionKind action) {
    CSeenVolumes seen;
    const std::string reason =
        EntryVolumeRefusal(c.Settings, c.Services.Clock, entry, action, seen);
    if (!reason.empty())
        return {reason, "its drive is not there."};
    // A store that cannot be written only loses the check of the next run.
    WriteEntryVolumes(c.Settings.Store(), entry.SourceFolder, entry.DestinationFolder,
                      VolumesToRecord(seen));
    return {};
}

void ResetTray(ActionSignals& signals) {
    signals.TraySetTooltip("Corvane");
    signals.TraySetMenu(TrayMenu::Normal);
    signals.TrayStopAnimation();
}

bool CopiesSecurity(const CActionRun& run) {
    const ActionKind action = run.Action();
    if (action == ActionKind::Backup)
        return run.Settings.BackupSecurity != 0;
    if (action == ActionKind::Restore)
        return run.Settings.RestoreSecurity != 0;
    return false;
}

// The worker thread: the pass, with the security privilege held around it when wanted.
void ActionThread(CActionRun& run) {
    const bool security = CopiesSecurity(run);
    if (security && !EnableCapability(Capability::ChangeOwnership, true)) {
        run.CopySecurity.store(0);
        if (run.ErrorMessagesOn() && run.Prompts &&
            !run.Prompts->AskContinueWithoutSecurity(PrivilegeText))
            run.Cancel();
    }
    if (run.Action() == ActionKind::Backup)
        BackupPass(run);
    else if (run.Action() == ActionKind::Restore)
        RestorePass(run);
    if (security)
        EnableCapability(Capability::ChangeOwnership, false);
    run.Finish();
}

// The progress thread: the tray's percentage and time left, and the run's elapsed time.
void ProgressThread(CActionRun& run, ActionSignals& signals) {
    std::uint64_t total = 0;
    for (const CBackup& entry : run.Set.Backups)
        total += run.Action() == ActionKind::Restore ? entry.BackupFiles.size()
                                                     : entry.SourceFiles()->size();
    const CClock& clock = run.Services.Clock;
    CProgressEstimate estimate;
    // The time counts on after a cancel until the worker has really stopped.
    for (;;) {
        if (!run.Cancelled()) {
            // By bytes, so a large file moves it; by records when there is nothing to copy.
            const std::uint64_t bytesTotal = run.BytesTotal.load();
            const std::uint64_t bytesDone = run.BytesDone.load();
            estimate.Sample(clock.TickCount(), bytesDone);
            const int percent =
                bytesTotal != 0
                    ? ProgressPercent(bytesDone, bytesTotal)
                    : ProgressPercent(run.FilesProcessed.Size() + run.FoldersProcessed.Size(),
                                      total);
            signals.TraySetTooltip(ProgressTooltip(percent, estimate.SecondsLeft(bytesTotal)));
        }
        run.Elapsed.store(clock.Now() - run.StartTime.load());
        if (run.Changed.WaitFor(std::chrono::milliseconds(100),
                                [&run] { return run.Running.load() == 0; }))
            break;
    }
    run.Elapsed.store(clock.Now() - run.StartTime.load());
}

int Count(const CResultList& list) {
    return static_cast<int>(list.Size());
}

void LogStatistics(const CActionRun& run, int kind, ActionKind action, const CSettings& settings) {
    const std::string elapsed = FormatElapsed(run.Elapsed.load(), "%H:%M:%S");
    LogEvent(settings, kind, ActionNumber(action),
             "%d files and %d folders added, %d files modified, %d files and %d folders "
             "deleted, %d files and %d folders processed (time: %s)",
             Count(run.FilesAdded), Count(run.FoldersAdded), Count(run.FilesModified),
             Count(run.FilesDeleted), Count(run.FoldersDeleted), Count(run.FilesProcessed),
             Count(run.FoldersProcessed), elapsed.c_str());
}

const char* NothingReadText(ActionKind action) {
    return action == ActionKind::Restore ? "no backup folder could be read"
                                         : "no source folder could be read";
}

// Hands the run's set and lists over to the summary; the run keeps its counts.
CActionSummary TakeSummary(CActionRun& run) {
    CActionSummary summary;
    // Before the set moves: the roots are compared with its entries.
    const UnreadableFolderLists& unread =
        run.Action() == ActionKind::Restore ? run.UnreadableBackup : run.UnreadableSource;
    for (const std::vector<std::string>& folders : unread)
        summary.UnreadFolders += folders.size();
    summary.NothingRead = run.NothingToCopyFrom();
    summary.FilesNotCopied = run.FilesNotCopied.Size();
    summary.Cancelled = run.Cancelled();
    summary.Set = std::move(run.Set);
    summary.Elapsed = run.Elapsed.load();
    summary.FilesProcessed = run.FilesProcessed.Take();
    summary.FoldersProcessed = run.FoldersProcessed.Take();
    summary.FoldersAdded = run.FoldersAdded.Take();
    summary.FilesAdded = run.FilesAdded.Take();
    summary.FilesModified = run.FilesModified.Take();
    summary.FilesDeleted = run.FilesDeleted.Take();
    summary.FoldersDeleted = run.FoldersDeleted.Take();
    return summary;
}

CNotificationMail MakeMail(const CActionRun& run) {
    CNotificationMail mail;
    mail.SetName = run.Set.Name;
    mail.Action = run.Set.Scheduler.Action;
    mail.Elapsed = FormatElapsed(run.Elapsed.load(), "%H:%M:%S");
    mail.Recipients = run.Set.Scheduler.Email;
    mail.FoldersProcessed = Count(run.FoldersProcessed);
    mail.FilesProcessed = Count(run.FilesProcessed);
    mail.FoldersAdded = Count(run.FoldersAdded);
    mail.FilesAdded = Count(run.FilesAdded);
    mail.FilesModified = Count(run.FilesModified);
    mail.FoldersDeleted = Count(run.FoldersDeleted);
    mail.FilesDeleted = Count(run.FilesDeleted);
    return mail;
}

std::thread StartBelowNormal(void (*procedure)(CFileInfoJob&), CFileInfoJob& job) {
    return std::thread([procedure, &job] {
        SetThreadBelowNormalPriority();
        procedure(job);
    });
}

// Everything the pass installed reaches the disk before the run says it has ended, whatever
// holds it: one syncfs per file system written to. A renamed-in copy whose data or folder
// entry is still in memory would be lost by a power cut after "completed".
void FlushTargets(const CActionRun& run, const CSettings& settings,
                  std::vector<CRunError>& errors) {
    std::vector<std::string> targets;
    for (const CBackup& entry : run.Set.Backups)
        targets.push_back(run.Action() == ActionKind::Restore ? entry.SourceFolder
                                                              : BackupRoot(entry));
    for (const auto& [folder, error] : SyncFileSystemsOf(targets)) {
        LogEvent(settings, LogErrorEvent, ActionNumber(run.Action()),
                 "Failed to finish writing to the file system of %s (error: %d)", folder.c_str(),
                 error.value());
        errors.push_back(CRunError{"Could not finish writing to the drive",
                                   PlainReason(error, TargetKind::Other),
                                   folder,
                                   {},
                                   SystemTextOf(error),
                                   error.value()});
    }
}

CRunTally TallyOf(const CResultList& list) {
    CRunTally tally;
    tally.Count = list.Size();
    for (const CFileInfo& record : list.Records())
        if (!record.IsFolder())
            tally.Bytes += record.Size;
    return tally;
}

// The counts, the errors and the outcome of a run whose pass has ended.
void ReportPass(CRunReport& report, CActionRun& run) {
    report.FilesAdded = TallyOf(run.FilesAdded);
    report.FoldersAdded = TallyOf(run.FoldersAdded);
    report.FilesModified = TallyOf(run.FilesModified);
    report.FilesDeleted = TallyOf(run.FilesDeleted);
    report.FoldersDeleted = TallyOf(run.FoldersDeleted);
    report.FilesProcessed = TallyOf(run.FilesProcessed);
    report.FoldersProcessed = TallyOf(run.FoldersProcessed);
    report.FilesNotCopied = TallyOf(run.FilesNotCopied);
    for (CRunError& error : run.Errors.Take())
        report.Errors.push_back(std::move(error));
    if (run.Cancelled()) {
        report.Outcome = RunOutcome::Cancelled;
    } else if (run.NothingToCopyFrom()) {
        report.Outcome = RunOutcome::Failed;
        report.Failure = NothingReadText(run.Action());
    } else {
        report.Outcome =
            report.Errors.empty() ? RunOutcome::Completed : RunOutcome::CompletedWithErrors;
    }
}

// Once the lists are in: the pass and everything after it.
void RunPass(CActionContext& c, CFileInfoJob& job, const CRunKind& kind, CRunLock& lock) {
    const CSettings& settings = c.Settings;
    ActionWindows& windows = c.Ui.Windows;
    ActionSignals& signals = c.Ui.Signals;
    const int logKind = kind.Scheduled ? LogScheduledEvent : LogUserEvent;

    CActionRun run(c.CancelRequested, settings, &c.Ui.Prompts, kind.Scheduled, c.Services);
    run.TakeFileInfo(job);
    // From the lists the pass walks, so that the processed counts end at their totals.
    const CFileInfoCounts counts = run.CountTotals();
    const ActionKind action = run.Action();
    const std::string setName = run.Set.Name;

    // Before either thread starts, so that the run time covers all of the pass.
    run.StartTime.store(c.Services.Clock.Now());
    std::thread worker(ActionThread, std::ref(run));
    std::thread progress([&run, &signals] {
        ProgressThread(run, signals);
        run.FinishProgress();
    });
    if (ShowsRunWindow(kind, settings.DisplayProgress != 0))
        windows.ShowProgress(run, counts,
                             action == ActionKind::Backup && settings.BackupDelete != 0);
    windows.WaitUntil(run.Changed, [&run] { return run.Ended(); });
    worker.join();
    progress.join();
    FlushTargets(run, settings, c.Report.Errors);
    CRunReport& report = c.Report;
    ReportPass(report, run);
    report.EndTime = c.Services.Clock.Now();

    LogStatistics(run, logKind, action, settings);
    if (run.Cancelled()) {
        if (settings.PlaySound != 0)
            signals.PlaySound(ActionSound::Cancelled);
        LogEvent(settings, logKind, ActionNumber(action), "%s cancelled for '%s'",
                 ActionName(action), setName.c_str());
    } else {
        if (settings.PlaySound != 0)
            signals.PlaySound(ActionSound::Completed);
        if (run.NothingToCopyFrom())
            // Nothing could be read, so nothing was copied: no success to report.
            LogEvent(settings, LogErrorEvent, ActionNumber(action), "%s failed for '%s': %s",
                     ActionName(action), setName.c_str(), NothingReadText(action));
        else
            LogEvent(settings, logKind, ActionNumber(action), "%s completed for '%s'",
                     ActionName(action), setName.c_str());
        if (settings.PostShutdown != 0)
            windows.RunShutdown();
    }
    ResetTray(signals);
    const bool sendMail = kind.Scheduled && run.Set.Scheduler.SendEmail != 0;
    CNotificationMail mail = sendMail ? MakeMail(run) : CNotificationMail{};
    CActionSummary summary = TakeSummary(run);
    summary.Outcome = report.Outcome;
    summary.Errors = report.Errors.size();
    summary.Failure = report.Failure;
    mail.Result = SummaryOutcomeLine(summary);
    if (sendMail)
        signals.SendNotificationEmail(mail);
    lock.Release(); // the summary may stay open long after the run
    c.ActionRunning.store(0);
    if (ShowsSummary(kind, settings.DisplaySummary != 0, settings.ScheduledDisplaySummary != 0))
        windows.ShowSummary(summary);
    if (kind.Scheduled && settings.TrayHideIdle != 0)
        signals.TrayHide();
}

} // namespace

bool IsKnownAction(std::int32_t action) {
    return IsKnownAction(ActionFromNumber(action));
}

bool ShowsRunWindow(const CRunKind& kind, bool schedulerSetting) {
    if (kind.Scheduled)
        return schedulerSetting || (kind.CommandLine && kind.Verbose);
    return !kind.CommandLine || kind.Verbose;
}

bool ShowsSummary(const CRunKind& kind, bool displaySummary, bool scheduledDisplaySummary) {
    if (kind.Scheduled)
        return scheduledDisplaySummary || (kind.CommandLine && kind.Verbose);
    if (kind.CommandLine)
        return kind.Verbose;
    return displaySummary;
}

std::string MediaRoot(const std::string& expandedFolder) {
    // A folder that is no full path (empty, relative) lies on no drive: it is its own root,
    // so an empty backup folder is reported instead of being taken for one below "/".
    if (expandedFolder.empty() || expandedFolder.front() != '/')
        return expandedFolder;
    return DriveRoot(expandedFolder);
}

bool IsMediaPresent(FileSystem& files, const std::string& root) {
    if (root.empty())
        return false;
    if (root.front() != '/') {
        CDirEntry entry;
        return !files.StatEntry(root, entry);
    }
    return IsDrivePresent(root);
}

std::string EntryVolumeRefusal(const CSettings& settings, const CClock& clock, const CBackup& entry,
                               ActionKind action, CSeenVolumes& seen) {
    const std::string source = NormalisePath(ExpandPathTags(entry.SourceFolder, clock));
    const std::string backup = NormalisePath(ExpandPathTags(entry.DestinationFolder, clock));
    seen = CSeenVolumes{SeenVolume(source), SeenVolume(backup)};
    const bool removes = action == ActionKind::Backup && settings.BackupDelete.Get();
    return VolumeRefusal(
        ReadEntryVolumes(settings.Store(), entry.SourceFolder, entry.DestinationFolder), seen,
        source, backup, action, removes);
}

std::string EntryRunRefusal(const CSettings& settings, const CServices& services,
                            const CBackup& entry, ActionKind action) {
    const std::string folder =
        action == ActionKind::Restore ? entry.SourceFolder : entry.DestinationFolder;
    const std::string root = MediaRoot(ExpandPathTags(folder, services.Clock));
    if (!IsMediaPresent(services.Files, root))
        return MissingMediaReason(root);
    if (std::string nesting = EntryNesting(entry, services.Clock); !nesting.empty())
        return nesting;
    CSeenVolumes seen;
    return EntryVolumeRefusal(settings, services.Clock, entry, action, seen);
}

std::string SummaryOutcomeLine(const CActionSummary& summary) {
    return OutcomeLine(summary.Outcome, summary.Errors, summary.Failure);
}

namespace {

// Two processes running one set at once would both copy and remove the same files. The lock
// is per session file and set; one that cannot be made at all does not stop the run.
bool TakeRunLock(CActionContext& c, const CSet& set, bool scheduled, CRunLock& lock) {
    const std::string sessionFile = c.Session.CurrentFileName();
    const std::string resolved = ResolvedPath(sessionFile);
    const std::string key = (resolved.empty() ? sessionFile : resolved) + '\n' + set.Name;
    if (lock.Take(RunLockFolder(), key) != CRunLock::Result::HeldElsewhere)
        return true;
    const ActionKind action = set.Action();
    const std::string text =
        FormatText("%s of '%s' was not started: the set is already running in another "
                   "Corvane process.",
                   ActionName(action), set.Name.c_str());
    LogEventText(LogTargetOf(c.Settings), LogErrorEvent, ActionNumber(action), text);
    if (!scheduled || c.Settings.ScheduledDisplayError.Get())
        c.Ui.Prompts.ShowError(text);
    c.Report.Failure = text;
    return false;
}

void EndReport(CActionContext& c, RunOutcome outcome, const std::string& failure) {
    c.Report.Outcome = outcome;
    c.Report.Failure = failure;
    c.Report.EndTime = c.Services.Clock.Now();
}

// Everything after the start line; every way out of it ends the run's log.
void RunStarted(CActionContext& c, CSet& set, const CRunKind& kind, CRunLock& lock) {
    const CSettings& settings = c.Settings;
    ActionWindows& windows = c.Ui.Windows;
    ActionSignals& signals = c.Ui.Signals;
    const ActionKind action = set.Action();
    const int logKind = kind.Scheduled ? LogScheduledEvent : LogUserEvent;

    if (const std::optional<std::string> missing = CheckMedia(c, set)) {
        LogRunFailed(settings, action, set.Name, MissingMediaReason(*missing));
        EndReport(c, RunOutcome::Failed, MissingMediaReason(*missing));
        c.ActionRunning.store(0);
        return;
    }
    const bool hadEntries = !set.Backups.empty();
    RefuseEntries(c, set, kind.Scheduled, [&c](const CBackup& entry) {
        std::string nesting = EntryNesting(entry, c.Services.Clock);
        return CEntryRefusal{std::move(nesting), "it would copy into itself."};
    });
    if (c.CancelRequested.load() == 0)
        RefuseEntries(c, set, kind.Scheduled, [&c, action](const CBackup& entry) {
            return CheckEntryVolumes(c, entry, action);
        });
    if (hadEntries && set.Backups.empty() && c.CancelRequested.load() == 0) {
        LogRunFailed(settings, action, set.Name, "no entry could be run");
        EndReport(c, RunOutcome::Failed, "no entry could be run");
        c.ActionRunning.store(0);
        return;
    }

    if (kind.Scheduled) {
        if (settings.TrayHideIdle != 0 && signals.TrayIsHidden()) {
            signals.TrayShow();
            if (settings.TrayPlaySound != 0)
                signals.PlaySound(ActionSound::TrayShown);
        }
        if (settings.TrayBalloons != 0)
            signals.TrayBalloon(
                FormatText("%s started for set '%s'.", ActionName(action), set.Name.c_str()),
                "Scheduled Event Started", 10);
    }
    signals.TraySetTooltip("Getting file information...");
    signals.TraySetMenu(TrayMenu::CancelOnly);
    signals.TrayAnimate(83, -1);

    CFileInfoJob job(set, c.CancelRequested, c.Services.Clock.Now(), c.Services.Files);
    ReportUnreadFolders(job, settings, &c.Ui.Prompts, kind.Scheduled);
    std::thread source = StartBelowNormal(SourceInfoThread, job);
    std::thread backup = StartBelowNormal(BackupInfoThread, job);
    if (ShowsRunWindow(kind, settings.DisplayInformation != 0))
        windows.ShowFileInformation(job,
                                    kind.Scheduled || kind.CommandLine || settings.NoInteract != 0);
    windows.WaitUntil(job.Changed, [&job] { return !job.Listing(); });
    source.join();
    backup.join();
    for (CRunError& error : job.Errors.Take())
        c.Report.Errors.push_back(std::move(error));

    if (c.CancelRequested.load() != 0) {
        EndReport(c, RunOutcome::Cancelled, {});
        LogEvent(settings, logKind, ActionNumber(action), "%s cancelled for '%s'",
                 ActionName(action), set.Name.c_str());
        ResetTray(signals);
        if (kind.Scheduled && settings.TrayHideIdle != 0)
            signals.TrayHide();
        c.ActionRunning.store(0);
        return;
    }
    RunPass(c, job, kind, lock);
}

} // namespace

bool PerformAction(CActionContext& c) {
    c.Report = CRunReport{};
    StopSummaryScans(c);
    if (c.ActionRunning.load() != 0) {
        c.Ui.Prompts.ShowInformation(BusyText);
        c.Report.Failure = BusyText;
        return false;
    }
    const CRunKind kind{c.ScheduledRun.load() != 0, c.CommandLineRun, c.Verbose};
    // Chosen before the flags change, so a bad index leaves no run marked as active.
    CSet set = ChooseSet(c, kind.Scheduled);
    if (!IsKnownAction(set.Action())) {
        RefuseUnknownAction(c, set);
        return false;
    }
    int idle = 0;
    if (!c.ActionRunning.compare_exchange_strong(idle, 1)) {
        c.Ui.Prompts.ShowInformation(BusyText);
        c.Report.Failure = BusyText;
        return false;
    }
    // A stop asked of the whole program before this point still cancels the run.
    c.CancelRequested.store(c.StopRequested && c.StopRequested->load() != 0 ? 1 : 0);
    CRunLock lock;
    if (!TakeRunLock(c, set, kind.Scheduled, lock)) {
        c.ActionRunning.store(0);
        return false;
    }

    const CSettings& settings = c.Settings;
    const ActionKind action = set.Action();
    const int logKind = kind.Scheduled ? LogScheduledEvent : LogUserEvent;
    LogEvent(settings, logKind, ActionNumber(action), "%s started for '%s'", ActionName(action),
             set.Name.c_str());
    c.Report.SetName = set.Name;
    c.Report.Action = action;
    c.Report.StartTime = c.Services.Clock.Now();
    try {
        RunStarted(c, set, kind, lock);
    } catch (const std::exception& error) {
        LogRunFailed(settings, action, set.Name, error.what());
        EndReport(c, RunOutcome::Failed, error.what());
        c.ActionRunning.store(0);
        throw;
    }
    return true;
}

} // namespace corvane
