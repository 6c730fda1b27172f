// CMainDlg: the program's main window. The sets of the live session, the folder entries of the
// active set with their summary-scan numbers, the selected entry's details and a summary line,
// and every command on the session, the sets, the entries and the actions.
#pragma once

#include "engine/ActionUi.h"
#include "gui/base/MyDialog.h"
#include "gui/online/OnlineHooks.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace corvane {
class CBackup;
class CMainApp;
class CSet;
class SessionUi;
struct CDropResult;
} // namespace corvane

namespace corvane::gui {

class CImageComboBox;
class CSortListCtrl;
class CWindowScheduler;
class CSystemTray;

struct CMainWindowDeps {       // everything outlives the window
    CMainApp& App;             // session, settings, run-state flags, PerformAction, command line
    CWindowContext& Context;   // registry, settings, dialog values
    ActionUi RunUi;            // the action run's windows
    SessionUi& SessionPrompts; // save question, file dialogs, messages of New/Open/Save/Close
    CSystemTray* Tray = nullptr; // the notification-area icon; none in some tests
};

// Control and command ids of the main window (the lookup keys of tooltips and tests).
enum MainDlgId : int {
    kSetCombo = 1001,
    kManageButton = 1002,
    kAddButton = 1005,
    kSourceText = 1006,
    kSummaryText = 1008,
    kRemoveButton = 1011,
    kActionCombo = 1013,
    kExecuteButton = 1014,
    kBackupText = 1016,
    kIncludeText = 1017,
    kExcludeFilesText = 1020,
    kEditButton = 1022,
    kExcludeFoldersText = 1025,
    kFolderList = 1077,
    kInformationGroup = 1144,
    kFoldersGroup = 1145,
    kActiveSetGroup = 1146,
    kActionGroup = 1147,
    kSummaryLabel = 1326,
    kSchedulerButton = 1412,
    // Menu commands.
    kCommandLog = 32777,
    kCommandRescan = 32773,
    kCommandCancel = 32774,
    kCommandView = 32781,
    kCommandBackup = 32782,
    kCommandRestore = 32783,
    kCommandUpdates = 32784,
    kCommandFeedback = 32785,
    kCommandSupport = 32788,
    kCommandDocumentation = 32789,
    kCommandSettings = 32790,
    kCommandNew = 57600,
    kCommandOpen = 57601,
    kCommandSave = 57603,
    kCommandSaveAs = 57604,
    kCommandAbout = 57664,
    kCommandExit = 57665,
};

// Where the window keeps its position and size.
inline constexpr const char* kMainPlacementKey = "Software\\Marrowfield\\Corvane\\Init";

// Flag of a row's tag word: the entry's source folder does not exist.
inline constexpr std::uint8_t kMissingFolderFlag = 0x01;

class CMainDlg final : public CMyDialog {
    Q_OBJECT
  public:
    explicit CMainDlg(CMainWindowDeps deps, QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Rebuilds the window from the session now.
    void Refresh();
    // A refresh after the current event.
    void PostRefresh();
    // A later start of the program handed its arguments over: the window comes back, loads
    // the first argument as the session when there is one, and refreshes.
    void OpenHandedOver(const QStringList& arguments);
    // The command-line run (/q question, the action, /c message), then the window ends with
    // Accepted, without the close steps.
    void StartCommandLineRun();
    // The close steps; true when the window closed.
    bool RequestClose();

    // The tray icon of this window and whether the window starts in it (scheduler active, or a
    // command-line run). Without a tray the tray's commands go into the window's menus.
    void SetUpTray(bool commandLineRun);
    // Shows the window as it starts: normal, in the tray, or minimised where there is no tray.
    void ShowAtStart();
    // ShowAtStart, then runs until the window closes. Unlike exec(), hiding does not end it.
    int RunUntilClosed();
    // Into the tray, or minimised where there is none.
    void HideInTray();
    // Back from the tray or from minimised.
    void BringBack();

    // Updates the numbers of one row (`row` as the list holds it now); with `stopScan` the
    // entry's summary scan is asked to stop first.
    void UpdateRow(int row, bool stopScan);

    // The commands, as their buttons and menus run them.
    void OnExecute();
    void OnScheduler();
    void OnManage();
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRescan();
    void OnCancelScans();
    void OnView();
    void OnRunEntry(int action);
    void OnNew();
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnAbout();
    void OnLog();
    // The Settings window; after OK the rest of the program follows the new settings.
    void OnSettings();
    void OnCheckForUpdates();
    void OnDocumentation();
    void OnSupport();
    void OnFeedback();

    // The connection state, the browser and the user guide as the Help commands see them.
    void SetOnlineHooks(COnlineHooks hooks) { Online = std::move(hooks); }

    // Dropped local paths in order, as a drop from a file manager.
    void DropPaths(const QStringList& paths);

    // The context menu as it would open now (for the greying checks of tests); the caller
    // owns it.
    QMenu* MakeContextMenu();
    // The scheduler thread and its run-set slot; null before the window's set-up has ended.
    const CWindowScheduler* Scheduler() const { return SchedulerRuns.get(); }
    // The menu bar's action with this command id.
    QAction* MenuAction(int command) const;
    // The window's entry for `row`, or null.
    CBackup* RowEntry(int row) const;

    // Enter and Escape never close the window.
    void accept() override;
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static constexpr const char* kFoldersCaption = "Folders To Backup";

    void Build();
    void BuildMenus();
    QAction* AddCommand(QMenu* menu, const QString& text, int command, const QKeySequence& keys,
                        void (CMainDlg::*handler)());
    void SetupList();

    CSet* ActiveSet() const;
    int SelectedRow() const;
    int SelectedEntry() const;
    bool AnyScanning() const;
    // Every row's numbers as "-", its entry's scan asked to stop.
    void MarkScansStopped();
    // Stops every scan of the active set and waits for the threads to end.
    void StopAllScans();
    void StartScan(const CBackup& entry);
    void ShowSummaryPrompt();
    void UpdateSummaryLine();
    void OnSelectionChanged();
    void OnSetChosen(int index);
    void OnActionChosen(int index);
    void OnTimer();
    void OpenContextMenu(const QPoint& position);
    // The Add Folder window for entry `editIndex` or a new one; a drop pre-fills it and lets it
    // store the entry at once.
    void OpenAddFolder(std::ptrdiff_t editIndex, const CDropResult* dropped = nullptr);
    void ShowSessionFailure(const char* format, const std::string& name);
    void KeepOneSet();
    // Loads the session a later start handed over, once no action runs.
    void LoadHandedOver();
    // Closes the windows opened over this one: they show entries of the session that New,
    // Open, a hand-over or closing is about to replace.
    void CloseChildWindows();
    // The last close steps: placement, then the window closes.
    void FinishClose();
    bool TrayAvailable() const;
    // After the Settings window's OK: save, then bring the dialogs, this window, the tray
    // icon and the schedules in line with the new values.
    void ApplySettings();
    // The tray icon as SchedulerActive and TrayHideIdle want it; a window hidden in the tray
    // comes back when the icon goes.
    void BringTrayInLine();
    // "&Cancel Action..." in the File menu, for desktops without a tray.
    void AddCancelToWindowMenu();
    // False, after saying so, when the computer is not connected.
    bool CheckConnected();

    CMainWindowDeps Deps;
    QMenuBar* MenuBar = nullptr;
    CImageComboBox* SetCombo = nullptr;
    QComboBox* ActionCombo = nullptr;
    QPushButton* SchedulerButton = nullptr;
    QPushButton* ManageButton = nullptr;
    QPushButton* ExecuteButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QGroupBox* FoldersGroup = nullptr;
    CSortListCtrl* List = nullptr;
    QLabel* SummaryText = nullptr;
    QLabel* DetailTexts[5] = {};
    QTimer ScanTimer;
    QPointer<QDialog> SettingsWindow; // open at most once
    bool RefreshQueued = false;
    bool Closing = false;
    bool CommandLineRunDone = false;
    bool PlacementRestored = false;
    std::optional<std::string> HandedOverSession;
    COnlineHooks Online;
    bool StartInTray = false;
    // Last member: its thread stops before anything it reaches goes away.
    std::unique_ptr<CWindowScheduler> SchedulerRuns;
};

} // namespace corvane::gui
