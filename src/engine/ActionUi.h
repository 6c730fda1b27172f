// The seam through which the engine asks or tells the user anything during an action run.
#pragma once

#include "engine/RunSignal.h"

#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

class CFileInfoJob;
class CActionRun;
struct CActionSummary;
struct CNotificationMail;

// The four counts of the file-information phase, handed to the progress window by value.
struct CFileInfoCounts {
    std::int32_t SourceFiles = 0;
    std::int32_t SourceFolders = 0;
    std::int32_t BackupFiles = 0;
    std::int32_t BackupFolders = 0;
};

// Answers of an error prompt; the values are part of the program's behaviour.
enum PromptAnswer : int {
    PromptAbort = 3,
    PromptRetry = 4,
    PromptIgnore = 5,
};

// Implemented by the Qt windows, the console runner and a scripted version for tests.
// Every method may be called from a worker thread while the calling thread waits, so
// implementations must be thread-safe. Methods appended later should keep a default body
// where one makes sense, so that existing implementations keep compiling.
class ActionUi {
public:
    virtual ~ActionUi() = default;

    // Error prompt with the error icon, top-most, buttons Abort, Retry and Ignore.
    // Returns PromptAbort, PromptRetry or PromptIgnore.
    virtual int AskAbortRetryIgnore(const std::string& text) = 0;

    // Plain error message with the error icon, top-most, and an OK button.
    virtual void ShowError(const std::string& text) = 0;

    // --- The action run's own windows, questions and signals, and the start-up messages.
    // The defaults are what a run without any window does.

    // Information icon and OK ("A scheduled event is currently being executed...",
    // "Action has completed!").
    virtual void ShowInformation(const std::string& text) { (void)text; }
    // OK and no icon ("Failed to open session '%s'.").
    virtual void ShowMessage(const std::string& text) { (void)text; }
    // The "Commandline Help" window (caption and its usage lines), modal.
    virtual void ShowCommandLineHelp(const std::string& caption, const std::string& text) {
        (void)caption;
        (void)text;
    }
    // "Please make backup media available for '%s' and click OK to continue." with OK and
    // Cancel: true for OK, which checks the same entry again.
    virtual bool AskMediaAvailable(const std::string& text) {
        (void)text;
        return false;
    }
    // The security-privilege question (Yes and No, question icon, top-most), asked on the
    // worker thread: true for Yes (go on without copying security data).
    virtual bool AskContinueWithoutSecurity(const std::string& text) {
        (void)text;
        return true;
    }
    // "Are you sure you want to run action?" of a command-line run with /q: true for Yes.
    virtual bool AskRunAction(const std::string& text) {
        (void)text;
        return false;
    }
    // The question whether .cvn files are to be opened by this program: true for Yes.
    virtual bool AskAssociateFileType(const std::string& text) {
        (void)text;
        return false;
    }

    // The File Information window, modal: shows the job's counters while both listing
    // threads run, sets CancelRequested on Cancel (then waits for the threads), and closes by
    // itself once both have ended when `autoContinue` is true or a cancel was requested.
    // Returns when it has closed.
    virtual void ShowFileInformation(CFileInfoJob& job, bool autoContinue) {
        (void)job;
        (void)autoContinue;
    }
    // The progress window, modal, until the run's Running drops (or Cancel: CancelRequested,
    // then wait for Running). `deletionWait` asks for the "Deleting files and folders..." wait
    // first (a backup with BackupDelete on).
    virtual void ShowProgress(CActionRun& run, const CFileInfoCounts& counts, bool deletionWait) {
        (void)run;
        (void)counts;
        (void)deletionWait;
    }
    // The Action Summary window, modal.
    virtual void ShowSummary(const CActionSummary& summary) { (void)summary; }
    // The Shutdown window after a completed run: counts down and powers the computer off, or
    // returns when cancelled.
    virtual void RunShutdown() {}
    // The notification e-mail of a scheduled run; its result is not looked at.
    virtual void SendNotificationEmail(const CNotificationMail& mail) { (void)mail; }
    // Embedded sounds: 146 completed, 153 cancelled, 164 tray icon shown; asynchronous.
    virtual void PlaySound(int soundId) { (void)soundId; }

    // The tray icon. Tooltips may be set from the progress thread.
    virtual void TrayShow() {}
    virtual void TrayHide() {}
    virtual bool TrayIsHidden() { return false; }
    virtual void TraySetTooltip(const std::string& text) { (void)text; }
    virtual void TrayBalloon(const std::string& text, const std::string& title, int seconds) {
        (void)text;
        (void)title;
        (void)seconds;
    }
    // 0 = the icon's normal menu; 178 = the menu with "&Cancel Action..." only.
    virtual void TraySetMenu(int menu) { (void)menu; }
    // Frame delay in milliseconds; duration -1 = until stopped.
    virtual void TrayAnimate(int frameMilliseconds, int duration) {
        (void)frameMilliseconds;
        (void)duration;
    }
    virtual void TrayStopAnimation() {}

    // The summary scans of the active set's entries were told to stop: the main window's
    // rows show "-" now.
    virtual void SummaryScansStopped() {}

    // The calling thread waits until `done` is true, tested again whenever `signal` is
    // notified. A windowed implementation keeps its windows alive meanwhile, for example in a
    // local event loop that a listener of the signal quits by a queued call.
    virtual void WaitUntil(CRunSignal& signal, const std::function<bool()>& done) {
        signal.Wait(done);
    }
};

} // namespace corvane
