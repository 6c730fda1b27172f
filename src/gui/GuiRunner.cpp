#include "gui/GuiRunner.h"

#include "app/CommandLine.h"
#include "app/ConsoleRunner.h"
#include "app/ConsoleSessionUi.h"
#include "app/MainApp.h"
#include "engine/ActionUiRelay.h"
#include "gui/run/QtActionUi.h"
#include "gui/run/QtUiExecutor.h"
#include "gui/run/RunTray.h"
#include "platform/Sound.h"

#include <QApplication>

#include <iostream>

namespace corvane::gui {

int RunCommandLineWithWindows(const std::vector<std::string>& args, const CServices& services,
                              CSoundPlayer& sounds) {
    // The run's windows come and go one after another; the first to close must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    CMainApp app(services);
    CDialogValues dialogValues;
    CWindowContext context{services.Registry, app.Settings, dialogValues};
    CRunTray tray;
    QtActionUi windows(context, sounds, tray, services.Shutdown);
    // Worker threads ask through the relay; the run itself calls from this thread.
    ActionUiRelay ui(ActionUi(windows), QtUiExecutor(QApplication::instance()));
    ConsoleSessionUi sessionUi(std::cerr);

    switch (app.Startup(args, ui, sessionUi, /*withWindows=*/true)) {
    case StartupResult::End:
        return ExitOk;
    case StartupResult::Refused:
        return ExitRefused;
    case StartupResult::MainWindow:
        return RunWithoutWindows(args, std::cerr, /*hasDisplay=*/true, services);
    case StartupResult::CommandLineRun:
        break;
    }
    windows.SetIgnoreErrors(app.CommandLine.IgnoreErrors);
    return app.RunCommandLineAction(ui) ? ExitOk : ExitRefused;
}

int RunWithWindows(int& argc, char** argv, const std::vector<std::string>& args,
                   const CServices& services) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("Marrowfield");
    const StartKind kind = ClassifyStart(args);
    if (kind == StartKind::CommandLine || kind == StartKind::Help)
        return RunCommandLineWithWindows(args, services, *SystemSoundPlayer());
    // The main window is not here yet: every other start is explained as without windows.
    return RunWithoutWindows(args, std::cerr, /*hasDisplay=*/true, services);
}

} // namespace corvane::gui
