#include "gui/GuiRunner.h"

#include "app/ConsoleRunner.h"
#include "app/MainApp.h"
#include "engine/ActionUiRelay.h"
#include "engine/PerformAction.h"
#include "gui/base/AccessibleTexts.h"
#include "gui/base/FormHelpers.h"
#include "gui/main/MainDlg.h"
#include "gui/main/QtSessionUi.h"
#include "gui/main/SingleInstance.h"
#include "gui/online/StartupUpdateCheck.h"
#include "gui/run/QtActionUi.h"
#include "gui/run/QtUiExecutor.h"
#include "gui/tray/SystemTray.h"
#include "platform/DesktopNotifier.h"
#include "platform/PasswordVault.h"
#include "platform/RegistryStore.h"
#include "platform/Sound.h"
#include "platform/StopSignals.h"
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace corvane::gui {

namespace {

int ExitStatus(StartupResult ended) {
    return ended == StartupResult::Refused ? ExitRefused : ExitOk;
}

// What the running instance is handed: the session file a start names, which it opens; for
// any other start nothing, and it only comes back into view.
QStringList HandedArguments(const CMainApp& app, const std::vector<std::string>& args) {
    if (app.StartedAs() != StartKind::SessionFile || args.front().empty())
        return {};
    return {QString::fromStdString(args.front())};
}

// A start that has waited a second for another start (whose question may be open) says why
// it does not appear yet: on stderr, and in a small window.
class CStartWaitNotice {
  public:
    void operator()(int waitedMs) {
        if (waitedMs >= kAfterMs && !Window) {
            const QString text =
                QCoreApplication::translate("Corvane", "Waiting for Corvane to finish starting...");
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            Window = std::make_unique<QLabel>(text);
            Window->setWindowTitle(QStringLiteral("Corvane"));
            Window->setMargin(Window->fontMetrics().height());
            Window->show();
        }
        QCoreApplication::processEvents();
    }

  private:
    static constexpr int kAfterMs = 1000;
    std::unique_ptr<QLabel> Window;
};

// Takes part in the one-instance rule. A command-line run does its own work and its outcome
// is this process's exit status, so it hands nothing over; any other start hands its session
// file to a running instance and ends. False when this start ends here.
bool JoinInstances(CSingleInstance& instance, const CMainApp& app,
                   const std::vector<std::string>& args, bool& publish) {
    CStartWaitNotice notice;
    const auto waiting = [&notice](int waitedMs) { notice(waitedMs); };
    if (app.CommandLine.Accepted) {
        publish = instance.StartAlone(-1, waiting) == CSingleInstance::StartResult::First;
        return true;
    }
    publish = true;
    return instance.Start(HandedArguments(app, args), -1, waiting) ==
           CSingleInstance::StartResult::First;
}

// For the tests that start two real programs: the first closes itself, by the ordinary close
// request, once it has opened what a later start handed over.
bool CloseAfterHandOver() {
    return !EnvironmentValue("CORVANE_TEST_CLOSE_AFTER_HANDOVER").empty();
}

// After SIGTERM or SIGINT, once no run is active (a running one was cancelled by the signal
// and ends first): the open modal window is closed, then the main window, without the close
// request's questions; the session is not saved. Called on a timer until the program is gone.
void EndAfterStopSignal(const CMainApp& app, CMainDlg& window) {
    if (app.ActionRunning.load() != 0)
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    window.done(QDialog::Rejected);
}

// A shutdown, a logout, `systemctl stop` or Ctrl+C: the signal cancels a run at once (through
// CancelRequested); the window thread ends the program once the run is over.
void EndOnStopSignals(CMainApp& app, CMainDlg& window) {
    if (!CatchStopSignals(app.StopRequested, &app.CancelRequested))
        return;
    auto* notifier = new QSocketNotifier(StopSignalDescriptor(), QSocketNotifier::Read, &window);
    auto* ending = new QTimer(&window);
    ending->setInterval(100);
    QObject::connect(ending, &QTimer::timeout, &window,
                     [&app, &window] { EndAfterStopSignal(app, window); });
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [ending] {
        DrainStopSignals();
        ending->start();
    });
}

// Damaged settings lines found while starting were left out and kept aside: said once in a
// window, since stderr is not seen by a user who started the program from a menu. The store
// is rewritten by then, so later starts do not say it again.
void ShowSettingsRepairs() {
    const std::vector<std::string> notices = RegistryStore::TakeRepairNotices();
    if (notices.empty())
        return;
    QStringList texts;
    for (const std::string& notice : notices)
        texts << QString::fromStdString(notice);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Corvane"), texts.join("\n\n"),
                    QMessageBox::Ok);
    TextOnlyButtons(&box);
    box.exec();
}

} // namespace

