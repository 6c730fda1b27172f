/*
 * Drives how the main window ends and how it uses the tray, acting on the window only through the
 * hooks it is given. RequestClose runs the close steps in order and ends through End, which sets
 * Closing once; from then on any further request, title-bar close or End returns at once.
 * SetUpTray must run before ShowAtStart, because it records the StartInTray and
 * StartsCommandLineRun flags that ShowAtStart reads. Each tray call sits behind a null or
 * availability check, and without a tray the window is minimised instead.
 */
#include "gui/main/CloseSteps.h"

#include "app/MainApp.h"
#include "session/SessionUi.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace corvane::gui {

namespace {
constexpr const char* kExitWithoutSession =
    "The scheduler is active and you do not have a session file loaded.\n"
    "Do you still want to exit?";
// Under the Info key: the start into the tray was told once.
constexpr const char* kTrayStartToldValue = "TrayStartTold";
} // namespace

CCloseSteps::CCloseSteps(QWidget& window, CMainApp& app, SessionUi& prompts, CSystemTray* tray,
                         CCloseHooks hooks)
    : QObject(&window), Window(window), App(app), Prompts(prompts), Tray(tray),
      Hooks(std::move(hooks)) {}

void CCloseSteps::CloseChildWindows() {
    // Only direct child dialogs that are visible are rejected; hidden ones and dialogs nested
    // deeper are left as they are.
    for (QDialog* child : Window.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            child->reject();
}

bool CCloseSteps::RequestClose() {
    if (Closing)
        return true;
    CloseChildWindows();
    CSession& session = App.Session;
    // Written before the reset, so the session open at the close is the one remembered, even when
    // the user then cancels.
    WriteLastSession(session.CurrentFileName());
    // Any result other than SessionOk, such as a cancelled save question, leaves the window open
    // with nothing ended.
    if (session.Reset(Prompts) != SessionOk)
        return false;
    Hooks.Refresh();
    if (App.Settings.SchedulerActive && ReadLastSession().empty() &&
        !Prompts.AskYesNo(kExitWithoutSession))
        return false;
    Hooks.SavePlacement();
    End(QDialog::Accepted);
    return true;
}

void CCloseSteps::End(int result) {
    if (Closing)
        return;
    // Set before the hook runs, so a close request made from inside Ended returns at once instead
    // of ending twice.
    Closing = true;
    Hooks.Ended(result);
}

bool CCloseSteps::TitleBarClose() {
    if (Closing)
        return true;
    // While the scheduler is on and no command-line run has started, the button only puts the
    // window away; false tells the caller not to close it.
    if (App.Settings.SchedulerActive && !CommandLineRun) {
        HideInTray();
        return false;
    }
    // The close steps decide; when they end the window they close it themselves.
    RequestClose();
    // False even when RequestClose ended the window, because the Ended hook has already dealt with
    // it and it must not be closed a second time.
    return false;
}

bool CCloseSteps::TrayAvailable() const {
    return Tray && Tray->Available();
}

bool CCloseSteps::SetUpTray(bool commandLineRun, CTrayCommands commands) {
    const CSettings& settings = App.Settings;
    const StartKind kind = App.StartedAs();
    const bool ownSession = kind == StartKind::Plain || kind == StartKind::LastSession;
    StartInTray = commandLineRun || (settings.SchedulerActive != 0 && ownSession);
    StartsCommandLineRun = commandLineRun;
    if (Tray) {
        Tray->Attach(&Window, std::move(commands));
        // The icon starts hidden when the scheduler is off or TrayHideIdle is set.
        bool hidden = settings.SchedulerActive == 0 || settings.TrayHideIdle != 0;
        // A command-line run hides its window: the icon is then the only sign of the run and
        // the only way to cancel it.
        if (commandLineRun)
            hidden = false;
        Tray->Create(hidden);
    }
    return TrayAvailable();
}

void CCloseSteps::ShowAtStart() {
    if (!StartInTray) {
        Window.show();
    } else if (TrayAvailable()) {
        Tray->SetDefaultItem(TrayCommand::Maximize); // not shown at all until brought back
        if (!StartsCommandLineRun)
            TellStartInTray();
    } else {
        Window.showMinimized();
    }
}

void CCloseSteps::TellStartInTray() {
    // With the icon hidden nothing is shown and the value stays unwritten, so a later start still
    // gives the message.
    if (Tray->IsHidden())
        return;
    CRegistryKey key(App.Services.Registry);
    if (key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName) != 0)
        return;
    std::uint32_t told = 0;
    // Default 0, so a missing value counts as not yet told.
    key.ReadDword(kTrayStartToldValue, told, 0);
    if (told != 0)
        return;
    Tray->Balloon(QCoreApplication::translate(
                      "Corvane", "Corvane runs in the notification area while the scheduler is "
                                 "active. Click its icon to open the window."),
                  QStringLiteral("Corvane"), 10);
    key.WriteDword(kTrayStartToldValue, 1);
}

void CCloseSteps::HideInTray() {
    if (Tray)
        Tray->HideWindow();
    else
        Window.showMinimized();
}

void CCloseSteps::BringBack() {
    if (Tray) {
        Tray->BringBack();
        return;
    }
    if (Window.isMinimized() || !Window.isVisible())
        Window.showNormal();
    Window.raise();
    Window.activateWindow();
}

void CCloseSteps::Minimised() {
    if (!App.Settings.SchedulerActive || !TrayAvailable())
        return;
    // On into the tray, once the minimising is done.
    QTimer::singleShot(0, this, [this] {
        // Checked again when the timer fires, because the window may have been restored or the
        // tray lost in between.
        if (Window.isMinimized() && TrayAvailable())
            Tray->HideWindow();
    });
}

void CCloseSteps::BringTrayInLine() {
    if (!Tray)
        return;
    const CSettings& settings = App.Settings;
    if (settings.SchedulerActive && !settings.TrayHideIdle) {
        if (Tray->IsHidden())
            Tray->Show();
        return;
    }
    Tray->Hide();
    // Without the icon nothing would lead back to a window hidden in the tray.
    if (Tray->WindowInTray())
        BringBack();
}

} // namespace corvane::gui
