/*
 * Builds the preview window from a CPreview and fills its list away from the window thread. The
 * constructor flattens every entry's items into entry and item index pairs and lays out the notes,
 * the Show filter, the list, the totals and the buttons. The list is filled only on the first show
 * that the window itself caused: CListFill turns each index pair into a CRow from the shared
 * preview, hands the rows in batches to AppendRows, and then calls FinishFill to sort, redraw and
 * apply the filter. ShowOnly hides rows by the change kind kept in each row's tag number, and done
 * stops the fill and saves the window placement.
 */
#include "gui/preview/PreviewDlg.h"

#include "gui/Resources.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/SortListCtrl.h"
#include "gui/base/Strings.h"
#include "gui/summary/FolderViewRows.h"
#include "paths/Format.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// The design size is used twice: by the constructor's first resize and by SetDesignSize in
// SetupList.
constexpr int kDesignWidth = 760;
constexpr int kDesignHeight = 440;
// Column indexes follow the order of the header labels and of the texts that AppendRows passes to
// AppendRow.
constexpr int kChangeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kSizeColumn = 2;
constexpr int kDateColumn = 3;

// Both RestoreWindowPlacement in showEvent and SaveWindowPlacement in done use this key, so a
// placement saved on close is the one read on the next show.
std::string PlacementKey() {
    return FormatText("Software\\%s\\%s\\Settings\\Preview", kMakerName, kProductName);
}

// A value outside the three named kinds, such as a tag number that was never set from a
// PreviewChange, falls through to an empty text.
QString ChangeText(PreviewChange change) {
    switch (change) {
    case PreviewChange::Add:
        return CPreviewDlg::tr("Add");
    case PreviewChange::Update:
        return CPreviewDlg::tr("Update");
    case PreviewChange::Delete:
        return CPreviewDlg::tr("Delete");
    }
    return {};
}

// Zero gets its own translatable text instead of the result FormatSize gives for zero.
QString SizeText(std::uint64_t bytes) {
    return bytes == 0 ? CPreviewDlg::tr("0 bytes") : QString::fromStdString(FormatSize(bytes));
}

// Builds a minimal file record so that the shared folder-view formatting supplies the name, size
// and date texts, their sort numbers and the file or folder image; only the path, the folder
// attribute, the size and the write time are set.
CFolderViewRow ViewRow(const CPreviewItem& item) {
    CFileInfo record;
    record.Path = item.Path;
    record.Attributes = item.Folder ? FileAttributeDirectory : FileAttributeNormal;
    record.Size = item.Size;
    record.Written = item.Written;
    return MakeFolderViewRow(record);
}

} // namespace

// One list row as built on the fill thread: the change kind next to the formatted view row.
struct CPreviewDlg::CRow {
    PreviewChange Change = PreviewChange::Add;
    CFolderViewRow View;
};

