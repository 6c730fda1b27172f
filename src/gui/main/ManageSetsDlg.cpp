/*
 * Edits the backup sets on a copy of the session and writes them back only when OK passes. The
 * buttons, a double click and the Delete key act on the one selected row. New, Duplicate and
 * Rename first ask for a name in a CSetNameDlg, then change the copy and rebuild the list from it.
 * Each row carries its set's index as a tag, so the list order need not match the set order. On OK
 * the active set index is pulled into range and the copy replaces the live session's sets; Cancel
 * leaves the session as it was.
 */
#include "gui/main/ManageSetsDlg.h"

#include "gui/Resources.h"
#include "gui/base/FormHelpers.h"
#include "gui/base/SortListCtrl.h"
#include "gui/main/SetNameDlg.h"
#include "gui/main/WindowMessage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// Minimum width of the single column in pixels; the list's minimum width adds both frames and a
// vertical scroll bar to it, so the names stay readable when the bar shows.
constexpr int kColumnWidth = 212;

// Row images: a set without and with an active schedule.
constexpr int kImageSet = 0;
constexpr int kImageScheduledSet = 1;

} // namespace

CManageSetsDlg::CManageSetsDlg(CWindowContext& context, CSession& session, QWidget* parent)
    : CMyDialog(context, parent), Live(session) {
    setWindowTitle(tr("Manage Backup Sets"));
    // All edits go to Working; Live changes only in accept, so Cancel discards them.
    Working.AssignFrom(Live);

    List = new CSortListCtrl(this);
    List->setAccessibleName(tr("Sets"));
    List->setObjectName(QStringLiteral("setList"));
    List->setHeaderLabels({tr("Sets")});
    List->SetupColumns({SortText});
    // The one column takes the list's whole width, however wide the window grows.
    List->header()->setStretchLastSection(true);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->header()->setSectionsClickable(false);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->SetImages(
        {QStringLiteral(":/icons/set.svg"), QStringLiteral(":/icons/set-scheduled.svg")});
    List->setMinimumSize(kColumnWidth + 2 * List->frameWidth() +
                             List->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                         DialogUnits(0, 110).height());
    // Lets eventFilter turn the Delete key on the list into the Delete command.
    List->installEventFilter(this);

    NewButton = MakeButton(this, tr("New..."), QStringLiteral("newButton"));
    DuplicateButton = MakeButton(this, tr("Duplicate..."), QStringLiteral("duplicateButton"));
    RenameButton = MakeButton(this, tr("Rename..."), QStringLiteral("renameButton"));
    DeleteButton = MakeButton(this, tr("Delete..."), QStringLiteral("deleteButton"));
    QDialogButtonBox* okCancel = OkCancelRow(this);
    okCancel->setOrientation(Qt::Vertical);

    connect(NewButton, &QPushButton::clicked, this, &CManageSetsDlg::OnNew);
    connect(DuplicateButton, &QPushButton::clicked, this, &CManageSetsDlg::OnDuplicate);
    connect(RenameButton, &QPushButton::clicked, this, &CManageSetsDlg::OnRename);
    connect(DeleteButton, &QPushButton::clicked, this, &CManageSetsDlg::OnDelete);
    connect(List, &QTreeWidget::itemSelectionChanged, this, &CManageSetsDlg::UpdateButtons);
    connect(List, &QTreeWidget::itemDoubleClicked, this, &CManageSetsDlg::OnRename);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {NewButton, DuplicateButton, RenameButton, DeleteButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(okCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);
    SetResizable(true);

    FillList();
}

void CManageSetsDlg::FillList() {
    // Every row is rebuilt from Working after each change, with painting off meanwhile; the
    // selection is lost, which is why UpdateButtons runs at the end.
    List->SetRedraw(false);
    List->DeleteAllRows();
    for (std::ptrdiff_t i = 0; i < Working.SetCount(); ++i) {
        const CSet& set = Working.SetAt(i);
        const QString name = QString::fromStdString(set.Name);
        const int row =
            List->AppendRow({name}, set.Scheduler.Active ? kImageScheduledSet : kImageSet);
        List->SetText(row, 0, name);
        // The tag keeps the set's index in Working: SelectedSet reads it back instead of the row
        // position, which sorting may change.
        List->SetTagNumber(row, static_cast<std::uint32_t>(i));
        List->Row(row)->setToolTip(0, name);
    }
    List->SetRedraw(true);
    // With no sets there is nothing to pick, and only New stays useful.
    List->setEnabled(List->RowCount() > 0);
    UpdateButtons();
}

void CManageSetsDlg::UpdateButtons() {
    const bool selected = SelectedSet() >= 0;
    DuplicateButton->setEnabled(selected);
    RenameButton->setEnabled(selected);
    DeleteButton->setEnabled(selected);
}

int CManageSetsDlg::SelectedSet() const {
    const QList<QTreeWidgetItem*> selected = List->selectedItems();
    if (selected.isEmpty())
        return -1;
    // Only the first selected row counts, as single selection allows no more. A tag at or past the
    // set count gives -1, like no selection.
    const int index = static_cast<int>(List->TagNumber(List->indexOfTopLevelItem(selected[0])));
    return index < Working.SetCount() ? index : -1;
}

void CManageSetsDlg::AskName(const QString& caption, const QString& initialName, bool unique,
                             std::function<void(const std::string&)> apply) {
    // A name is compared with the sets as the list shows them, so that a deleted set's name
    // can be given again and two new sets cannot share one.
    std::vector<std::string> taken;
    // For a rename the list stays empty, so no name is refused as taken, the set's own included.
    if (unique)
        for (const CSet& set : Working.Sets)
            taken.push_back(set.Name);
    auto* dialog = new CSetNameDlg(Context(), caption, initialName, std::move(taken), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The name dialog is window-modal and deletes itself on close; apply runs only on OK, with the
    // trimmed name.
    connect(dialog, &QDialog::accepted, this,
            [dialog, apply = std::move(apply)] { apply(dialog->Name().toStdString()); });
    dialog->open();
}

void CManageSetsDlg::OnNew() {
    AskName(tr("New Backup Set"), QString(), true, [this](const std::string& name) {
        CSet set;
        set.Name = name;
        Working.AddSet(set);
        FillList();
    });
}

void CManageSetsDlg::OnDuplicate() {
    const int index = SelectedSet();
    if (index < 0)
        return;
    // The suggested name adds " [Copy]" to the original, e.g. "Daily" becomes "Daily [Copy]"; it
    // must still differ from every existing name.
    const QString initial = QString::fromStdString(Working.SetAt(index).Name) + " [Copy]";
    AskName(tr("Duplicate Backup Set"), initial, true, [this, index](const std::string& name) {
        CSet copy;
        copy = Working.SetAt(index);
        // The copy gets new entry ids, so it shares none with the set it came from.
        copy.RenewEntryIds();
        copy.Name = name;
        Working.AddSet(copy);
        FillList();
    });
}

void CManageSetsDlg::OnRename() {
    const int index = SelectedSet();
    if (index < 0)
        return;
    AskName(tr("Rename Backup Set"), QString::fromStdString(Working.SetAt(index).Name), false,
            [this, index](const std::string& name) {
                Working.SetAt(index).Name = name;
                FillList();
            });
}

void CManageSetsDlg::OnDelete() {
    const int index = SelectedSet();
    if (index < 0)
        return;
    OpenMessage(this, tr("Delete selected backup set?"), QMessageBox::Question,
                QMessageBox::Ok | QMessageBox::Cancel,
                [this, index](QMessageBox::StandardButton answer) {
                    if (answer != QMessageBox::Ok)
                        return;
                    // Worked example: with ActiveSet 3, deleting index 1 makes it 2. Deleting the
                    // active set itself keeps the index, so the set after it becomes active; if it
                    // was the last, accept pulls the index back into range.
                    Working.RemoveSet(index);
                    // The active set stays the same set when one before it goes.
                    if (index < Working.ActiveSet)
                        --Working.ActiveSet;
                    FillList();
                });
}

void CManageSetsDlg::accept() {
    const auto count = static_cast<std::int32_t>(Working.SetCount());
    if (count == 0) {
        OpenMessage(this, tr("You have to create at least one set to continue."),
                    QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    // An index out of range after deletions is pulled to the nearest set: with 3 sets, 5 becomes 2
    // and -1 becomes 0.
    Working.ActiveSet = std::clamp(Working.ActiveSet, 0, count - 1);
    // Only here does the live session change, once, with every edit made in this window.
    Live.AssignFrom(Working);
    CMyDialog::accept();
}

bool CManageSetsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDelete();
        // Consumes the key, so the list does not handle it as well.
        return true;
    }
    return CMyDialog::eventFilter(watched, event);
}

} // namespace corvane::gui
