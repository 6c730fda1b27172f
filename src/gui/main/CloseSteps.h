// CCloseSteps: how the main window goes away. The close request with its save and exit
// questions, the windows opened over it closed first, and the tray's rules: starting in the
// tray, hiding there instead of minimising or closing while the scheduler is on, and coming
// back.
#pragma once

#include "gui/tray/SystemTray.h"

#include <QObject>

#include <functional>

class QWidget;

namespace corvane {
class CMainApp;
class SessionUi;
} // namespace corvane

namespace corvane::gui {

// What the steps need of the window.
struct CCloseHooks {
    // Rebuilds the window from the session now.
    std::function<void()> Refresh;
    // Stores the window's position and size.
    std::function<void()> SavePlacement;
    // The window has ended with this result: it hides and its loop returns.
    std::function<void(int result)> Ended;
};

class CCloseSteps final : public QObject {
    Q_OBJECT
  public:
    // Everything outlives this object; `tray` may be null (some tests).
    CCloseSteps(QWidget& window, CMainApp& app, SessionUi& prompts, CSystemTray* tray,
                CCloseHooks hooks);

    // The close request: the session's name kept as the last session, the session reset
    // (the user may cancel its save question), the exit question while the scheduler is on
    // without a session file, then the placement saved and the window ended. True when the
    // window ended.
    bool RequestClose();
    // Ends the window without the close request's steps or questions.
    void End(int result);
    bool Ended() const { return Closing; }
    // The title bar's close button: while the scheduler is on it only puts the window away.
    // True when the window may close.
    bool TitleBarClose();
    // Closes the windows opened over the main window.
    void CloseChildWindows();
    // From here on the title bar's button makes the close request even with the scheduler on.
    void CommandLineRunStarted() { CommandLineRun = true; }

    // The tray icon and whether the window starts in it: a command-line run, or with the
    // scheduler active a start without a session file of its own (no argument, or /i). A start
    // that names a session file shows its window. True when the desktop has a tray.
    bool SetUpTray(bool commandLineRun, CTrayCommands commands);
    bool TrayAvailable() const;
    // Shows the window as it starts: normal, in the tray, or minimised where there is no tray.
    void ShowAtStart();
    // Into the tray, or minimised where there is none.
    void HideInTray();
    // Back from the tray or from minimised.
    void BringBack();
    // The window was minimised: on into the tray while the scheduler is on.
    void Minimised();
    // The tray icon as SchedulerActive and TrayHideIdle want it; a window hidden in the tray
    // comes back when the icon goes.
    void BringTrayInLine();

  private:
    // The first start into the tray says so in a balloon; later ones do not.
    void TellStartInTray();

    QWidget& Window;
    CMainApp& App;
    SessionUi& Prompts;
    CSystemTray* Tray;
    CCloseHooks Hooks;
    bool Closing = false;
    bool CommandLineRun = false;
    bool StartInTray = false;
    bool StartsCommandLineRun = false;
};

} // namespace corvane::gui