CPreviewDlg::CPreviewDlg(CWindowContext& context, CPreview preview, QWidget* parent)
    : CMyDialog(context, parent), Data(std::make_shared<const CPreview>(std::move(preview))) {
    setWindowTitle(tr("Preview of %1 '%2'")
                       .arg(Data->Action == ActionKind::Restore ? tr("Restore") : tr("Backup"),
                            QString::fromStdString(Data->SetName)));

    // Example: two entries with 2 and 1 items give (0,0), (0,1), (1,0), so fill index 2 reads item
    // 0 of entry 1. The vector is complete before it is frozen behind a const pointer.
    auto items = std::make_shared<std::vector<std::pair<std::size_t, std::size_t>>>();
    for (std::size_t e = 0; e < Data->Entries.size(); ++e)
        for (std::size_t i = 0; i < Data->Entries[e].Items.size(); ++i)
            items->emplace_back(e, i);
    Items = std::move(items);

    Notes = MakeLabel(this, NotesText(), nullptr, QStringLiteral("previewNotes"));
    Notes->setAccessibleName(tr("Notes"));
    Notes->setAccessibleDescription(Notes->text());
    Notes->setWordWrap(true);
    Notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden when no entry would be left out or asked about, so the empty label takes no room.
    Notes->setVisible(!Notes->text().isEmpty());

    Filter = new QComboBox(this);
    Filter->setObjectName(QStringLiteral("previewFilter"));
    Filter->addItems({tr("All changes"), tr("Added"), tr("Updated"), tr("Deleted")});
    Filter->setAccessibleName(tr("Show"));
    QLabel* filterLabel = MakeLabel(this, tr("&Show:"), Filter, QStringLiteral("previewShowLabel"));
    // The index is cast straight to Shown: the four items are added in the same order as the
    // enumerators All, Added, Updated, Deleted.
    connect(Filter, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowOnly(static_cast<Shown>(index)); });

    List = new CSortListCtrl(this);
    List->setObjectName(QStringLiteral("previewList"));
    List->setAccessibleName(tr("Changes"));
    List->setHeaderLabels({tr("Change"), tr("Name"), tr("Size"), tr("Date Modified")});
    List->headerItem()->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setRootIsDecorated(false);
    // Grid lines follow the program's list setting.
    List->SetGridLines(Context().Settings.GridlinesList);
    List->SetInfoTips(true);
    List->setTextElideMode(Qt::ElideMiddle);
    List->header()->setStretchLastSection(false);
    List->SetImages({IconResource(IconId::File), IconResource(IconId::Folder)});
    List->SetEmptyText(tr("Nothing would change."));

    Totals = MakeLabel(this, TotalsText(), nullptr, QStringLiteral("previewTotals"));
    Totals->setAccessibleName(tr("Totals"));
    Totals->setAccessibleDescription(Totals->text());
    Totals->setWordWrap(true);

    // OkCancelRow names its buttons "ok" and "cancel"; they are found by those names and then
    // renamed.
    QDialogButtonBox* buttons =
        OkCancelRow(this, RowButtons::OkCancel, tr("&Execute"), Text(TextId::CloseButton));
    auto* execute = buttons->findChild<QPushButton*>(QStringLiteral("ok"));
    auto* close = buttons->findChild<QPushButton*>(QStringLiteral("cancel"));
    execute->setObjectName(QStringLiteral("executeButton"));
    execute->setAccessibleName(tr("Execute the previewed action"));
    close->setObjectName(QStringLiteral("closeButton"));
    // Running is a decision made on purpose: Enter only closes.
    execute->setDefault(false);
    close->setDefault(true);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(Filter);
    filterRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notes);
    layout->addLayout(filterRow);
    layout->addWidget(List, 1);
    layout->addWidget(Totals);
    layout->addWidget(buttons);
    SetResizable(true);
    resize(kDesignWidth, kDesignHeight);
}

CPreviewDlg::~CPreviewDlg() = default;

// An entry can add two lines, one for its refusal and one for the question the run would ask.
// Example: folder A with a refusal and WouldAsk set gives "A would be left out: ..." followed by
// "A: the run would ask before removing ...".
QString CPreviewDlg::NotesText() const {
    QStringList lines;
    for (const CPreviewEntry& entry : Data->Entries) {
        const QString source = QString::fromStdString(entry.SourceFolder);
        if (!entry.Refusal.empty())
            lines << tr("%1 would be left out: %2")
                         .arg(source, QString::fromStdString(entry.Refusal));
        if (entry.WouldAsk)
            lines << tr("%1: the run would ask before removing %2 of the %3 items in %4")
                         .arg(source)
                         .arg(entry.DeleteItems)
                         .arg(entry.Held)
                         .arg(QString::fromStdString(entry.BackupFolder));
    }
    return lines.join(QLatin1Char('\n'));
}

QString CPreviewDlg::TotalsText() const {
    QString text = tr("Would add %1 (%2), update %3 (%4), delete %5 (%6).")
                       .arg(Data->Added.Count)
                       .arg(SizeText(Data->Added.Bytes))
                       .arg(Data->Updated.Count)
                       .arg(SizeText(Data->Updated.Bytes))
                       .arg(Data->Deleted.Count)
                       .arg(SizeText(Data->Deleted.Bytes));
    // A cancelled preview has counted only part of the items, so the totals say so.
    if (Data->Cancelled)
        text += QLatin1Char(' ') + tr("The preview was cancelled before the end.");
    return text;
}

