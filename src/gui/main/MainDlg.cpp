// The main window: refresh, row updates, the scan timer, selection, keys and the close event.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/Resources.h"
#include "gui/base/ImageComboBox.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/SummaryLine.h"
#include "gui/main/WindowScheduler.h"
#include "paths/Format.h"
#include "paths/PathTags.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace corvane::gui {

namespace {

constexpr int kDesignWidth = 685;
constexpr int kDesignHeight = 517;
constexpr int kScanTimerMs = 250;

// Row images: an entry of one folder only, and one with its sub-folders.
constexpr int kImageFolderOnly = 0;
constexpr int kImageRecursive = 1;
// Set images: a set without and with an active schedule.
constexpr int kImageSet = 0;
constexpr int kImageScheduledSet = 1;

const QColor kMissingFolderColor(255, 192, 192);

bool IsFolderPath(FileSystem& files, const std::string& path) {
    return !path.empty() && files.IsFolder(path);
}

} // namespace

CMainDlg::CMainDlg(CMainWindowDeps deps, QWidget* parent)
    : CMyDialog(deps.Context, parent), Deps(deps) {
    InitResources();
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(LoadIcon(IconId::Application));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setAcceptDrops(true);
    Build();
    BuildMenus();
    SetResizable(true);
    resize(layout()->sizeHint().expandedTo(QSize(kDesignWidth, kDesignHeight)));
    SetDesignSize(kDesignWidth, kDesignHeight);
    SetupList();

    ScanTimer.setInterval(kScanTimerMs);
    connect(&ScanTimer, &QTimer::timeout, this, &CMainDlg::OnTimer);
    ScanTimer.start();

    Refresh();
    List->Sort(0, 1);

    SchedulerRuns = std::make_unique<CWindowScheduler>(*this, Deps.App, Deps.RunUi);
    SchedulerRuns->Start();
}

CMainDlg::~CMainDlg() {
    // Before the window's parts go: a handed-over run or question needs them.
    SchedulerRuns.reset();
}

CSet* CMainDlg::ActiveSet() const {
    CSession& session = Deps.App.Session;
    if (session.SetCount() == 0)
        return nullptr;
    const auto last = static_cast<std::int32_t>(session.SetCount() - 1);
    if (session.ActiveSet < 0 || session.ActiveSet > last) {
        std::lock_guard lock(session.Lock);
        session.ActiveSet = std::clamp(session.ActiveSet, 0, last);
    }
    return &session.SetAt(session.ActiveSet);
}

CBackup* CMainDlg::RowEntry(int row) const {
    CSet* set = ActiveSet();
    if (!set || row < 0 || row >= List->RowCount())
        return nullptr;
    const auto index = static_cast<std::ptrdiff_t>(List->TagNumber(row));
    return index < set->BackupCount() ? &set->BackupAt(index) : nullptr;
}

int CMainDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = List->selectedItems();
    return selected.isEmpty() ? -1 : List->indexOfTopLevelItem(selected.front());
}

int CMainDlg::SelectedEntry() const {
    const int row = SelectedRow();
    return RowEntry(row) ? static_cast<int>(List->TagNumber(row)) : -1;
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
    FileSystem& files = Deps.App.Services.Files;

    List->SetRedraw(false);
    List->RememberTopRow();
    List->DeleteAllRows();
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

    for (std::ptrdiff_t n = 0; n < set->BackupCount(); ++n) {
        const CBackup& entry = set->BackupAt(n);
        const std::string expanded = ExpandPathTags(entry.SourceFolder);
        const QString name = QString::fromStdString(expanded);
        const int row = List->AppendRow({name, QString(), QString(), QString()},
                                        entry.Recursive ? kImageRecursive : kImageFolderOnly);
        List->SetText(row, 0, name);
        List->Row(row)->setToolTip(0, name);
        const bool missing = !IsFolderPath(files, expanded);
        List->SetTagFlags(row, missing ? kMissingFolderFlag : 0);
        List->SetTagNumber(row, static_cast<std::uint32_t>(n));
        if (missing)
            for (int column = 0; column < List->columnCount(); ++column)
                List->Row(row)->setBackground(column, kMissingFolderColor);
        UpdateRow(row, false);
    }

    List->Sort(-1, List->SortAscending());
    List->SetRedraw(true);
    List->ScrollToRememberedRow();

    const auto count = set->BackupCount();
    FoldersGroup->setTitle(
        count > 0
            ? QStringLiteral("%1 (%2 entries)").arg(QString::fromUtf8(kFoldersCaption)).arg(count)
            : QString::fromUtf8(kFoldersCaption));
    SetCombo->setCurrentIndex(session.ActiveSet);
    ActionCombo->setCurrentIndex(std::clamp(set->ActiveAction, 0, 1));

    ActionCombo->setEnabled(count > 0);
    ExecuteButton->setEnabled(count > 0);
    List->setEnabled(count > 0);

    List->clearSelection();
    EditButton->setEnabled(false);
    RemoveButton->setEnabled(false);
    ShowSummaryPrompt();
    for (QLabel* text : DetailTexts)
        text->clear();
}

