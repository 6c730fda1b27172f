/*
 * Builds the browse dialog and drives two background jobs from it: Lister lists one folder at a
 * time from the Pending queue, and Finder searches by name. Each result is posted back to the
 * dialog and dropped if Generation has changed since its job started, because ShowTree and
 * StartSearch clear the tree and bump the counter. Expanding a row queues its folder once, and
 * found rows are flat and carry full paths. The selected rows give the paths for a restore to the
 * source folder or to a chosen folder, and a single selected file opens its versions.
 */
#include "gui/browse/BrowseBackupDlg.h"

#include "engine/PassSteps.h"
#include "engine/Versions.h"
#include "gui/base/FormHelpers.h"
#include "gui/browse/ChosenRestoreUi.h"
#include "gui/summary/FolderViewRows.h"
#include "paths/Format.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::gui {
namespace {

// Extra data kept on the name column of each row: its path below the backup folder, whether it is
// a folder, and whether its contents have been asked for.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kListedRole = Qt::UserRole + 2;
constexpr int kSearchDelayMs = 250;

std::string WithoutTrailingSlashes(std::string folder) {
    // Strips every trailing slash but keeps a lone root; for example, "/b/x//" becomes "/b/x" and
    // "/" stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

CBrowseBackupDlg::CBrowseBackupDlg(CWindowContext& context, FileSystem& files, const CBackup& entry,
                                   QWidget* parent, FolderChooser chooser)
    : CMyDialog(context, parent), Files(files), Entry(entry),
      Root(WithoutTrailingSlashes(BackupRoot(entry))), Chooser(std::move(chooser)),
      Question(AskOverwriteWithBox(this)) {
    setWindowTitle(tr("Browse Backup"));

    auto* folderLabel = new QLabel(QString::fromStdString(Root), this);
    folderLabel->setObjectName(QStringLiteral("folderText"));
    folderLabel->setAccessibleName(tr("Backup folder"));
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderLabel->setWordWrap(true);

    Search = MakeLineEdit(this, QStringLiteral("searchEdit"), {}, tr("Search by name"));
    Search->setPlaceholderText(tr("Names containing..."));
    Search->setClearButtonEnabled(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(MakeLabel(this, tr("&Search:"), Search));
    searchRow->addWidget(Search, 1);

    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("backupTree"));
    Tree->setAccessibleName(tr("Files and folders of the backup"));
    Tree->setHeaderLabels({tr("Name"), tr("Size"), tr("Date Modified"), tr("Versions")});
    Tree->headerItem()->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    Tree->headerItem()->setTextAlignment(kVersionsColumn, Qt::AlignRight | Qt::AlignVCenter);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tree->setUniformRowHeights(true);
    Tree->header()->setStretchLastSection(false);
    Tree->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);

    RestoreButton = MakeButton(this, tr("&Restore"), QStringLiteral("restoreButton"));
    RestoreButton->setAccessibleName(tr("Restore to the source folder"));
    RestoreToButton = MakeButton(this, tr("Restore &To..."), QStringLiteral("restoreToButton"));
    VersionsButton = MakeButton(this, tr("&Versions..."), QStringLiteral("versionsButton"));
    VersionsButton->setAccessibleName(tr("Earlier versions of the selected file"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RestoreButton);
    buttons->addWidget(RestoreToButton);
    buttons->addWidget(VersionsButton);
    buttons->addStretch(1);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("statusText"));
    Status->setAccessibleName(tr("Result"));
    Status->setWordWrap(true);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderLabel);
    layout->addLayout(searchRow);
    layout->addWidget(Tree, 1);
    layout->addLayout(buttons);
    layout->addWidget(Status);
    layout->addWidget(OkCancelRow(this, RowButtons::CancelOnly, {}, tr("Close")));
    SetResizable(true);
    // The start size scales with the dialog font, by the dialog-unit rule of the window services.
    resize(DialogUnits(360, 240));

    SearchDelay = new QTimer(this);
    SearchDelay->setSingleShot(true);
    SearchDelay->setInterval(kSearchDelayMs);
    // Each text change restarts the single-shot timer, so StartSearch runs once, 250 ms after the
    // last keystroke.
    connect(Search, &QLineEdit::textChanged, SearchDelay, qOverload<>(&QTimer::start));
    connect(SearchDelay, &QTimer::timeout, this, &CBrowseBackupDlg::StartSearch);
    connect(Tree, &QTreeWidget::itemExpanded, this, &CBrowseBackupDlg::LoadFolder);
    connect(Tree, &QTreeWidget::itemSelectionChanged, this, &CBrowseBackupDlg::UpdateButtons);
    connect(RestoreButton, &QPushButton::clicked, this, &CBrowseBackupDlg::RestoreToSource);
    connect(RestoreToButton, &QPushButton::clicked, this, &CBrowseBackupDlg::RestoreToFolder);
    connect(VersionsButton, &QPushButton::clicked, this, &CBrowseBackupDlg::OpenVersions);
    ShowTree();
}