// The list is set up only now, when the viewport has its real width for the column widths. Started
// keeps a second show from filling again, and spontaneous show events, sent by the window system,
// are skipped. Redraw stays off until FinishFill.
void CPreviewDlg::showEvent(QShowEvent* event) {
    CMyDialog::showEvent(event);
    if (Started || event->spontaneous())
        return;
    Started = true;
    SetupList();
    RestoreWindowPlacement(true, true, PlacementKey());
    List->SetRedraw(false);
    // The row builder captures Data and Items by value and never `this`; only the batch and finish
    // callbacks use the window.
    Fill.Start<CRow>(
        Items->size(),
        [data = Data, items = Items](std::size_t i) {
            const auto [entry, item] = items->at(i);
            const CPreviewItem& found = data->Entries[entry].Items[item];
            return CRow{found.Change, ViewRow(found)};
        },
        [this](const std::vector<CRow>& rows) { AppendRows(rows); }, [this] { FinishFill(); });
}

// The name column gets whatever the viewport leaves after the three fixed columns, but never less
// than the size column. Example: viewport 700 with widths 90, 100 and 150 gives 360; a 300-wide
// viewport gives -40, so the name column gets 100.
void CPreviewDlg::SetupList() {
    SetDesignSize(kDesignWidth, kDesignHeight);
    const QFontMetrics metrics = List->fontMetrics();
    const int changeWidth = metrics.horizontalAdvance(tr("Update")) + 40;
    const int sizeWidth = metrics.horizontalAdvance(QStringLiteral("0 000 000 000 0"));
    const int dateWidth = metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 20;
    const int room = List->viewport()->width() - changeWidth - sizeWidth - dateWidth;
    List->setColumnWidth(kChangeColumn, changeWidth);
    List->setColumnWidth(kNameColumn, std::max(room, sizeWidth));
    List->setColumnWidth(kSizeColumn, sizeWidth);
    List->setColumnWidth(kDateColumn, dateWidth);
    // The size and date columns sort by the numbers that AppendRows sets, not by their texts.
    List->SetupColumns({SortText, SortText, SortNumber, SortNumber});
    List->SetColumnAutoWidth(kNameColumn, 100);
}

// AppendRow puts the image on the first column, so it is moved to the name column. The sort texts
// and numbers are set per cell, and the tag number keeps the change kind for ShowOnly.
void CPreviewDlg::AppendRows(const std::vector<CRow>& rows) {
    for (const CRow& row : rows) {
        const CFolderViewRow& view = row.View;
        const int index = List->AppendRow(
            {ChangeText(row.Change), view.Name, view.SizeText, view.DateText}, view.Image);
        // The file or folder image belongs with the name, not with the change.
        QTreeWidgetItem* item = List->Row(index);
        item->setIcon(kNameColumn, item->icon(kChangeColumn));
        item->setIcon(kChangeColumn, {});
        List->SetText(index, kChangeColumn, ChangeText(row.Change));
        List->SetText(index, kNameColumn, view.Name);
        List->SetNumber(index, kSizeColumn, view.SizeNumber);
        List->SetNumber(index, kDateColumn, view.DateNumber);
        List->SetTagNumber(index, static_cast<std::uint32_t>(row.Change));
    }
}

// The filter is applied again over every row, because a choice made while batches were still
// arriving hid only the rows present at that moment.
void CPreviewDlg::FinishFill() {
    List->Sort(kNameColumn, 1);
    List->SetRedraw(true);
    ShowOnly(static_cast<Shown>(Filter->currentIndex()));
}

// When called from outside, setCurrentIndex emits currentIndexChanged, which runs ShowOnly again
// with the same value, so the loop runs twice with the same result.
void CPreviewDlg::ShowOnly(Shown shown) {
    if (Filter->currentIndex() != static_cast<int>(shown))
        Filter->setCurrentIndex(static_cast<int>(shown)); // comes back here
    for (int row = 0; row < List->RowCount(); ++row) {
        const auto change = static_cast<PreviewChange>(List->TagNumber(row));
        const bool visible = shown == Shown::All ||
                             (shown == Shown::Added && change == PreviewChange::Add) ||
                             (shown == Shown::Updated && change == PreviewChange::Update) ||
                             (shown == Shown::Deleted && change == PreviewChange::Delete);
        List->Row(row)->setHidden(!visible);
    }
}

// The fill is stopped before the base close, so no batch posted later reaches a closed window.
void CPreviewDlg::done(int result) {
    Fill.Stop();
    SaveWindowPlacement(true, true, PlacementKey());
    CMyDialog::done(result);
}

} // namespace corvane::gui
