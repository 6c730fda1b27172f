/*
 * Lists file and folder records with sortable Name, Size and Date Modified columns. On the first
 * show, showEvent sizes the columns, restores the saved placement and starts a CListFill. Rows are
 * built from the shared const Records and appended in batches. FinishFill then sorts them and fits
 * the columns. done stops the fill and saves the placement. Double-click opens an item through
 * Opener. SetVersionLookup and SetRestoreHandler show the Versions and Restore buttons, and
 * UpdateVersionsButton keeps both enabled to match the selection.
 */
#include "gui/summary/ViewFoldersDlg.h"

#include "gui/Resources.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/SortListCtrl.h"
#include "gui/base/Strings.h"
#include "gui/main/WindowMessage.h"
#include "gui/versions/VersionsDlg.h"
#include "paths/Format.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

constexpr int kDesignWidth = 626;
constexpr std::uint8_t kFolderRowFlag = 0x01; // folders have no versions of their own
constexpr int kDesignHeight = 401;
constexpr int kNameWidth = 334;
constexpr int kSizeWidth = 80;
constexpr int kDateWidth = 150;

// The registry key where the window placement is saved and restored, built from the maker and
// product names.
std::string PlacementKey() {
    return FormatText("Software\\%s\\%s\\Settings\\View Folders", kMakerName, kProductName);
}

} // namespace

CViewFoldersDlg::CViewFoldersDlg(CWindowContext& context, const QString& caption,
                                 CFileInfoList records, QWidget* parent, FileOpener opener)
    : CMyDialog(context, parent),
      Records(std::make_shared<const CFileInfoList>(std::move(records))),
      Opener(std::move(opener)) {
    setWindowTitle(caption.isEmpty() ? tr("View Folders") : caption);

    QGroupBox* group = MakeGroup(this, {}, QStringLiteral("foldersGroup"));
    List = new CSortListCtrl(group);
    List->setObjectName(QStringLiteral("foldersList"));
    List->setAccessibleName(windowTitle());
    List->setHeaderLabels({tr("Name"), tr("Size"), tr("Date Modified")});
    List->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->header()->setSectionsMovable(true);
    List->SetGridLines(Context().Settings.GridlinesList);
    List->SetInfoTips(true);
    // Long paths keep their start and their file name.
    List->setTextElideMode(Qt::ElideMiddle);
    List->header()->setStretchLastSection(false);
    List->SetImages({IconResource(IconId::File), IconResource(IconId::Folder)});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(List);

    // The double-clicked item's first column holds the record's full path, which OpenItem hands to
    // the opener.
    connect(List, &QTreeWidget::itemDoubleClicked, this, &CViewFoldersDlg::OpenItem);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    VersionsButton = MakeButton(this, tr("&Versions..."), QStringLiteral("versionsButton"));
    VersionsButton->setAccessibleName(tr("Earlier versions of the selected file"));
    VersionsButton->hide();
    connect(VersionsButton, &QPushButton::clicked, this, &CViewFoldersDlg::OpenVersions);
    connect(List, &QTreeWidget::itemSelectionChanged, this, &CViewFoldersDlg::UpdateVersionsButton);
    RestoreButton = MakeButton(this, tr("&Restore to Source"), QStringLiteral("restoreButton"));
    RestoreButton->setAccessibleName(tr("Restore the selected items from the backup"));
    RestoreButton->hide();
    connect(RestoreButton, &QPushButton::clicked, this, &CViewFoldersDlg::RestoreSelected);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(VersionsButton);
    buttons->addWidget(RestoreButton);
    buttons->addStretch(1);
    buttons->addWidget(OkCancelRow(this, RowButtons::OkOnly));
    layout->addLayout(buttons);
    SetResizable(true);

    resize(kDesignWidth, kDesignHeight);
}

CViewFoldersDlg::~CViewFoldersDlg() = default;

void CViewFoldersDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    // Sizing waits for the first show because SetupList needs the layout to have given the list
    // its size. The Started flag keeps a later show from refilling the list.
    if (Started || event->spontaneous())
        return;
    Started = true;
    SetupList();
    RestoreWindowPlacement(true, true, PlacementKey());
    StartFill();
}

// Once the layout has given the list its size: the columns grow from there.
void CViewFoldersDlg::SetupList() {
    SetDesignSize(kDesignWidth, kDesignHeight);
    const double scale = ScaleX();
    // The size column holds at least a ten-digit grouped size; the name gives up the room.
    const int sizeText = List->fontMetrics().horizontalAdvance(QStringLiteral("0 000 000 000 0"));
    // At a scale of 1.0 with a grouped-size text 100 pixels wide, the size column gets 100 and the
    // name gets 414 - 100 = 314. The name never drops below the size column's width.
    const int sizeWidth = std::max(static_cast<int>(kSizeWidth * scale), sizeText);
    const int nameWidth = static_cast<int>((kNameWidth + kSizeWidth) * scale) - sizeWidth;
    List->setColumnWidth(0, std::max(nameWidth, sizeWidth));
    List->setColumnWidth(1, sizeWidth);
    List->setColumnWidth(2, static_cast<int>(kDateWidth * scale));
    // The name column sorts as text; size and date sort by the numbers set in AppendRows.
    List->SetupColumns({SortText, SortNumber, SortNumber});
    List->SetColumnAutoWidth(0, 100);
}