CBrowseBackupDlg::~CBrowseBackupDlg() = default;

bool CBrowseBackupDlg::Busy() const {
    // Typed text whose delay has not yet run out also counts, because a search is about to replace
    // the tree.
    return Loading || !Pending.empty() || Searching || SearchDelay->isActive();
}

std::string CBrowseBackupDlg::PathOf(const QTreeWidgetItem* item) {
    // A null item gives the empty path, the same path that the backup folder itself lists under.
    return item ? item->data(kNameColumn, kPathRole).toString().toStdString() : std::string();
}

void CBrowseBackupDlg::ShowTree() {
    // The counter is bumped before anything is cleared, so results already posted by the stopped
    // jobs find a changed generation and are ignored.
    ++Generation;
    Finder.Stop();
    Lister.Stop();
    Searching = false;
    Loading = nullptr;
    Pending.clear();
    Tree->clear();
    Tree->setRootIsDecorated(true);
    // The backup folder itself stands for the tree's top level.
    Pending.push_back(Tree->invisibleRootItem());
    StartNextLoad();
    UpdateButtons();
}

void CBrowseBackupDlg::LoadFolder(QTreeWidgetItem* item) {
    // kListedRole makes expansion list a folder only once; collapsing and reopening it reuses the
    // rows, and found rows have the flag set so they are never listed.
    if (!item || item->data(kNameColumn, kListedRole).toBool())
        return;
    item->setData(kNameColumn, kListedRole, true);
    Pending.push_back(item);
    StartNextLoad();
}

void CBrowseBackupDlg::StartNextLoad() {
    // Only one listing runs at a time; the next one starts from the posted result of the current
    // one.
    if (Loading || Pending.empty())
        return;
    Loading = Pending.front();
    Pending.pop_front();
    const std::string relative =
        Loading == Tree->invisibleRootItem() ? std::string() : PathOf(Loading);
    // The worker gets copies of the root, the relative path and the generation, plus a pointer to
    // Files, rather than dialog members that the GUI side changes.
    FileSystem* files = &Files;
    const std::string root = Root;
    const int generation = Generation;
    Lister.Start([files, root, relative, generation, this](std::stop_token,
                                                           const CBackgroundWork::CPost& post) {
        auto items = std::make_shared<std::vector<CBackupItem>>();
        // A result that converts to true counts as failure; whatever items were listed are still
        // shown.
        const bool failed = static_cast<bool>(ListBackupFolder(*files, root, relative, *items));
        post([this, items, failed, generation] {
            if (generation != Generation)
                return;
            // With the generation unchanged, Loading is still the folder this job listed.
            QTreeWidgetItem* folder = Loading;
            Loading = nullptr;
            FillFolder(folder, *items, failed);
            StartNextLoad();
        });
    });
}

