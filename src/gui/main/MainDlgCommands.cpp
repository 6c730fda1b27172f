// The main window's commands on sets, entries, scans and actions: the buttons, the list's
// context menu and drops from a file manager.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "engine/SummaryScans.h"
#include "gui/browse/BrowseBackupDlg.h"
#include "gui/entry/AddFolderDlg.h"
#include "gui/log/ViewLogDlg.h"
#include "gui/main/AboutDlg.h"
#include "gui/main/FolderListPanel.h"
#include "gui/main/ManageSetsDlg.h"
#include "gui/main/SetOptionsDlg.h"
#include "gui/main/WindowMessage.h"
#include "gui/run/WaitDlg.h"
#include "gui/schedule/ScheduleEventDlg.h"
#include "gui/summary/ViewFoldersDlg.h"
#include "paths/PathTags.h"
#include "scheduler/EventTimes.h"
#include "session/EntryInput.h"
#include "session/Session.h"
#include "settings/Settings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace corvane::gui {

namespace {
constexpr const char* kRemoveQuestion = "Remove selected folder from set?";
constexpr const char* kSchedulerOff =
    "You need to activate the scheduler in the settings to change scheduled events for a set.";
constexpr const char* kDropRefused =
    "You can only use drag-n-drop to add one folder or multiple files.";
constexpr const char* kScanningTree = "Scanning folder tree...";

// Opens `dialog` over its parent without a loop of its own; it deletes itself when done.
void OpenWindowModal(QDialog* dialog) {
    // Window-modal blocks only the main window, not the program's other windows, and open()
    // returns at once, so each caller connects its accepted or finished handler around this call
    // and does its work there.
    dialog->setWindowModality(Qt::WindowModal);
    // deleteLater waits for the event loop, so the accepted handlers that read `dialog` after
    // finished still find it alive.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}
} // namespace

// The scan gets the settings' cluster size each time one starts, so a changed setting reaches only
// the scans started after it.
void CMainDlg::StartScan(const CBackup& entry) {
    Deps.App.Scans.Start(entry, Deps.Context.Settings.ClusterBytes());
}

void CMainDlg::OnExecute() {
    // Taken before the run, because the run stops the set's scans and the rows that showed numbers
    // can no longer be told apart afterwards.
    const std::vector<EntryId> counted = CountedEntries();
    Deps.App.PerformAction(Deps.RunUi);
    RefreshAfterRun(counted);
}

void CMainDlg::OnRunEntry(ActionKind action) {
    const int index = Panel->SelectedEntry();
    if (index < 0)
        return;
    const std::vector<EntryId> counted = CountedEntries();
    // One entry only, by its index in the active set, with the action chosen in the context menu
    // instead of the set's own.
    Deps.App.PerformAction(Deps.RunUi, index, ActionNumber(action));
    RefreshAfterRun(counted);
}

std::vector<EntryId> CMainDlg::CountedEntries() const {
    std::vector<EntryId> counted;
    if (const CSet* set = ActiveSet())
        for (const CBackup& entry : set->Backups) {
            const CScanNumbers numbers = Deps.App.Scans.Numbers(entry.Id);
            // An entry counts as soon as any of the three numbers is nonzero; an entry whose scan
            // found 0 files, 0 folders and 0 bytes is left out and is not scanned again after a
            // run.
            if (numbers.Files != 0 || numbers.Folders != 0 || numbers.Total != 0)
                counted.push_back(entry.Id);
        }
    return counted;
}

void CMainDlg::RefreshAfterRun(const std::vector<EntryId>& counted) {
    // The run stopped every summary scan of the set before it began, and what they counted
    // may have changed: the entries that showed numbers are counted again, and the summary
    // line waits for them instead of keeping the old totals.
    Panel->MarkScansStopped();
    Panel->ShowSummaryPrompt();
    // Entries are matched by id, so one that moved or was removed during the run is rescanned or
    // skipped correctly.
    if (CSet* set = ActiveSet())
        for (const CBackup& entry : set->Backups)
            if (std::find(counted.begin(), counted.end(), entry.Id) != counted.end())
                StartScan(entry);
}

void CMainDlg::OnSetOptions() {
    CSet* set = ActiveSet();
    if (!set)
        return;
    auto* dialog = new CSetOptionsDlg(Deps.Context, *set, this);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        CSession& session = Deps.App.Session;
        {
            std::lock_guard lock(session.Lock);
            // The active set is looked up again under the lock instead of reusing `set` from when
            // the window opened.
            if (CSet* edited = ActiveSet())
                dialog->ApplyTo(*edited);
        }
        PostRefresh();
    });
    OpenWindowModal(dialog);
}

