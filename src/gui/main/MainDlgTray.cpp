// The main window and its tray icon: starting in the tray, hiding there instead of minimising
// or closing while the scheduler is on, coming back, and the window's own way to the tray's
// commands where the desktop has no tray.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/tray/SystemTray.h"
#include "settings/Settings.h"

#include <QAction>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace corvane::gui {

bool CMainDlg::TrayAvailable() const {
    return Deps.Tray && Deps.Tray->Available();
}

void CMainDlg::SetUpTray(bool commandLineRun) {
    const CSettings& settings = Deps.App.Settings;
    StartInTray = settings.SchedulerActive != 0 || commandLineRun;
    if (Deps.Tray) {
        CTrayCommands commands;
        commands.About = [this] { OnAbout(); };
        commands.Settings = [this] { OnSettings(); };
        commands.Exit = [this] { RequestClose(); };
        commands.Cancel = [this] { Deps.App.CancelRequested.store(1); };
        Deps.Tray->Attach(this, std::move(commands));
        bool hidden = settings.SchedulerActive == 0 || settings.TrayHideIdle != 0;
        // A command-line run hides its window: the icon is then the only sign of the run and
        // the only way to cancel it.
        if (commandLineRun)
            hidden = false;
        Deps.Tray->Create(hidden);
    }
    if (!TrayAvailable())
        AddCancelToWindowMenu();
}

void CMainDlg::AddCancelToWindowMenu() {
    QAction* exit = MenuAction(kCommandExit);
    if (!exit || MenuAction(kTrayCancelAction))
        return;
    QMenu* file = qobject_cast<QMenu*>(exit->parent());
    if (!file)
        return;
    auto* cancel = new QAction(QStringLiteral("&Cancel Action..."), file);
    cancel->setData(static_cast<int>(kTrayCancelAction));
    file->insertAction(exit, cancel);
    file->insertSeparator(exit);
    connect(cancel, &QAction::triggered, this, [this] { Deps.App.CancelRequested.store(1); });
    const auto update = [this, cancel] { cancel->setEnabled(Deps.App.ActionRunning.load() != 0); };
    update();
    connect(file, &QMenu::aboutToShow, this, update);
}

void CMainDlg::ShowAtStart() {
    if (!StartInTray) {
        show();
    } else if (TrayAvailable()) {
        Deps.Tray->SetDefaultItem(kTrayMaximize); // not shown at all until brought back
    } else {
        showMinimized();
    }
}

int CMainDlg::RunUntilClosed() {
    // Not application-modal as exec() would make it: that would block every other window of
    // the program, and on X11 trays the tray icon is one, which then takes no clicks.
    ShowAtStart();
    if (Closing)
        return result();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return result();
}

void CMainDlg::HideInTray() {
    if (Deps.Tray)
        Deps.Tray->HideWindow();
    else
        showMinimized();
}

void CMainDlg::BringBack() {
    if (Deps.Tray) {
        Deps.Tray->BringBack();
        return;
    }
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
}

void CMainDlg::changeEvent(QEvent* event) {
    CMyDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() ||
        !Deps.App.Settings.SchedulerActive || !TrayAvailable())
        return;
    // Minimised while the scheduler is on: on into the tray, once the minimising is done.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && TrayAvailable())
            Deps.Tray->HideWindow();
    });
}

} // namespace corvane::gui