QTreeWidgetItem* CBrowseBackupDlg::MakeRow(const CBackupItem& item, const QString& name) {
    auto* row = new QTreeWidgetItem;
    row->setText(kNameColumn, name);
    row->setData(kNameColumn, kPathRole, QString::fromStdString(item.Path));
    row->setData(kNameColumn, kFolderRole, item.Folder);
    // The stored file time is converted to Unix seconds before it is formatted.
    row->setText(kDateColumn,
                 QString::fromStdString(FormatDateTime(UnixSecondsFromFileTime(item.Written))));
    if (item.Folder) {
        // Listed when opened; until then the arrow says there may be more.
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        row->setIcon(kNameColumn, style()->standardIcon(QStyle::SP_DirIcon));
    } else {
        // Only files get a size and a version count; folder rows leave these columns empty.
        row->setText(kSizeColumn, GroupDigits(item.Size));
        row->setText(kVersionsColumn, QString::number(item.Versions));
        row->setIcon(kNameColumn, style()->standardIcon(item.Link ? QStyle::SP_FileLinkIcon
                                                                  : QStyle::SP_FileIcon));
    }
    row->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(kVersionsColumn, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

void CBrowseBackupDlg::FillFolder(QTreeWidgetItem* parent, const std::vector<CBackupItem>& items,
                                  bool failed) {
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(items.size()));
    for (const CBackupItem& item : items)
        rows.append(MakeRow(item, QString::fromStdString(item.Name)));
    parent->addChildren(rows);
    if (parent != Tree->invisibleRootItem()) {
        // Once a subfolder is listed, its arrow stays only if it has children, so an empty folder
        // loses its arrow.
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    } else if (failed) {
        Status->setText(tr("The backup folder cannot be read. Has this entry been backed up?"));
    } else if (items.empty()) {
        Status->setText(tr("The backup folder is empty."));
    }
    FitColumns();
}

void CBrowseBackupDlg::FitColumns() {
    // Only the size, date and versions columns fit their contents; the name column stretches, as
    // set in the constructor.
    for (int column = kSizeColumn; column <= kVersionsColumn; ++column)
        Tree->resizeColumnToContents(column);
}

void CBrowseBackupDlg::StartSearch() {
    const QString text = Search->text().trimmed();
    // An empty or blank search rebuilds the whole tree from the top, so folders expanded before
    // are shown closed.
    if (text.isEmpty()) {
        ShowTree();
        return;
    }
    // The bump drops batches still arriving from an earlier search or listing.
    ++Generation;
    Lister.Stop();
    Loading = nullptr;
    Pending.clear();
    Tree->clear();
    // Found rows have no children, so the tree shows no root arrows.
    Tree->setRootIsDecorated(false);
    Status->setText(tr("Searching..."));
    Searching = true;
    UpdateButtons();
    FileSystem* files = &Files;
    const std::string root = Root;
    const std::string needle = text.toStdString();
    const int generation = Generation;
    Finder.Start([files, root, needle, generation, this](std::stop_token stop,
                                                         const CBackgroundWork::CPost& post) {
        // The count is written only by the worker and read by the final post, which is made after
        // SearchBackup returns, so it covers every batch.
        auto found = std::make_shared<std::size_t>(0);
        SearchBackup(
            *files, root, needle, [&stop] { return !stop.stop_requested(); },
            [&](std::vector<CBackupItem>&& items) {
                *found += items.size();
                // The batch is moved into a shared pointer so the posted callback can carry it
                // without copying the items.
                auto batch = std::make_shared<std::vector<CBackupItem>>(std::move(items));
                post([this, batch, generation] {
                    if (generation == Generation)
                        AddFound(*batch);
                });
            });
        post([this, found, generation] {
            if (generation != Generation)
                return;
            Searching = false;
            // For example, three matches show "3 found.".
            Status->setText(*found == 0 ? tr("No names contain this text.")
                                        : tr("%1 found.").arg(*found));
        });
    });
}

void CBrowseBackupDlg::AddFound(const std::vector<CBackupItem>& items) {
    QList<QTreeWidgetItem*> rows;
    for (const CBackupItem& item : items) {
        // The name column shows the full path below the backup folder, since the rows have no
        // parent folder to show it.
        QTreeWidgetItem* row = MakeRow(item, QString::fromStdString(item.Path));
        // Found items are listed flat: a folder is restored whole, not opened here.
        row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        row->setData(kNameColumn, kListedRole, true);
        rows.append(row);
    }
    Tree->addTopLevelItems(rows);
    FitColumns();
}

std::vector<std::string> CBrowseBackupDlg::SelectedPaths() const {
    std::vector<std::string> paths;
    for (const QTreeWidgetItem* item : Tree->selectedItems())
        paths.push_back(PathOf(item));
    return paths;
}

const QTreeWidgetItem* CBrowseBackupDlg::SelectedFile() const {
    const QList<QTreeWidgetItem*> items = Tree->selectedItems();
    // Exactly one selected row, and not a folder; two selected files give null as well.
    if (items.size() != 1 || items.front()->data(kNameColumn, kFolderRole).toBool())
        return nullptr;
    return items.front();
}

void CBrowseBackupDlg::UpdateButtons() {
    // Any selection, files or folders, can be restored; only a single file has versions.
    const bool selected = !Tree->selectedItems().isEmpty();
    RestoreButton->setEnabled(selected);
    RestoreToButton->setEnabled(selected);
    VersionsButton->setEnabled(SelectedFile() != nullptr);
}

void CBrowseBackupDlg::Restore(const std::string& targetFolder) {
    const std::vector<std::string> paths = SelectedPaths();
    if (paths.empty())
        return;
    // The request is built for the source folder, and its target is replaced only when a folder
    // was chosen.
    CChosenRestore request = corvane::RestoreToSource(Context().Settings, Entry, paths);
    if (!targetFolder.empty())
        request.TargetFolder = WithoutTrailingSlashes(targetFolder);
    // The restore runs on the GUI thread, asking through Question before a newer file is replaced,
    // and its outcome goes to the status line.
    const CRestoreResult result = RunChosenRestore(Context().Settings, Files, request, Question);
    Status->setText(RestoreResultText(result));
}

void CBrowseBackupDlg::RestoreToSource() {
    Restore({});
}

void CBrowseBackupDlg::RestoreToFolder() {
    // Without a chooser nothing happens, and an empty folder from the chooser means the user
    // cancelled.
    if (SelectedPaths().empty() || !Chooser)
        return;
    const QString folder = Chooser(this);
    if (!folder.isEmpty())
        Restore(folder.toStdString());
}

void CBrowseBackupDlg::OpenVersions() {
    const QTreeWidgetItem* file = SelectedFile();
    if (!file)
        return;
    auto* dialog =
        new CVersionsDlg(Context(), Files, CVersionPlace{Root, PathOf(file)}, this, Chooser);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

} // namespace corvane::gui
