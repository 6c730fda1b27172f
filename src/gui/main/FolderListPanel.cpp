/*
 * Shows the active set's backup entries: a sortable list with Add, Edit and Remove buttons, a
 * summary line, and an information grid with the selected entry's folders and patterns. Each row
 * keeps its entry's index in the set as its tag number, so RowEntry and SelectedEntry map a row
 * back to the set whatever the sort order; Fill rebuilds every row, renumbering them from the set.
 * UpdateRow, ShowScanProgress and the stop methods read each entry's numbers from App.Scans by
 * entry Id, and UpdateSummaryLine totals them over the set. Double-click, Delete and the context
 * menu are passed on as signals.
 */
#include "gui/main/FolderListPanel.h"

#include "app/MainApp.h"
#include "gui/Resources.h"
#include "gui/base/ElidedLabel.h"
#include "gui/base/SortListCtrl.h"
#include "gui/base/WindowServices.h"
#include "gui/main/MainCommand.h"
#include "gui/main/SummaryLine.h"
#include "paths/Format.h"
#include "paths/PathTags.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace corvane::gui {

namespace {

// Column widths at the design width: Name, Folders, Files, Size.
constexpr int kColumnWidths[] = {341, 60, 60, 75};

// Row images: an entry of one folder only, and one with its sub-folders.
constexpr int kImageFolderOnly = 0;
// Indices into the image list SetUpColumns installs: 0 is the file icon, 1 the folder icon.
constexpr int kImageRecursive = 1;

// Pale red background painted across every column of a row whose source folder does not exist when
// the list is filled.
const QColor kMissingFolderColor(255, 192, 192);

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1StringView(name));
    // Enter is handled by the window: only five buttons take it, and none is a default.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    return label;
}

// A text that shows a value: selectable, shortened with an ellipsis at the window's edge
// instead of widening it.
QLabel* MakeValueText(const QString& heard, const char* name, QWidget* parent) {
    auto* text = new CElidedLabel(parent);
    text->setObjectName(QLatin1StringView(name));
    text->setAccessibleName(heard);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The Ignored horizontal policy lets the layout give the text less width than its content asks
    // for, so a long path shortens instead of widening the window.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}

bool IsFolderPath(FileSystem& files, const std::string& path) {
    // An empty path counts as missing without asking the file system.
    return !path.empty() && files.IsFolder(path);
}

} // namespace

// Null when the session has no sets; otherwise an out-of-range ActiveSet is pulled back into range
// and written under the session's lock, e.g. with 3 sets, -1 becomes 0 and 7 becomes 2.
CSet* ClampedActiveSet(CSession& session) {
    if (session.SetCount() == 0)
        return nullptr;
    // SetCount is at least 1 here, so last is never negative and clamp gets valid bounds.
    const auto last = static_cast<std::int32_t>(session.SetCount() - 1);
    if (session.ActiveSet < 0 || session.ActiveSet > last) {
        std::lock_guard lock(session.Lock);
        session.ActiveSet = std::clamp(session.ActiveSet, 0, last);
    }
    return &session.SetAt(session.ActiveSet);
}

CFolderListPanel::CFolderListPanel(CMainApp& app, CWindowContext& context, QWidget* parent)
    : QWidget(parent), App(app), Context(context) {
    Build();
}

