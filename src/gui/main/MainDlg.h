// CMainDlg: the program's main window. The sets of the live session and the action, the
// folder list panel below them, the menus, and every command on the session, the sets, the
// entries and the actions, dispatched by MainCommand.
#pragma once

#include "engine/ActionUi.h"
#include "gui/base/WindowServices.h"
#include "gui/main/MainCommand.h"
#include "gui/online/OnlineHooks.h"
#include "session/ActionKind.h"
#include "session/EntryId.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QMenu;
class QPushButton;
class QSizeGrip;

namespace corvane {
class CBackup;
class CMainApp;
class DesktopNotifier;
class CSet;
class SessionUi;
struct CPreview;
struct CDropResult;
} // namespace corvane

namespace corvane::gui {

class CBackgroundWork;
class CCloseSteps;
class CRunNotices;
class CFolderListPanel;
class CImageComboBox;
class CSessionCommands;
class CSystemTray;
class CWindowScheduler;

struct CMainWindowDeps {         // everything outlives the window
    CMainApp& App;               // session, settings, run-state flags, PerformAction, command line
    CWindowContext& Context;     // registry, settings, dialog values
    ActionUi RunUi;              // the action run's windows
    SessionUi& SessionPrompts;   // save question, file dialogs, messages of New/Open/Save/Close
    CSystemTray* Tray = nullptr; // the notification-area icon; none in some tests
    DesktopNotifier* Notifier = nullptr; // desktop notifications; none: the tray's balloons
};

class CMainDlg final : public QMainWindow, public CServicedWindow {
    Q_OBJECT
  public:
    explicit CMainDlg(CMainWindowDeps deps, QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Rebuilds the window from the session now.
    void Refresh();
    // A refresh after the current event.
    void PostRefresh();
    // Runs the command of a menu item, a context-menu item or a button, as a click on it
    // would. False for a command the window does not have.
    bool RunCommand(MainCommand command);

    // A later start of the program handed its arguments over: the window comes back, loads
    // the first argument as the session when there is one, and refreshes.
    void OpenHandedOver(const QStringList& arguments);
    // The command-line run (/q question, the action, /c message), then the window ends with
    // the OK result, without the close steps.
    void StartCommandLineRun();
    // The close steps; true when the window closed.
    bool RequestClose();
    // Ends the window at once with `result`, without the close steps.
    void done(int result);
    // The result the window ended with; -1 while it runs.
    int Result() const { return ResultCode; }

    // The tray icon of this window and whether the window starts in it (scheduler active, or a
    // command-line run). Without a tray the tray's commands go into the window's menus.
    void SetUpTray(bool commandLineRun);
    // Shows the window as it starts: normal, in the tray, or minimised where there is no tray.
    void ShowAtStart();
    // ShowAtStart, then runs until the window ends. Hiding does not end it.
    int RunUntilClosed();
    // Into the tray, or minimised where there is none.
    void HideInTray();
    // Back from the tray or from minimised.
    void BringBack();

    // Updates the numbers of one row (`row` as the list holds it now); with `stopScan` the
    // entry's summary scan is asked to stop first.
    void UpdateRow(int row, bool stopScan);

    // "home.cvn* - Corvane": the session file's name, an asterisk while there are unsaved
    // changes, then the program; "Corvane" alone for a new session without changes.
    static QString WindowTitle(const std::string& sessionFile, bool modified);

    // The connection state, the browser and the user guide as the Help commands see them.
    void SetOnlineHooks(COnlineHooks hooks) { Online = std::move(hooks); }

    // Dropped local paths in order, as a drop from a file manager.
    void DropPaths(const QStringList& paths);

    // The context menu as it would open now (for the greying checks of tests); the caller
    // owns it.
    QMenu* MakeContextMenu();
    // The scheduler thread and its run-set slot; null before the window's set-up has ended.
    const CWindowScheduler* Scheduler() const { return SchedulerRuns.get(); }
    // The menu bar's action that runs this command.
    QAction* MenuAction(MainCommand command) const;
    // The window's entry for `row`, or null.
    CBackup* RowEntry(int row) const;

  signals:
    // The window has ended (closed, or the command-line run is over).
    void finished(int result);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void Build();
    void BuildCommands();
    void BuildMenus();
    QAction* AddCommand(QMenu* menu, const QString& text, MainCommand command,
                        const QKeySequence& keys = {});
    void ConnectButton(const char* name, MainCommand command);
    CSet* ActiveSet() const;

    // The commands.
    void OnExecute();
    void OnScheduler();
    void OnSetOptions();
    void OnManage();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRescan();
    void OnCancelScans();
    void OnView();
    void OnBrowseBackup();
    // Makes the preview of the active set's action in the background, then opens the Preview
    // window; its Execute runs the action as the Execute button does.
    void OnPreview();
    void PreviewMade(std::shared_ptr<CPreview> preview);
    void OpenPreview();
    void OnRunEntry(ActionKind action);
    void OnAbout();
    void OnLog();
    // The Settings window; after OK the rest of the program follows the new settings.
    void OnSettings();
    void OnCheckForUpdates();
    void OnDocumentation();
    void OnSupport();
    void OnFeedback();

    void StartScan(const CBackup& entry);
    // The entries of the active set whose rows show numbers now.
    std::vector<EntryId> CountedEntries() const;
    // After a run: the rows and the summary line start over.
    void RefreshAfterRun(const std::vector<EntryId>& counted);
    void OnSetChosen(int index);
    void OnActionChosen(int index);
    void OnTimer();
    void UpdateTitle();
    void OpenContextMenu(const QPoint& globalPosition);
    // The Add Folder window for entry `editIndex` or a new one; a drop pre-fills it and lets it
    // store the entry at once.
    void OpenAddFolder(std::ptrdiff_t editIndex, const CDropResult* dropped = nullptr);
    // After the Settings window's OK: save, then bring the dialogs, this window, the tray
    // icon and the schedules in line with the new values.
    void ApplySettings();
    // "&Cancel Action..." in the File menu, for desktops without a tray.
    void AddCancelToWindowMenu();
    // False, after saying so, when the computer is not connected.
    bool CheckConnected();

    CMainWindowDeps Deps;
    CImageComboBox* SetCombo = nullptr;
    QComboBox* ActionCombo = nullptr;
    QPushButton* ExecuteButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    CFolderListPanel* Panel = nullptr;
    QSizeGrip* SizeGrip = nullptr;
    CSessionCommands* SessionCommands = nullptr;
    CCloseSteps* Close = nullptr;
    std::map<MainCommand, std::function<void()>> Commands;
    QTimer ScanTimer;
    QPointer<QDialog> SettingsWindow; // open at most once
    bool RefreshQueued = false;
    bool CommandLineRunDone = false;
    bool PlacementRestored = false;
    int ResultCode = -1;
    COnlineHooks Online;
    // 1 while a preview is being made; it holds the run flag meanwhile, so no run starts.
    std::atomic<int> PreviewRunning{0};
    bool PreviewCancelled = false;
    std::shared_ptr<CPreview> MadePreview;
    std::unique_ptr<CBackgroundWork> PreviewWork;
    // Last member: its thread stops before anything it reaches goes away.
    std::unique_ptr<CRunNotices> Notices;
    std::unique_ptr<CWindowScheduler> SchedulerRuns;
};

} // namespace corvane::gui
