// The program without windows: a command-line run in the console, and the refusal of every
// start that needs a window.
#include "app/ConsoleRunner.h"

#include "app/CommandLine.h"
#include "app/ConsoleActionUi.h"
#include "app/ConsoleSessionUi.h"
#include "app/MainApp.h"
#include "app/PreviewReport.h"
#include "app/RunSummaryFile.h"
#include "engine/Preview.h"
#include "platform/ErrorReasons.h"
#include "platform/StopSignals.h"
#include "platform/SystemInfo.h"

namespace corvane {

namespace {

bool IsSet(const char* name) {
    return !EnvironmentValue(name).empty();
}

void ExplainNeedsWindow(std::ostream& err, bool hasDisplay) {
    if (hasDisplay)
        err << "Corvane: without its windows only a command-line run works:\n";
    else
        err << "Corvane: no display (DISPLAY and WAYLAND_DISPLAY are not set); without one "
               "only a command-line run works:\n";
    err << "  corvane /f <file name> /s <set name> /a <action name> /e [options]\n"
           "  corvane --help  lists the options\n";
}

// The accepted command line's set and action, previewed: the list on `out`, the entries'
// checks on `err`, the JSON file when /j names one.
int RunPreview(CMainApp& app, std::ostream& out, std::ostream& err) {
    CSet set = app.Session.SetAt(app.CommandLine.RunSet);
    set.ActiveAction = ActionFromNumber(app.CommandLine.RunAction);
    CatchStopSignals(app.StopRequested, &app.CancelRequested);
    const CPreview preview = MakePreview(set, app.Settings, app.Services, app.CancelRequested);
    out << PreviewLines(preview);
    err << PreviewChecks(preview);
    if (const std::string& path = app.CommandLine.JsonFile; !path.empty())
        if (const std::error_code error =
                WriteRunSummary(path, PreviewJson(preview, app.CommandLine.SessionFile))) {
            err << "Corvane: could not write " << path << ": "
                << PlainReason(error, TargetKind::File) << ".\n";
            return ExitFailed;
        }
    if (preview.Cancelled)
        return ExitCancelled;
    return preview.NothingRuns() ? ExitFailed : ExitOk;
}

} // namespace

int ExitStatusOf(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Completed:
        return ExitOk;
    case RunOutcome::CompletedWithErrors:
        return ExitWithErrors;
    case RunOutcome::Failed:
        return ExitFailed;
    case RunOutcome::Cancelled:
        return ExitCancelled;
    case RunOutcome::Refused:
        return ExitRefused;
    }
    return ExitFailed;
}

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

int RunWithoutWindows(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool hasDisplay, const CServices& services, std::string_view programName) {
    const StartKind kind = ClassifyStart(args);
    if (kind == StartKind::Help) {
        out << CommandLineUsage(programName);
        return ExitOk;
    }
    if (kind != StartKind::CommandLine && kind != StartKind::Help) {
        ExplainNeedsWindow(err, hasDisplay);
        return ExitNeedsWindow;
    }
    CMainApp app(services);
    ConsoleActionUi ui(err);
    ConsoleSessionUi sessionUi(err);
    switch (app.Startup(args, ui, sessionUi, /*withWindows=*/false)) {
    case StartupResult::End:
        return app.CommandLine.Accepted && app.CommandLine.Preview ? RunPreview(app, out, err)
                                                                   : ExitOk;
    case StartupResult::Refused:
        return ExitRefused;
    case StartupResult::MainWindow:
        ExplainNeedsWindow(err, hasDisplay);
        return ExitNeedsWindow;
    case StartupResult::CommandLineRun:
        break;
    }
    ui.SetIgnoreErrors(app.CommandLine.IgnoreErrors);
    // A shutdown, `systemctl stop` or Ctrl+C cancels the run as its Cancel button would: the
    // file being copied is finished, the log says "cancelled", and the program ends as after
    // any cancelled run. A second such signal ends it at once.
    CatchStopSignals(app.StopRequested, &app.CancelRequested);
    app.RunCommandLineAction(ui);
    return ExitStatusOf(app.LastRun.Outcome);
}

} // namespace corvane