void CFolderListPanel::Build() {
    // Folders: the list widens and grows, the buttons keep to the right.
    FoldersGroup = new QGroupBox(QString::fromUtf8(kFoldersCaption), this);
    FoldersGroup->setObjectName(QStringLiteral("foldersGroup"));
    Entries = new CSortListCtrl(FoldersGroup);
    Entries->setObjectName(QStringLiteral("folderList"));
    Entries->setAccessibleName(QStringLiteral("Folders To Backup"));
    // Stays disabled until Fill finds at least one entry.
    Entries->setEnabled(false);
    QPushButton* add = MakeButton(QStringLiteral("Add..."), "addButton", FoldersGroup);
    EditButton = MakeButton(QStringLiteral("Edit..."), "editButton", FoldersGroup);
    EditButton->setEnabled(false);
    RemoveButton = MakeButton(QStringLiteral("Remove..."), "removeButton", FoldersGroup);
    RemoveButton->setEnabled(false);
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(add);
    entryButtons->addWidget(EditButton);
    entryButtons->addWidget(RemoveButton);
    entryButtons->addStretch(1);
    auto* foldersRow = new QHBoxLayout(FoldersGroup);
    foldersRow->addWidget(Entries, 1);
    foldersRow->addLayout(entryButtons);

    // Summary line: keeps to the bottom and widens.
    auto* summaryLabel = MakeLabel(QStringLiteral("Summary:"), "summaryLabel", this);
    SummaryText = MakeValueText(QStringLiteral("Summary"), "summaryText", this);
    summaryLabel->setBuddy(SummaryText);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(summaryLabel);
    summaryRow->addWidget(SummaryText, 1);

    // Information: keeps to the bottom; the texts widen.
    auto* infoGroup = new QGroupBox(QStringLiteral("Information"), this);
    infoGroup->setObjectName(QStringLiteral("informationGroup"));
    auto* grid = new QGridLayout(infoGroup);
    struct CDetail {
        const char* Label;
        const char* LabelName;
        const char* TextName;
        // The slot in DetailTexts follows the order of the values array in ShowSelection, not the
        // order on screen.
        int ValueIndex; // in DetailTexts
    };
    // In the order the window shows them.
    const CDetail details[] = {
        {"Source Folder", "sourceLabel", "sourceText", 0},
        {"Backup Folder", "backupLabel", "backupText", 1},
        {"Include Files", "includeLabel", "includeText", 3},
        {"Exclude Files", "excludeFilesLabel", "excludeFilesText", 4},
        {"Exclude Folders", "excludeFoldersLabel", "excludeFoldersText", 2},
    };
    int row = 0;
    for (const CDetail& detail : details) {
        const QString name = QString::fromUtf8(detail.Label);
        QLabel* label = MakeLabel(name + QStringLiteral(":"), detail.LabelName, infoGroup);
        QLabel* text = MakeValueText(name, detail.TextName, infoGroup);
        // Stored by ValueIndex, so each text lands in the slot whose value ShowSelection writes,
        // whatever grid row it takes.
        DetailTexts[detail.ValueIndex] = text;
        grid->addWidget(label, row, 0);
        grid->addWidget(text, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FoldersGroup, 1);
    layout->addLayout(summaryRow);
    layout->addWidget(infoGroup);

    connect(Entries, &QTreeWidget::itemSelectionChanged, this, &CFolderListPanel::ShowSelection);
    connect(Entries, &QTreeWidget::itemDoubleClicked, this, &CFolderListPanel::EditRequested);
    Entries->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Entries, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // The position arrives in viewport coordinates and is mapped to the screen before it is
        // passed on.
        emit ContextMenuRequested(Entries->viewport()->mapToGlobal(position));
    });
    // The panel sees the list's key presses before the list does; eventFilter takes Delete from
    // them.
    Entries->installEventFilter(this);
}

void CFolderListPanel::SetUpColumns(double scaleX) {
    CSortListCtrl& list = *Entries;
    list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Folders"),
                          QStringLiteral("Files"), QStringLiteral("Size")});
    for (int column = 1; column < 4; ++column)
        list.headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    for (int column = 0; column < 4; ++column)
        list.setColumnWidth(column, static_cast<int>(kColumnWidths[column] * scaleX + 0.5));
    list.header()->setStretchLastSection(false);
    list.header()->setSectionsMovable(true);
    list.setRootIsDecorated(false);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.SetInfoTips(true);
    list.SetGridLines(Context.Settings.GridlinesList);
    // Columns 1 to 3 sort as numbers, using the values UpdateRow stores with SetNumber, so a row
    // showing '-' still sorts by its real count.
    list.SetupColumns({SortText, SortNumber, SortNumber, SortNumber});
    list.SetColumnAutoWidth(0, 100);
    list.SetImages({IconResource(IconId::File), IconResource(IconId::Folder)});
}

CSet* CFolderListPanel::ActiveSet() const {
    return ClampedActiveSet(App.Session);
}

CBackup* CFolderListPanel::RowEntry(int row) const {
    CSet* set = ActiveSet();
    // A row out of range, including -1 for no selection, or a session without a set gives null.
    if (!set || row < 0 || row >= Entries->RowCount())
        return nullptr;
    // The tag is the index Fill gave the row; an index past the set's current count gives null
    // instead of a reference to a missing entry.
    const auto index = static_cast<std::ptrdiff_t>(Entries->TagNumber(row));
    return index < set->BackupCount() ? &set->BackupAt(index) : nullptr;
}

