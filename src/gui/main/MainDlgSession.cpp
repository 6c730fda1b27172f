// The main window's session commands (New, Open, Save, Save As), its close steps, the
// command-line run and the hand-over from a later start.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "paths/Format.h"
#include "session/SessionUi.h"
#include "settings/Settings.h"

#include <utility>

namespace corvane::gui {

namespace {
constexpr const char* kOpenFailed = "Failed to open session '%s'.";
constexpr const char* kSaveFailed = "Failed to save session '%s'.";
constexpr const char* kExitWithoutSession =
    "The scheduler is active and you do not have a session file loaded.\n"
    "Do you still want to exit?";
} // namespace

void CMainDlg::ShowSessionFailure(const char* format, const std::string& name) {
    Deps.SessionPrompts.ShowMessage(FormatText(format, name.c_str()));
}

void CMainDlg::CloseChildWindows() {
    for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            child->reject();
}

void CMainDlg::OnNew() {
    CloseChildWindows();
    CSession& session = Deps.App.Session;
    if (session.Reset(Deps.SessionPrompts) < SessionCancelled)
        ShowSessionFailure(kSaveFailed, session.SavePath());
    else
        PostRefresh();
}

void CMainDlg::OnOpen() {
    CloseChildWindows();
    CSession& session = Deps.App.Session;
    if (session.Load(Deps.SessionPrompts) < SessionCancelled)
        ShowSessionFailure(kOpenFailed, session.CurrentFileName());
    KeepOneSet();
    PostRefresh();
}

void CMainDlg::KeepOneSet() {
    // A file that could not be read leaves the session without sets; the window goes on with
    // a new session instead of showing the rows of a set that is gone.
    CSession& session = Deps.App.Session;
    if (session.SetCount() == 0)
        session.Reset(Deps.SessionPrompts);
}

void CMainDlg::OnSave() {
    CSession& session = Deps.App.Session;
    if (session.Save(Deps.SessionPrompts) < SessionCancelled)
        ShowSessionFailure(kSaveFailed, session.SavePath());
    else
        PostRefresh();
}

void CMainDlg::OnSaveAs() {
    CSession& session = Deps.App.Session;
    if (session.SaveAs(Deps.SessionPrompts) < SessionCancelled)
        ShowSessionFailure(kSaveFailed, session.SavePath());
    else
        PostRefresh();
}

bool CMainDlg::RequestClose() {
    if (Closing)
        return true;
    CloseChildWindows();
    CSession& session = Deps.App.Session;
    WriteLastSession(session.CurrentFileName());
    if (session.Reset(Deps.SessionPrompts) != SessionOk)
        return false;
    Refresh();
    if (Deps.App.Settings.SchedulerActive && ReadLastSession().empty() &&
        !Deps.SessionPrompts.AskYesNo(kExitWithoutSession))
        return false;
    FinishClose();
    return true;
}

void CMainDlg::FinishClose() {
    SaveWindowPlacement(true, true, kMainPlacementKey);
    Closing = true;
    ScanTimer.stop();
    QDialog::done(QDialog::Accepted);
}

void CMainDlg::StartCommandLineRun() {
    if (CommandLineRunDone)
        return;
    CommandLineRunDone = true;
    Deps.App.RunCommandLineAction(Deps.RunUi);
    CloseChildWindows();
    Closing = true;
    ScanTimer.stop();
    QDialog::done(QDialog::Accepted);
}

void CMainDlg::OpenHandedOver(const QStringList& arguments) {
    BringBack();
    if (!arguments.isEmpty() && !arguments.front().isEmpty())
        HandedOverSession = arguments.front().toStdString();
    LoadHandedOver();
}

void CMainDlg::LoadHandedOver() {
    if (!HandedOverSession) {
        Refresh();
        return;
    }
    // A run works on the session until it ends; the scan timer tries again.
    if (Deps.App.ActionRunning)
        return;
    CloseChildWindows();
    const std::string path = *std::exchange(HandedOverSession, std::nullopt);
    if (Deps.App.Session.Load(Deps.SessionPrompts, path) < SessionCancelled)
        ShowSessionFailure(kOpenFailed, path);
    KeepOneSet();
    Refresh();
}

} // namespace corvane::gui