void CMainDlg::ShowSummaryPrompt() {
    SummaryText->setText(QString::fromUtf8(kSummaryPrompt));
}

void CMainDlg::UpdateRow(int row, bool stopScan) {
    const CBackup* entry = RowEntry(row);
    if (!entry)
        return;
    CSummaryScans& scans = Deps.App.Scans;
    if (stopScan)
        scans.RequestStop(entry->Id);
    // The numbers of a stopped scan are not shown; they still sort the row.
    const bool hidden = scans.StopRequested(entry->Id);
    const CScanNumbers numbers = scans.Numbers(entry->Id);
    std::string folders = "-", files = "-", size = "-";
    if (!hidden) {
        if (numbers.Folders)
            folders = std::to_string(numbers.Folders);
        if (numbers.Files)
            files = std::to_string(numbers.Files);
        size = FormatSize(numbers.Total);
    }
    QTreeWidgetItem* item = List->Row(row);
    item->setText(1, QString::fromStdString(folders));
    item->setText(2, QString::fromStdString(files));
    item->setText(3, QString::fromStdString(size));
    List->SetNumber(row, 1, numbers.Folders);
    List->SetNumber(row, 2, numbers.Files);
    List->SetNumber(row, 3, static_cast<std::int64_t>(numbers.Total));
    if (hidden)
        return;
    UpdateSummaryLine();
}

void CMainDlg::UpdateSummaryLine() {
    const CSet* set = ActiveSet();
    if (!set)
        return;
    std::int64_t files = 0, folders = 0;
    std::uint64_t total = 0, onDisk = 0;
    for (const CBackup& entry : set->Backups) {
        const CScanNumbers numbers = Deps.App.Scans.Numbers(entry.Id);
        files += numbers.Files;
        folders += numbers.Folders;
        total += numbers.Total;
        onDisk += numbers.OnDisk;
    }
    SummaryText->setText(QString::fromStdString(
        SummaryLineText(files, folders, total, onDisk, Deps.Context.Settings.ClusterBytes())));
}

void CMainDlg::OnTimer() {
    if (HandedOverSession)
        LoadHandedOver();
    for (int row = 0; row < List->RowCount(); ++row) {
        const CBackup* entry = RowEntry(row);
        if (!entry)
            continue;
        if (Deps.App.Scans.Scanning(entry->Id) || Deps.App.Scans.TakeComplete(entry->Id))
            UpdateRow(row, false);
    }
}

void CMainDlg::OnSelectionChanged() {
    const int index = SelectedEntry();
    EditButton->setEnabled(index >= 0);
    RemoveButton->setEnabled(index >= 0);
    if (index < 0) {
        for (QLabel* text : DetailTexts)
            text->clear();
        return;
    }
    const CBackup& entry = ActiveSet()->BackupAt(index);
    const std::string* values[] = {&entry.SourceFolder, &entry.DestinationFolder,
                                   &entry.ExcludeFolders, &entry.IncludeFiles, &entry.ExcludeFiles};
    for (int i = 0; i < 5; ++i)
        DetailTexts[i]->setText(QString::fromStdString(*values[i]));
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
    set->ActiveAction = index;
}

void CMainDlg::accept() {}

void CMainDlg::reject() {}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        event->accept();
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        const QPushButton* takesEnter[] = {ManageButton, ExecuteButton, AddButton, EditButton,
                                           RemoveButton};
        if (button && button->isEnabled() &&
            std::find(std::begin(takesEnter), std::end(takesEnter), button) != std::end(takesEnter))
            button->click();
        return;
    }
    default:
        CMyDialog::keyPressEvent(event);
    }
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnRemove();
        return true;
    }
    return CMyDialog::eventFilter(watched, event);
}

void CMainDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    if (PlacementRestored || event->spontaneous())
        return;
    PlacementRestored = true;
    // After the base took the initial size as the smallest, so a window that was made larger
    // once can still be made smaller again.
    RestoreWindowPlacement(true, true, kMainPlacementKey);
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    if (Closing) {
        event->accept();
        return;
    }
    event->ignore();
    // With the scheduler on the title bar's button only puts the window away; Exit ends.
    if (Deps.App.Settings.SchedulerActive && !CommandLineRunDone) {
        HideInTray();
        return;
    }
    // The close steps decide; when they close the window they do it themselves.
    RequestClose();
}

} // namespace corvane::gui