int CFolderListPanel::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = Entries->selectedItems();
    return selected.isEmpty() ? -1 : Entries->indexOfTopLevelItem(selected.front());
}

int CFolderListPanel::SelectedEntry() const {
    const int row = SelectedRow();
    return RowEntry(row) ? static_cast<int>(Entries->TagNumber(row)) : -1;
}

void CFolderListPanel::Fill(const CSet& set) {
    FileSystem& files = App.Services.Files;
    CSortListCtrl& list = *Entries;
    // The selected entry stays selected across a refresh (a save, an edit).
    const CBackup* selected = RowEntry(SelectedRow());
    const bool keepSelection = selected != nullptr;
    const EntryId keep = selected ? selected->Id : EntryId{};
    // Redraw stays off while every row is rebuilt; the top row is remembered before the clear so
    // the view can scroll back to it afterwards.
    list.SetRedraw(false);
    list.RememberTopRow();
    list.DeleteAllRows();
    for (std::ptrdiff_t n = 0; n < set.BackupCount(); ++n) {
        const CBackup& entry = set.BackupAt(n);
        const std::string expanded = ExpandPathTags(entry.SourceFolder);
        const QString name = QString::fromStdString(expanded);
        const int row = list.AppendRow({name, QString(), QString(), QString()},
                                       entry.Recursive ? kImageRecursive : kImageFolderOnly);
        list.SetText(row, 0, name);
        list.Row(row)->setToolTip(0, name);
        // Tested on the expanded path, so tags in the stored folder are resolved first; flag and
        // colour are set only for a missing folder.
        const bool missing = !IsFolderPath(files, expanded);
        list.SetTagFlags(row, missing ? kMissingFolderFlag : 0);
        // This index is what RowEntry reads back, so it must match the entry's position in the
        // set.
        list.SetTagNumber(row, static_cast<std::uint32_t>(n));
        if (missing)
            for (int column = 0; column < list.columnCount(); ++column)
                list.Row(row)->setBackground(column, kMissingFolderColor);
        UpdateRow(row, false);
    }
    list.Sort(-1, list.SortAscending());
    list.SetRedraw(true);
    list.ScrollToRememberedRow();

    const auto count = set.BackupCount();
    FoldersGroup->setTitle(FoldersCaption(count));
    list.setEnabled(count > 0);
    // Cleared first, so only the remembered entry ends up selected if it is still in the set, and
    // nothing is selected if it was removed.
    list.clearSelection();
    if (keepSelection)
        for (int row = 0; row < list.RowCount(); ++row)
            if (const CBackup* entry = RowEntry(row); entry && entry->Id == keep)
                list.Row(row)->setSelected(true);
    ShowSelection();
    // Replaces any totals that UpdateRow wrote to the summary line while the rows were added with
    // the prompt, or clears it for an empty set.
    ShowSummaryPrompt();
}

QString CFolderListPanel::FoldersCaption(std::ptrdiff_t count) {
    const QString caption = QString::fromUtf8(kFoldersCaption);
    // Zero or less gives the bare caption; 1 gives '%1 (1 entry)' and 3 gives '%1 (3 entries)'
    // with the caption as %1.
    if (count <= 0)
        return caption;
    if (count == 1)
        return QCoreApplication::translate("Corvane", "%1 (1 entry)").arg(caption);
    return QCoreApplication::translate("Corvane", "%1 (%2 entries)").arg(caption).arg(count);
}

void CFolderListPanel::ShowSummaryPrompt() {
    // An empty list has nothing to rescan: no invitation to it.
    const CSet* set = ActiveSet();
    if (!set || set->BackupCount() == 0) {
        SummaryText->clear();
        return;
    }
    SummaryText->setText(QString::fromUtf8(kSummaryPrompt));
}