int RunStart(const std::vector<std::string>& args, const CServices& services,
             CSoundPlayer& sounds) {
    // Message boxes and the run's windows come and go before and beside the main window; the
    // program ends when the main window's modal loop ends, not with the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    CMainApp app(services);
    // The mail password lives in the desktop's keyring where there is one.
    app.Settings.Vault = SecretServiceVault();
    const std::unique_ptr<DesktopNotifier> notifier = SessionBusNotifier();
    CDialogValues dialogValues;
    CWindowContext context{services.Registry, app.Settings, dialogValues};
    CSystemTray tray;
    QtActionUi windows(context, sounds, tray, services.Shutdown);
    // Worker threads ask through the relay; the window and the run call from this thread.
    ActionUiRelay ui(ActionUi(windows), QtUiExecutor(QApplication::instance()));
    QtSessionUi sessionUi;

    if (const std::optional<StartupResult> ended = app.StartWithArguments(args, ui, sessionUi))
        return ExitStatus(*ended);

    CSingleInstance instance;
    bool publish = false;
    if (!JoinInstances(instance, app, args, publish))
        return ExitOk; // the running instance has it (or was starting all along)

    const StartupResult result = app.FinishStartup(ui, sessionUi, /*withWindows=*/true);
    ShowSettingsRepairs();
    ApplyDialogSettings(app.Settings, dialogValues);
    if (result != StartupResult::MainWindow && result != StartupResult::CommandLineRun)
        return ExitStatus(result); // /f /s /a without /e: nothing is shown

    // Only now: the window starts the scheduler thread, whose first look (missed events) needs
    // the loaded settings and the last session.
    CMainDlg window(CMainWindowDeps{app, context, ActionUi(ui), sessionUi, &tray, notifier.get()});
    EndOnStopSignals(app, window);

    QObject::connect(&instance, &CSingleInstance::ArgumentsReceived, &window,
                     [&window](const QStringList& arguments) {
                         window.OpenHandedOver(arguments);
                         if (CloseAfterHandOver())
                             window.RequestClose();
                     });
    const bool commandLineRun = result == StartupResult::CommandLineRun;
    if (commandLineRun) {
        windows.SetIgnoreErrors(app.CommandLine.IgnoreErrors);
        // The window waits in the tray (minimised where there is none) while the action runs;
        // the run's questions and windows stand on their own, as the window is out of sight.
    } else {
        windows.SetParentWindow(&window);
        sessionUi.SetParentWindow(&window);
    }
    window.SetUpTray(commandLineRun);
    // Once a week: its question comes from the window thread, Yes opens the version history.
    CStartupUpdateCheck updateCheck;
    updateCheck.Start(app.Settings, services.Clock, &window,
                      [&window] { window.RunCommand(MainCommand::CheckForUpdates); });
    // Once the window is shown: later starts find it, then a command-line run begins.
    QTimer::singleShot(0, &window, [&] {
        if (publish)
            instance.Publish();
        if (commandLineRun)
            window.StartCommandLineRun();
    });
    window.RunUntilClosed();
    // As without windows: the run's outcome is the exit status.
    return commandLineRun ? ExitStatusOf(app.LastRun.Outcome) : ExitOk;
}

int RunWithWindows(int& argc, char** argv, const std::vector<std::string>& args,
                   const CServices& services) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("Marrowfield");
    // The installed menu entry: Wayland desktops take the windows' icon and name from it.
    QApplication::setDesktopFileName("corvane");
    // Value labels are heard with their value in every window, message boxes included.
    InstallAccessibleTexts();
    return RunStart(args, services, *SystemSoundPlayer());
}

} // namespace corvane::gui
