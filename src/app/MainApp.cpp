// CMainApp: the application object with the live and saved-state sessions, the settings, the
// parsed command line and the run-state flags, and the start-up sequence up to the main window.
#include "app/MainApp.h"

#include "app/ConsoleRunner.h"
#include "app/RunSummaryFile.h"
#include "engine/PerformAction.h"
#include "engine/PlainReasons.h"
#include "log/LogFile.h"
#include "session/SessionUi.h"
#include "settings/RegistryKey.h"

namespace corvane {

namespace {

std::string FailedToOpen(const std::string& fileName) {
    return "Failed to open session '" + fileName + "'.";
}

// Names and action numbers are pushed in set order, so index i of both vectors describes Sets[i].
// ChooseRunSet picks the run set from these facts.
SessionFacts FactsOf(const CSession& session) {
    SessionFacts facts;
    for (const CSet& set : session.Sets) {
        facts.SetNames.push_back(set.Name);
        facts.ActiveActions.push_back(ActionNumber(set.ActiveAction));
    }
    facts.ActiveSet = session.ActiveSet;
    facts.FileName = session.FileName;
    return facts;
}

} // namespace

// The folder part of `storePath`, up to its last '/', is added in parentheses. Example:
// "/h/u/cfg/settings" adds " (/h/u/cfg)". A path without a slash adds nothing.
std::string StoreRefusedMessage(const std::error_code& error, const std::string& storePath) {
    std::string text = "Corvane cannot keep its settings: " + error.message();
    if (const std::size_t slash = storePath.rfind('/'); slash != std::string::npos)
        text += " (" + storePath.substr(0, slash) + ")";
    return text + ". Settings are not saved.";
}

CMainApp::CMainApp(const CServices& services)
    : CMainApp(services, CSettings(services.Registry, services.ProgramPath)) {}

// The session keeps pointers to this object's own SavedState and Scans. It must not be used beyond
// the lifetime of this CMainApp.
CMainApp::CMainApp(const CServices& services, CSettings settings)
    : Services(services), Settings(std::move(settings)) {
    Session.SavedState = &SavedState;
    Session.Scans = &Scans;
}

// Argument handling may end start-up with a result of its own. Otherwise FinishStartup loads the
// settings and decides what comes next.
StartupResult CMainApp::Startup(const std::vector<std::string>& args, ActionPrompts& prompts,
                                SessionUi& sessionUi, bool withWindows) {
    if (const std::optional<StartupResult> ended = StartWithArguments(args, prompts, sessionUi))
        return *ended;
    return FinishStartup(prompts, sessionUi, withWindows);
}

std::optional<StartupResult> CMainApp::StartWithArguments(const std::vector<std::string>& args,
                                                          ActionPrompts& prompts,
                                                          SessionUi& sessionUi) {
    // Nothing is modified yet, so this asks nothing.
    Session.Reset(sessionUi);

    Kind = ClassifyStart(args);
    switch (Kind) {
    case StartKind::Help:
        prompts.ShowCommandLineHelp(CommandLineHelpCaption,
                                    CommandLineHelpText(ProgramName(Services.ProgramPath)));
        HelpAsked = true;
        return StartupResult::End;
    case StartKind::SessionFile:
        // Only load results below SessionCancelled are reported as failures. A cancelled load says
        // nothing.
        if (Session.Load(sessionUi, args.front()) < SessionCancelled)
            prompts.ShowMessage(FailedToOpen(Session.FileName));
        break;
    case StartKind::LastSession:
        Session.OpenLastSession(sessionUi);
        break;
    case StartKind::CommandLine:
        // A parse that asked for help ends start-up normally. Any other failed parse is a refusal.
        if (!ParseCommandLine(args, prompts, sessionUi))
            return HelpAsked ? StartupResult::End : StartupResult::Refused;
        break;
    case StartKind::Plain:
        break;
    }
    return std::nullopt;
}

StartupResult CMainApp::FinishStartup(ActionPrompts& prompts, SessionUi& sessionUi,
                                      bool withWindows) {
    // The version check may ask the file-type question, so it runs only with windows.
    if (withWindows)
        VersionCheck(prompts);
    // Only errors of the store category are shown. Other errors from Load produce no message.
    if (const std::error_code refused = Settings.Load(); refused.category() == StoreCategory())
        prompts.ShowMessage(StoreRefusedMessage(refused, Settings.Store().Path().string()));
    if (Settings.PasswordMovedToVault())
        LogEvent(Settings, LogUserEvent, 0,
                 "The mail password was moved from the settings file to the desktop's keyring");
    if (Kind == StartKind::Plain && Settings.SchedulerActive)
        Session.OpenLastSession(sessionUi);

    if (!CommandLine.Accepted)
        return StartupResult::MainWindow;
    // The run set and action become the session's active ones under its lock. The session is saved
    // only after the lock is released.
    if (CommandLine.MakeDefault) {
        {
            std::lock_guard lock(Session.Lock);
            Session.ActiveSet = CommandLine.RunSet;
            Session.SetAt(CommandLine.RunSet).ActiveAction =
                ActionFromNumber(CommandLine.RunAction);
        }
        Session.Save(sessionUi); // a failure here is not reported
    }
    // A preview runs nothing, whatever else the line asks.
    return CommandLine.Execute && !CommandLine.Preview ? StartupResult::CommandLineRun
                                                       : StartupResult::End;
}

bool CMainApp::ParseCommandLine(const std::vector<std::string>& args, ActionPrompts& prompts,
                                SessionUi& sessionUi) {
    // The options are kept even when incomplete. RefuseCommandLine then records the set and action
    // names that were given.
    const ParsedArguments parsed = ParseArguments(args);
    CommandLine = parsed.Options;
    HelpAsked = parsed.HelpRequested;
    // The usage is shown whenever /f, /s or /a is missing. A refusal is recorded only when help
    // was not asked.
    if (!HasCompleteValueOptions(parsed)) {
        prompts.ShowCommandLineHelp(CommandLineHelpCaption,
                                    CommandLineHelpText(ProgramName(Services.ProgramPath)));
        if (!HelpAsked)
            RefuseCommandLine(prompts, "the command line needs /f, /s and /a, each once");
        return false;
    }
    // Any result other than SessionOk refuses the line, a cancelled load included. A failed load
    // is shown once as a message and again in the recorded refusal.
    const int loaded = Session.Load(sessionUi, CommandLine.SessionFile);
    if (loaded != SessionOk) {
        // Without a window a silent end would leave the user guessing.
        if (loaded < SessionCancelled)
            prompts.ShowMessage(FailedToOpen(Session.FileName));
        RefuseCommandLine(prompts, FailedToOpen(CommandLine.SessionFile));
        return false;
    }
    std::string message;
    // On failure ChooseRunSet fills `message`, which is both shown as an error and recorded as the
    // refusal reason.
    if (!ChooseRunSet(CommandLine, FactsOf(Session), message)) {
        prompts.ShowError(message);
        RefuseCommandLine(prompts, message);
        return false;
    }
    return true;
}

// The new version is stored before the question is asked. The question therefore comes once per
// version, even when answered No. A missing value reads as "0".
void CMainApp::VersionCheck(ActionPrompts& prompts) {
    CRegistryKey key(Settings.Store());
    key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
    std::string version;
    key.ReadString("Version", version, "0");
    if (version == VersionText) {
        key.Close();
        return;
    }
    key.WriteString("Version", VersionText);
    key.Close();
    if (prompts.AskAssociateFileType(
            "Do you want files of type .CVN to be assigned to Corvane (recommended)?"))
        Settings.SetFileTypeAssociation(".cvn", 1, "CorvaneFile", "Corvane File", true);
}

bool CMainApp::RunCommandLineAction(ActionUi ui) {
    // When the question is answered No, LastRun becomes a fresh cancelled report and the summary
    // file is written. The result is true, so the run counts as handled, not refused.
    if (CommandLine.AskFirst && !ui.Prompts.AskRunAction("Are you sure you want to run action?")) {
        LastRun = CRunReport{};
        LastRun.Outcome = RunOutcome::Cancelled;
        LastRun.Failure = "the question before the run was answered No";
        WriteRunSummaryFile(ui.Prompts);
        return true;
    }
    // The summary file is written whether the run went through or was refused.
    const bool ran = PerformAction(ui);
    WriteRunSummaryFile(ui.Prompts);
    if (!ran)
        return false; // refused by the run, which said why
    if (CommandLine.ReportDone) {
        // The message's own words stay; a run that did not go through says so after them.
        std::string text = "Action has completed!";
        // Example: a run completed with errors shows "Action has completed!", a blank line, then
        // its outcome line ended by a period.
        if (LastRun.Outcome != RunOutcome::Completed)
            text +=
                "\n\n" + OutcomeLine(LastRun.Outcome, LastRun.Errors.size(), LastRun.Failure) + ".";
        ui.Prompts.ShowInformation(text);
    }
    return true;
}

// Without a /j path nothing is written. The exit status stored in the file comes from the same
// mapping the console uses for its own exit status.
void CMainApp::WriteRunSummaryFile(ActionPrompts& prompts) {
    const std::string& path = CommandLine.JsonFile;
    if (path.empty())
        return;
    const CRunSummaryFacts facts{CommandLine.SessionFile, ExitStatusOf(LastRun.Outcome)};
    if (const std::error_code error = WriteRunSummary(path, RunSummaryJson(LastRun, facts)))
        prompts.ShowError("Could not write the run summary " + path + ": " +
                          PlainReason(error, TargetKind::File) + ".\n\n" +
                          SystemErrorWithCode(error) + ".");
}

// The refusal replaces any earlier report. Only an action name that ActionFromName maps to 1 is
// recorded as Restore; any other name, unknown ones included, is recorded as Backup.
void CMainApp::RefuseCommandLine(ActionPrompts& prompts, const std::string& why) {
    LastRun = CRunReport{};
    LastRun.SetName = CommandLine.SetName;
    LastRun.Action =
        ActionFromName(CommandLine.ActionName, 0) == 1 ? ActionKind::Restore : ActionKind::Backup;
    LastRun.Failure = why;
    WriteRunSummaryFile(prompts);
}

// The context refers to this object's session, settings, UI, services and run flags. The
// command-line options fill in which set and action a command-line run uses.
bool CMainApp::PerformAction(ActionUi ui, int singleEntry, int singleAction,
                             const CSet* scheduledSet, int scheduledAction) {
    CActionContext context{Session,      Settings,       ui, Services, ActionRunning,
                           ScheduledRun, CancelRequested};
    context.CommandLineRun = CommandLine.Accepted;
    context.Verbose = CommandLine.Verbose;
    context.RunSet = CommandLine.RunSet;
    context.RunAction = CommandLine.RunAction;
    context.SingleEntry = singleEntry;
    context.SingleAction = singleAction;
    context.ScheduledSet = scheduledSet;
    context.ScheduledAction = scheduledAction;
    context.StopRequested = &StopRequested;
    context.Scans = &Scans;
    // The destructor moves the context's report into LastRun on return, and also during an
    // exception unwinding through here. LastRun then holds this run's report whichever way
    // PerformAction ends.
    struct KeepReport {
        CActionContext& Context;
        CRunReport& Into;
        ~KeepReport() { Into = std::move(Context.Report); }
    } keep{context, LastRun};
    return corvane::PerformAction(context);
}

} // namespace corvane