void CFolderListPanel::UpdateRow(int row, bool stopScan) {
    const CBackup* entry = RowEntry(row);
    if (!entry)
        return;
    CSummaryScans& scans = App.Scans;
    // The stop is requested before StopRequested is read, so a row being stopped already hides its
    // numbers in this same call.
    if (stopScan)
        scans.RequestStop(entry->Id);
    // The numbers of a stopped scan are not shown; they still sort the row.
    const bool hidden = scans.StopRequested(entry->Id);
    const CScanNumbers numbers = scans.Numbers(entry->Id);
    // '-' stands for a stopped scan or a zero count; for example 0 folders and 12 files show '-'
    // and '12'. The size is formatted even when zero, unless the scan was stopped.
    std::string folders = "-", files = "-", size = "-";
    if (!hidden) {
        if (numbers.Folders)
            folders = std::to_string(numbers.Folders);
        if (numbers.Files)
            files = std::to_string(numbers.Files);
        size = FormatSize(numbers.Total);
    }
    QTreeWidgetItem* item = Entries->Row(row);
    item->setText(1, QString::fromStdString(folders));
    item->setText(2, QString::fromStdString(files));
    item->setText(3, QString::fromStdString(size));
    // The sort numbers are stored even for a hidden row, so sorting still uses the real values.
    Entries->SetNumber(row, 1, numbers.Folders);
    Entries->SetNumber(row, 2, numbers.Files);
    Entries->SetNumber(row, 3, static_cast<std::int64_t>(numbers.Total));
    // A stopped row leaves the summary line as it stands.
    if (hidden)
        return;
    UpdateSummaryLine();
}

void CFolderListPanel::UpdateSummaryLine() {
    const CSet* set = ActiveSet();
    if (!set)
        return;
    // Totals over every entry in the set, with signed counts and unsigned byte sums; ClusterBytes
    // goes to SummaryLineText together with them.
    std::int64_t files = 0, folders = 0;
    std::uint64_t total = 0, onDisk = 0;
    for (const CBackup& entry : set->Backups) {
        const CScanNumbers numbers = App.Scans.Numbers(entry.Id);
        files += numbers.Files;
        folders += numbers.Folders;
        total += numbers.Total;
        onDisk += numbers.OnDisk;
    }
    SummaryText->setText(QString::fromStdString(
        SummaryLineText(files, folders, total, onDisk, Context.Settings.ClusterBytes())));
}

void CFolderListPanel::ShowScanProgress() {
    for (int row = 0; row < Entries->RowCount(); ++row) {
        const CBackup* entry = RowEntry(row);
        if (!entry)
            continue;
        // Rows still scanning are updated on each call; a row whose scan has ended gets an update
        // when TakeComplete reports it.
        if (App.Scans.Scanning(entry->Id) || App.Scans.TakeComplete(entry->Id))
            UpdateRow(row, false);
    }
}

bool CFolderListPanel::AnyScanning() const {
    const CSet* set = ActiveSet();
    if (!set)
        return false;
    for (const CBackup& entry : set->Backups)
        if (App.Scans.Scanning(entry.Id))
            return true;
    return false;
}

void CFolderListPanel::MarkScansStopped() {
    for (int row = 0; row < Entries->RowCount(); ++row)
        UpdateRow(row, true);
}

void CFolderListPanel::StopAllScans() {
    // All rows are asked to stop first, so the scans wind down together before the waits below run
    // one after another.
    MarkScansStopped();
    CSet* set = ActiveSet();
    if (!set)
        return;
    // Every entry has been asked to stop; a scan sees that between two items, so each join is
    // short.
    for (const CBackup& entry : set->Backups)
        App.Scans.StopAndWait(entry.Id);
}

void CFolderListPanel::ShowSelection() {
    const int index = SelectedEntry();
    // Edit and Remove stay enabled only while the selected row maps to an existing entry.
    EditButton->setEnabled(index >= 0);
    RemoveButton->setEnabled(index >= 0);
    if (index < 0) {
        for (QLabel* text : DetailTexts)
            text->clear();
        return;
    }
    // ActiveSet is not null here, because SelectedEntry gives an index only through RowEntry,
    // which needs a set.
    const CBackup& entry = ActiveSet()->BackupAt(index);
    // Same order as ValueIndex in Build: source, backup, exclude folders, include files, exclude
    // files.
    const std::string* values[] = {&entry.SourceFolder, &entry.DestinationFolder,
                                   &entry.ExcludeFolders, &entry.IncludeFiles, &entry.ExcludeFiles};
    for (int i = 0; i < 5; ++i)
        DetailTexts[i]->setText(QString::fromStdString(*values[i]));
}

bool CFolderListPanel::eventFilter(QObject* watched, QEvent* event) {
    // Delete on the list is consumed and turned into RemoveRequested; every other event goes on to
    // the default handling.
    if (watched == Entries && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        emit RemoveRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane::gui
