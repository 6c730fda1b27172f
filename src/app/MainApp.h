// CMainApp: the application object with the live and saved-state sessions, the settings, the
// parsed command line and the run-state flags, and the start-up sequence up to the main window.
#pragma once

#include "app/CommandLine.h"
#include "engine/ActionUi.h"
#include "engine/RunReport.h"
#include "engine/SummaryScans.h"
#include "platform/Services.h"
#include "platform/Version.h"
#include "session/Session.h"
#include "settings/Settings.h"

#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace corvane {

class SessionUi;
class CSet;

// How start-up ended.
enum class StartupResult {
    MainWindow,     // run the main window (interactive start)
    CommandLineRun, // an accepted command line with /e: run the action, then end
    End,            // end the program now (nothing to do, or help that was asked for)
    Refused,        // end the program: a bad command line, session file or set name
};

// What start-up tells the user when the settings store was refused (no folder for it, or
// another user's folder); `storePath` is the store's file, empty when there is none.
std::string StoreRefusedMessage(const std::error_code& error, const std::string& storePath);

class CMainApp {
  public:
    // The services must outlive the application object; the settings use their store and
    // program path.
    explicit CMainApp(const CServices& services);
    // With the settings of another store (tests).
    CMainApp(const CServices& services, CSettings settings);

    const CServices& Services;
    CMainApp(const CMainApp&) = delete;
    CMainApp& operator=(const CMainApp&) = delete;

    // Run-state flags shared by the action run, the main window and the scheduler.
    std::atomic<int> ActionRunning{0};
    std::atomic<int> ScheduledRun{0};
    std::atomic<int> CancelRequested{0};
    // The program is asked to stop (SIGTERM, SIGINT): a run cancels, none starts afterwards.
    std::atomic<int> StopRequested{0};

    CommandLineOptions CommandLine;
    CSession Session; // the live session
    // The summary scans of the session's entries.
    CSummaryScans Scans{Services.Files};
    CSession SavedState; // the live session as last loaded, created or saved
    CSettings Settings;

    // The start-up sequence without the window parts: reset, the first argument (session
    // file, /i, or the whole command line), the version check when `withWindows`, the
    // settings, the last session, /d. Messages and questions go through `prompts` and
    // `sessionUi`.
    StartupResult Startup(const std::vector<std::string>& args, ActionPrompts& prompts,
                          SessionUi& sessionUi, bool withWindows);
    // The same in two halves, for the windows, which build the main window and look for a
    // running instance in between. The first: reset and the first argument; a result when
    // the program is to end there, nothing when it goes on.
    std::optional<StartupResult> StartWithArguments(const std::vector<std::string>& args,
                                                    ActionPrompts& prompts, SessionUi& sessionUi);
    // The second: the version check when `withWindows`, the settings, the last session of a
    // start without arguments while the scheduler is active, /d.
    StartupResult FinishStartup(ActionPrompts& prompts, SessionUi& sessionUi, bool withWindows);

    // The full command-line parse: options, then the session file, the set and the action.
    // False when the program is to end (the reason was shown).
    bool ParseCommandLine(const std::vector<std::string>& args, ActionPrompts& prompts,
                          SessionUi& sessionUi);

    // Compares the registry value "Version" with this version; on a difference writes it and
    // asks once whether .cvn files are to open with this program.
    void VersionCheck(ActionPrompts& prompts);

    // The command-line run after start-up: the /q question, the action, the /c message, and
    // the JSON summary when /j asked for one. False when the run was refused: the set's
    // action is neither Backup nor Restore, or another process runs the set. LastRun tells
    // how it went (a No to /q: cancelled).
    bool RunCommandLineAction(ActionUi ui);

    // One action run with the application's flags and command line (see PerformAction).
    // `singleEntry` (-1 for none) runs one entry of the active set with `singleAction`;
    // `scheduledSet` is the scheduler's copy while ScheduledRun is set. False when the run
    // was refused before it started.
    bool PerformAction(ActionUi ui, int singleEntry = -1, int singleAction = 0,
                       const CSet* scheduledSet = nullptr, int scheduledAction = 0);

    // How the last action run ended, with its counts and errors; Refused before any run.
    CRunReport LastRun;

    // The version that "Version" is compared with.
    static constexpr const char* VersionText = ReleaseVersion;

    // True when the last parse ended because help was asked for (-h, --help).
    bool HelpRequested() const { return HelpAsked; }
    // What the first argument asked of this start.
    StartKind StartedAs() const { return Kind; }

  private:
    // Writes the JSON summary of LastRun when the command line asked for one; a failure to
    // write it is shown through `prompts`.
    void WriteRunSummaryFile(ActionPrompts& prompts);
    // A command line that named a summary file but cannot run still leaves one, saying why.
    void RefuseCommandLine(ActionPrompts& prompts, const std::string& why);

    bool HelpAsked = false;
    StartKind Kind = StartKind::Plain;
};

} // namespace corvane
