// The main window and its tray icon: the tray's commands, and the window's own way to them
// where the desktop has no tray. The tray's rules themselves are among the close steps.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/base/Strings.h"
#include "gui/main/CloseSteps.h"
#include "gui/tray/SystemTray.h"

#include <QAction>
#include <QMenu>

namespace corvane::gui {

void CMainDlg::SetUpTray(bool commandLineRun) {
    CTrayCommands commands;
    commands.About = [this] { RunCommand(MainCommand::About); };
    commands.Settings = [this] { RunCommand(MainCommand::Settings); };
    commands.Exit = [this] { RunCommand(MainCommand::Exit); };
    commands.Cancel = [this] { Deps.App.CancelRequested.store(1); };
    if (!Close->SetUpTray(commandLineRun, std::move(commands)))
        AddCancelToWindowMenu();
}

void CMainDlg::AddCancelToWindowMenu() {
    QAction* exit = MenuAction(MainCommand::Exit);
    if (!exit || MenuAction(MainCommand::CancelAction))
        return;
    QMenu* file = qobject_cast<QMenu*>(exit->parent());
    if (!file)
        return;
    auto* cancel = new QAction(Text(TextId::TrayCancelAction), file);
    cancel->setData(static_cast<int>(MainCommand::CancelAction));
    file->insertAction(exit, cancel);
    file->insertSeparator(exit);
    connect(cancel, &QAction::triggered, this, [this] { Deps.App.CancelRequested.store(1); });
    const auto update = [this, cancel] { cancel->setEnabled(Deps.App.ActionRunning.load() != 0); };
    update();
    connect(file, &QMenu::aboutToShow, this, update);
}

void CMainDlg::ShowAtStart() {
    Close->ShowAtStart();
}

void CMainDlg::HideInTray() {
    Close->HideInTray();
}

void CMainDlg::BringBack() {
    Close->BringBack();
}

} // namespace corvane::gui