void CViewFoldersDlg::StartFill() {
    // Redraw stays off until FinishFill, so batches arriving from the fill thread do not repaint
    // the list row by row.
    List->SetRedraw(false);
    Fill.Start<CFolderViewRow>(
        Records->size(),
        [records = Records](std::size_t i) { return MakeFolderViewRow(records->at(i)); },
        [this](const std::vector<CFolderViewRow>& rows) { AppendRows(rows); },
        [this] { FinishFill(); });
}

void CViewFoldersDlg::AppendRows(const std::vector<CFolderViewRow>& rows) {
    for (const CFolderViewRow& row : rows) {
        // The displayed size text is grouped, such as "1 234". Sorting uses the plain numbers
        // stored beside it, and folder rows are tagged so they get no versions.
        const int index = List->AppendRow({row.Name, row.SizeText, row.DateText}, row.Image);
        List->SetText(index, 0, row.Name);
        List->SetNumber(index, 1, row.SizeNumber);
        List->SetNumber(index, 2, row.DateNumber);
        if (row.Image == kFolderImage)
            List->SetTagFlags(index, kFolderRowFlag);
    }
}

void CViewFoldersDlg::FinishFill() {
    // Sorts by name once, after every row is in, rather than after each batch.
    List->Sort(0, 1);
    FitColumns();
    List->SetRedraw(true);
}

// Whole paths where the list has the room: the date takes what its text needs, and the name
// what its paths need up to the rest of the list's width; longer paths are elided in the
// middle. Later resizes grow and shrink the name from these widths.
void CViewFoldersDlg::FitColumns() {
    List->resizeColumnToContents(2);
    // With a 600-pixel viewport, a 100-pixel size column and a 150-pixel date column, the room is
    // 350. A wanted width of 500 then gives 350, unless column 0 is already wider.
    const int room = List->viewport()->width() - List->columnWidth(1) - List->columnWidth(2);
    const QAbstractItemView* view = List; // where the width its rows need is public
    const int wanted = std::max(view->sizeHintForColumn(0), List->header()->sectionSizeHint(0));
    List->setColumnWidth(0, std::max(std::min(wanted, room), List->columnWidth(0)));
    List->SetupColumns({SortText, SortNumber, SortNumber});
    List->SetColumnAutoWidth(0, 100);
}

void CViewFoldersDlg::done(int result) {
    // The fill stops before the window closes, so no batch is appended afterwards. done runs for
    // OK and Cancel alike, so the placement is saved either way.
    Fill.Stop();
    SaveWindowPlacement(true, true, PlacementKey());
    CMyDialog::done(result);
}

void CViewFoldersDlg::OpenItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    const QString path = item->text(0);
    // An empty opener and a failed open both end in the warning below.
    if (Opener && Opener(path))
        return;
    OpenMessage(this, tr("Failed to open '%1'.").arg(path), QMessageBox::Warning, QMessageBox::Ok);
}

void CViewFoldersDlg::SetVersionLookup(FileSystem& files, VersionLookup lookup) {
    Files = &files;
    Lookup = std::move(lookup);
    VersionsButton->setVisible(static_cast<bool>(Lookup));
    UpdateVersionsButton();
}

std::optional<CVersionPlace> CViewFoldersDlg::SelectedPlace() const {
    const QList<QTreeWidgetItem*> items = List->selectedItems();
    if (!Lookup || items.isEmpty())
        return std::nullopt;
    // Only the first selected row is looked up, since versions make sense for one file at a time.
    const int row = List->indexOfTopLevelItem(items.front());
    if (List->TagFlags(row) & kFolderRowFlag)
        return std::nullopt;
    return Lookup(List->CellText(row, 0).toStdString());
}

void CViewFoldersDlg::UpdateVersionsButton() {
    VersionsButton->setEnabled(SelectedPlace().has_value());
    RestoreButton->setEnabled(!List->selectedItems().isEmpty());
}

void CViewFoldersDlg::SetRestoreHandler(RestoreHandler handler) {
    Restorer = std::move(handler);
    RestoreButton->setVisible(static_cast<bool>(Restorer));
    // A restore handler allows several rows to be selected; without one, the list keeps single
    // selection.
    List->setSelectionMode(Restorer ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
    UpdateVersionsButton();
}

void CViewFoldersDlg::RestoreSelected() {
    std::vector<std::string> paths;
    // Collects the full path of every selected row, folders included, for the handler.
    for (QTreeWidgetItem* item : List->selectedItems())
        paths.push_back(List->CellText(List->indexOfTopLevelItem(item), 0).toStdString());
    if (Restorer && !paths.empty())
        Restorer(paths);
}

void CViewFoldersDlg::OpenVersions() {
    const std::optional<CVersionPlace> place = SelectedPlace();
    // Needs both a non-folder selection with a lookup and the FileSystem set by SetVersionLookup.
    if (!place || !Files)
        return;
    auto* dialog = new CVersionsDlg(Context(), *Files, *place, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

} // namespace corvane::gui
