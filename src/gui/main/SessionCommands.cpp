/*
 * Runs New, Open, Save and Save As on the live session through the injected prompts, and shows a
 * failure message for any result below SessionCancelled, so a cancel stays silent. Child windows
 * close before the session is replaced. A session path handed over by a later start is kept until
 * no action runs, and is then loaded once.
 */
#include "gui/main/SessionCommands.h"

#include "app/MainApp.h"
#include "paths/Format.h"
#include "session/SessionUi.h"

#include <utility>

namespace corvane::gui {

namespace {
constexpr const char* kOpenFailed = "Failed to open session '%s'.";
constexpr const char* kSaveFailed = "Failed to save session '%s'.";
} // namespace

CSessionCommands::CSessionCommands(CMainApp& app, SessionUi& prompts, CSessionCommandHooks hooks,
                                   QObject* parent)
    : QObject(parent), App(app), Prompts(prompts), Hooks(std::move(hooks)) {}

void CSessionCommands::ShowFailure(const char* format, const std::string& name) {
    Prompts.ShowMessage(FormatText(format, name.c_str()));
}

void CSessionCommands::New() {
    Hooks.CloseChildWindows();
    CSession& session = App.Session;
    if (session.Reset(Prompts) < SessionCancelled)
        ShowFailure(kSaveFailed, session.SavePath());
    else
        Hooks.PostRefresh();
}

void CSessionCommands::Open() {
    Hooks.CloseChildWindows();
    CSession& session = App.Session;
    // Unlike the save commands, Open refreshes even after a failure or a cancel, once it has made
    // sure a set exists.
    if (session.Load(Prompts) < SessionCancelled)
        ShowFailure(kOpenFailed, session.CurrentFileName());
    KeepOneSet();
    Hooks.PostRefresh();
}

void CSessionCommands::KeepOneSet() {
    // A file that could not be read leaves the session without sets; the window goes on with
    // a new session instead of showing the rows of a set that is gone.
    CSession& session = App.Session;
    if (session.SetCount() == 0)
        session.Reset(Prompts);
}

void CSessionCommands::Save() {
    CSession& session = App.Session;
    if (session.Save(Prompts) < SessionCancelled)
        ShowFailure(kSaveFailed, session.SavePath());
    else
        Hooks.PostRefresh();
}

void CSessionCommands::SaveAs() {
    CSession& session = App.Session;
    if (session.SaveAs(Prompts) < SessionCancelled)
        ShowFailure(kSaveFailed, session.SavePath());
    else
        Hooks.PostRefresh();
}

void CSessionCommands::OpenHandedOver(const QStringList& arguments) {
    Hooks.BringBack();
    if (!arguments.isEmpty() && !arguments.front().isEmpty())
        HandedOverSession = arguments.front().toStdString();
    LoadHandedOver();
}

void CSessionCommands::RetryHandedOver() {
    if (HandedOverSession)
        LoadHandedOver();
}

void CSessionCommands::LoadHandedOver() {
    if (!HandedOverSession) {
        // With no session waiting, the window only refreshes.
        Hooks.Refresh();
        return;
    }
    // A run works on the session until it ends; the scan timer tries again.
    if (App.ActionRunning)
        return;
    Hooks.CloseChildWindows();
    // The path is taken out before loading, so the scan timer does not retry a failed load.
    const std::string path = *std::exchange(HandedOverSession, std::nullopt);
    if (App.Session.Load(Prompts, path) < SessionCancelled)
        ShowFailure(kOpenFailed, path);
    KeepOneSet();
    Hooks.Refresh();
}

} // namespace corvane::gui
