// The main window: its parts, refresh, the scan timer, command dispatch, keys, and how it
// shows, runs and ends.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "engine/Preview.h"
#include "gui/Resources.h"
#include "gui/base/BackgroundWork.h"
#include "gui/base/ImageComboBox.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/CloseSteps.h"
#include "gui/main/FolderListPanel.h"
#include "gui/main/SessionCommands.h"
#include "gui/main/WindowScheduler.h"
#include "gui/tray/RunNotices.h"
#include "gui/tray/SystemTray.h"
#include "platform/DesktopNotifier.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSizeGrip>

#include <algorithm>

namespace corvane::gui {

namespace {

constexpr int kDesignWidth = 685;
constexpr int kDesignHeight = 517;
constexpr int kScanTimerMs = 250;

// Set images: a set without and with an active schedule.
constexpr int kImageSet = 0;
constexpr int kImageScheduledSet = 1;

// The buttons that Enter runs when they have the focus.

} // namespace

CMainDlg::CMainDlg(CMainWindowDeps deps, QWidget* parent)
    : QMainWindow(parent), CServicedWindow(deps.Context, *this), Deps(deps) {
    InitResources();
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(LoadIcon(IconId::Application));
    setAcceptDrops(true);

    Close =
        new CCloseSteps(*this, Deps.App, Deps.SessionPrompts, Deps.Tray,
                        CCloseHooks{[this] { Refresh(); },
                                    [this] { SaveWindowPlacement(true, true, kMainPlacementKey); },
                                    [this](int result) {
                                        ResultCode = result;
                                        ScanTimer.stop();
                                        hide();
                                        emit finished(result);
                                    }});
    SessionCommands = new CSessionCommands(
        Deps.App, Deps.SessionPrompts,
        CSessionCommandHooks{[this] { Close->CloseChildWindows(); }, [this] { Refresh(); },
                             [this] { PostRefresh(); }, [this] { BringBack(); }},
        this);

    Build();
    BuildCommands();
    BuildMenus();
    resize(sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
    SetDesignSize(kDesignWidth, kDesignHeight);
    Panel->SetUpColumns(ScaleX());

    ScanTimer.setInterval(kScanTimerMs);
    connect(&ScanTimer, &QTimer::timeout, this, &CMainDlg::OnTimer);
    ScanTimer.start();

    Refresh();
    Panel->List().Sort(0, 1);

    Notices = std::make_unique<CRunNotices>(Deps.App.Settings, Deps.Notifier, Deps.Tray);
    if (Deps.Notifier)
        Deps.Notifier->OnOpenLog = [this] { RunCommand(MainCommand::Log); };
    SchedulerRuns = std::make_unique<CWindowScheduler>(*this, Deps.App, Deps.RunUi, Notices.get());
    SchedulerRuns->Start();
}

CMainDlg::~CMainDlg() {
    // Before the window's parts go: a handed-over run or question needs them.
    SchedulerRuns.reset();
    if (Deps.Notifier)
        Deps.Notifier->OnOpenLog = nullptr;
}

CSet* CMainDlg::ActiveSet() const {
    return ClampedActiveSet(Deps.App.Session);
}

CBackup* CMainDlg::RowEntry(int row) const {
    return Panel->RowEntry(row);
}

void CMainDlg::UpdateRow(int row, bool stopScan) {
    Panel->UpdateRow(row, stopScan);
}

void CMainDlg::PostRefresh() {
    if (RefreshQueued)
        return;
    RefreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            RefreshQueued = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void CMainDlg::Refresh() {
    CSet* set = ActiveSet();
    if (!set)
        return;
    CSession& session = Deps.App.Session;

    SetCombo->clear();
    std::vector<EntryId> entries;
    for (std::ptrdiff_t i = 0; i < session.SetCount(); ++i) {
        const CSet& each = session.SetAt(i);
        const int image = each.Scheduler.Active ? kImageScheduledSet : kImageSet;
        SetCombo->AddItem(QString::fromStdString(each.Name), image, image);
        for (const CBackup& entry : each.Backups)
            entries.push_back(entry.Id);
    }
    // The scans of entries that are gone (removed, or of a session replaced) end here.
    Deps.App.Scans.Retain(entries);

    Panel->Fill(*set);
    UpdateTitle();
    SetCombo->setCurrentIndex(session.ActiveSet);
    // A stored action that is neither shows as Backup; the run still refuses it.
    ActionCombo->setCurrentIndex(set->Action() == ActionKind::Restore ? 1 : 0);
    const bool entriesThere = set->BackupCount() > 0;
    ActionCombo->setEnabled(entriesThere);
    ExecuteButton->setEnabled(entriesThere);
    PreviewButton->setEnabled(entriesThere);
    if (QAction* preview = MenuAction(MainCommand::Preview))
        preview->setEnabled(entriesThere);
}

bool CMainDlg::RunCommand(MainCommand command) {
    const auto found = Commands.find(command);
    if (found == Commands.end())
        return false;
    found->second();
    return true;
}

void CMainDlg::OnTimer() {
    SessionCommands->RetryHandedOver();
    Panel->ShowScanProgress();
    UpdateTitle();
}

void CMainDlg::UpdateTitle() {
    CSession& session = Deps.App.Session;
    bool modified = false;
    {
        std::lock_guard lock(session.Lock); // the scheduler thread writes into the sets
        modified = session.IsModified();
    }
    const QString title = WindowTitle(session.CurrentFileName(), modified);
    if (title != windowTitle())
        setWindowTitle(title);
}

QString CMainDlg::WindowTitle(const std::string& sessionFile, bool modified) {
    const QString program = QStringLiteral("Corvane");
    QString name = QFileInfo(QString::fromStdString(sessionFile)).fileName();
    // A new session untouched has nothing to name yet.
    if (name.isEmpty() && !modified)
        return program;
    if (name.isEmpty())
        name = tr("Untitled");
    return name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + program;
}

void CMainDlg::OnSetChosen(int index) {
    CSession& session = Deps.App.Session;
    if (index < 0 || index >= session.SetCount())
        return;
    {
        std::lock_guard lock(session.Lock);
        session.ActiveSet = index;
    }
    PostRefresh();
}

void CMainDlg::OnActionChosen(int index) {
    CSet* set = ActiveSet();
    if (!set || index < 0)
        return;
    std::lock_guard lock(Deps.App.Session.Lock);
    set->ActiveAction = index == 1 ? ActionKind::Restore : ActionKind::Backup;
}

void CMainDlg::OpenHandedOver(const QStringList& arguments) {
    SessionCommands->OpenHandedOver(arguments);
}

void CMainDlg::StartCommandLineRun() {
    if (CommandLineRunDone)
        return;
    CommandLineRunDone = true;
    Close->CommandLineRunStarted();
    // Its outcome, refusals included, is in the app's report of the run.
    Deps.App.RunCommandLineAction(Deps.RunUi);
    // The program ends with the run, so there is no log window left to offer.
    Notices->RunEnded(Deps.App.LastRun, /*canOpenLog=*/false);
    Close->CloseChildWindows();
    Close->End(QDialog::Accepted);
}

bool CMainDlg::RequestClose() {
    return Close->RequestClose();
}

void CMainDlg::done(int result) {
    Close->End(result);
}

int CMainDlg::RunUntilClosed() {
    // Not application-modal: that would block every other window of the program, and on X11
    // trays the tray icon is one, which then takes no clicks.
    ShowAtStart();
    if (Close->Ended())
        return ResultCode;
    QEventLoop loop;
    connect(this, &CMainDlg::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return ResultCode;
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape belongs to the focused control; it never closes the window.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        event->accept();
        // Enter presses the focused button, as Space does; elsewhere it does nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        return;
    }
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void CMainDlg::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    Services.WindowShown(*event, /*resizable=*/true);
    if (PlacementRestored || event->spontaneous())
        return;
    PlacementRestored = true;
    // After the initial size became the smallest, so a window that was made larger once can
    // still be made smaller again.
    RestoreWindowPlacement(true, true, kMainPlacementKey);
}

void CMainDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    Services.WindowMoved();
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The grip sits in the corner over the window's contents, as a dialog's does.
    SizeGrip->move(width() - SizeGrip->width(), height() - SizeGrip->height());
    SizeGrip->raise();
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    if (Close->TitleBarClose())
        event->accept();
    else
        event->ignore();
}

void CMainDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        Close->Minimised();
}

} // namespace corvane::gui