void CMainDlg::OnScheduler() {
    // With the scheduler off only the message shows; the schedule window never opens.
    if (!Deps.App.Settings.SchedulerActive) {
        OpenMessage(this, QString::fromUtf8(kSchedulerOff), QMessageBox::Information,
                    QMessageBox::Ok);
        return;
    }
    CSet* set = ActiveSet();
    if (!set)
        return;
    auto* dialog = new CScheduleEventDlg(Deps.Context, set->Scheduler, this);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        CSession& session = Deps.App.Session;
        {
            // The scheduler thread reads the schedules under the lock.
            std::lock_guard lock(session.Lock);
            CSet* edited = ActiveSet();
            if (!edited)
                return;
            edited->Scheduler = dialog->Schedule();
            // Only an active schedule gets its event times, computed from the services' clock at
            // the moment of OK.
            if (edited->Scheduler.Active)
                ComputeEventTimes(edited->Scheduler, Deps.App.Services.Clock.Now());
        }
        PostRefresh();
    });
    OpenWindowModal(dialog);
}

void CMainDlg::OnManage() {
    auto* dialog = new CManageSetsDlg(Deps.Context, Deps.App.Session, this);
    connect(dialog, &QDialog::accepted, this, [this] {
        CSession& session = Deps.App.Session;
        {
            std::lock_guard lock(session.Lock);
            // With no sets left, `last` is -1 and the max keeps std::clamp's range valid: 3 sets
            // with ActiveSet 5 gives 2, and 0 sets gives 0.
            const auto last = static_cast<std::int32_t>(session.SetCount() - 1);
            session.ActiveSet = std::clamp(session.ActiveSet, 0, std::max(last, 0));
        }
        PostRefresh();
    });
    OpenWindowModal(dialog);
}

void CMainDlg::OpenAddFolder(std::ptrdiff_t editIndex, const CDropResult* dropped) {
    if (!ActiveSet())
        return;
    auto* dialog =
        new CAddFolderDlg(Deps.Context, Deps.App.Session, Deps.App.Services.Files, editIndex, this);
    if (dropped) {
        dialog->SetSourceFolder(QString::fromStdString(dropped->Source));
        if (!dropped->IncludeFiles.empty())
            dialog->SetIncludeFiles(QString::fromStdString(dropped->IncludeFiles));
        dialog->SetRecursive(dropped->Recursive);
        dialog->SetAcceptAtOnce(true);
    }
    // The selected row when the window opens, kept for the edit; a new entry gets -1 and no row
    // update.
    const int editRow = editIndex >= 0 ? Panel->SelectedRow() : -1;
    connect(dialog, &QDialog::accepted, this, [this, dialog, editRow] {
        // The refresh is queued, so UpdateRow below still works on the rows as they are now; the
        // rebuild comes after this event.
        PostRefresh();
        if (editRow >= 0)
            Panel->UpdateRow(editRow, true);
        CSet* set = ActiveSet();
        const std::ptrdiff_t index = dialog->EntryIndex();
        // A scan starts only with automatic scans on and an entry index the set actually holds; a
        // negative or stale index starts nothing.
        if (set && Deps.Context.Settings.AutomaticScan && index >= 0 && index < set->BackupCount())
            StartScan(set->BackupAt(index));
    });
    OpenWindowModal(dialog);
}

void CMainDlg::OnAdd() {
    OpenAddFolder(CAddFolderDlg::kNewEntry);
}

void CMainDlg::OnEdit() {
    const int index = Panel->SelectedEntry();
    if (index < 0)
        return;
    OpenAddFolder(index);
}

void CMainDlg::OnRemove() {
    const int index = Panel->SelectedEntry();
    if (index < 0)
        return;
    OpenMessage(this, QString::fromUtf8(kRemoveQuestion), QMessageBox::Question,
                QMessageBox::Ok | QMessageBox::Cancel,
                [this, index](QMessageBox::StandardButton answer) {
                    CSet* set = ActiveSet();
                    // The set and the count are checked again at the answer, since the set may
                    // have changed while the question was open.
                    if (answer != QMessageBox::Ok || !set || index >= set->BackupCount())
                        return;
                    // The scans end and their threads finish before the entry is removed under the
                    // lock.
                    Panel->StopAllScans();
                    {
                        std::lock_guard lock(Deps.App.Session.Lock);
                        set->RemoveBackup(index);
                    }
                    PostRefresh();
                });
}

void CMainDlg::OnRescan() {
    // Queued, so the refresh runs after the scans below have been started.
    PostRefresh();
    Panel->StopAllScans();
    if (CSet* set = ActiveSet())
        for (CBackup& entry : set->Backups)
            StartScan(entry);
}

void CMainDlg::OnCancelScans() {
    Panel->StopAllScans();
    Panel->ShowSummaryPrompt();
}

void CMainDlg::OnView() {
    const int index = Panel->SelectedEntry();
    if (index < 0)
        return;
    const CBackup& entry = ActiveSet()->BackupAt(index);
    const EntryId id = entry.Id;
    CSummaryScans& scans = Deps.App.Scans;
    // The scan starts anew; the waiting window stays up while scans.Scanning(id) is true.
    StartScan(entry);
    // The waiting window and its handler ask the scans by id: the entry may be gone when they
    // run.
    auto* wait = new CWaitDlg(
        Deps.Context, QString::fromUtf8(kScanningTree), [&scans, id] { return scans.Scanning(id); },
        this);
    const QString caption = QString::fromStdString(ExpandPathTags(entry.SourceFolder));
    connect(wait, &QDialog::finished, this, [this, &scans, id, caption](int result) {
        // Any result but Accepted asks the scan to stop, and no folder view opens.
        if (result != QDialog::Accepted) {
            scans.RequestStop(id);
            return;
        }
        // The records are copied out of the scans, and the view window takes the copy.
        CFileInfoList records = *scans.Found(id);
        OpenWindowModal(new CViewFoldersDlg(Deps.Context, caption, std::move(records), this));
    });
    OpenWindowModal(wait);
}

void CMainDlg::OnBrowseBackup() {
    const int index = Panel->SelectedEntry();
    CSet* set = ActiveSet();
    if (index < 0 || !set)
        return;
    // The folders as a run would expand them now.
    CBackup entry = set->BackupAt(index);
    const CClock& clock = Deps.App.Services.Clock;
    entry.SourceFolder = ExpandPathTags(entry.SourceFolder, clock);
    entry.DestinationFolder = ExpandPathTags(entry.DestinationFolder, clock);
    // Trailing slashes go but a lone root stays: "/data//" becomes "/data", and "/" stays "/".
    while (entry.DestinationFolder.size() > 1 && entry.DestinationFolder.back() == '/')
        entry.DestinationFolder.pop_back();
    OpenWindowModal(new CBrowseBackupDlg(Deps.Context, Deps.App.Services.Files, entry, this));
}

void CMainDlg::OnAbout() {
    OpenWindowModal(new CAboutDlg(Deps.Context, this));
}

void CMainDlg::OnLog() {
    OpenWindowModal(new CViewLogDlg(Deps.Context, this));
}

QMenu* CMainDlg::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setAccessibleName(QStringLiteral("Folder entry"));
    // Greying: Rescan only while no scan runs and Cancel only while one does; View, Browse Backup
    // and the Action submenu need a selected entry.
    const bool selected = Panel->SelectedEntry() >= 0;
    const bool scanning = Panel->AnyScanning();
    auto add = [this](QMenu* to, const QString& text, MainCommand command) {
        QAction* action = to->addAction(text);
        // The item carries its command as an int, and triggering it goes through RunCommand, the
        // same map the buttons and menus use.
        action->setData(static_cast<int>(command));
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        return action;
    };
    add(menu, QStringLiteral("&Rescan"), MainCommand::Rescan)->setEnabled(!scanning);
    add(menu, QStringLiteral("&Cancel"), MainCommand::CancelScans)->setEnabled(scanning);
    menu->addSeparator();
    add(menu, QStringLiteral("&View"), MainCommand::View)->setEnabled(selected);
    add(menu, QStringLiteral("&Browse Backup..."), MainCommand::BrowseBackup)->setEnabled(selected);
    QMenu* action = menu->addMenu(QStringLiteral("&Action"));
    action->menuAction()->setEnabled(selected);
    add(action, QStringLiteral("&Backup"), MainCommand::RunBackup);
    add(action, QStringLiteral("&Restore"), MainCommand::RunRestore);
    return menu;
}

void CMainDlg::OpenContextMenu(const QPoint& globalPosition) {
    QMenu* menu = MakeContextMenu();
    // popup returns at once; the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void CMainDlg::DropPaths(const QStringList& paths) {
    std::vector<std::string> dropped;
    for (const QString& path : paths)
        dropped.push_back(path.toStdString());
    // Nothing to examine when the list is empty, for example when every dropped URL was non-local.
    if (dropped.empty())
        return;
    const CDropResult result = ExamineDroppedPaths(Deps.App.Services.Files, dropped, {}, {}, true);
    // A refused drop only shows the warning; otherwise the Add Folder window opens for a new
    // entry, filled from the drop.
    if (result.Refused) {
        OpenMessage(this, QString::fromUtf8(kDropRefused), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    OpenAddFolder(CAddFolderDlg::kNewEntry, &result);
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Drags without URLs are left unaccepted, so no drop of them arrives.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Non-local URLs are skipped; they never reach DropPaths.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // The paths are copied into the queued call, since the drop event is gone when it runs.
    event->acceptProposedAction();
    // After the drop has ended, so the file manager is not held while the windows open.
    QMetaObject::invokeMethod(
        this, [this, paths] { DropPaths(paths); }, Qt::QueuedConnection);
}

} // namespace corvane::gui
