/*
 * Builds the Settings window: a tree of pages on the left and, on the right, a frame holding the
 * caption panel above a stack with one widget per page. Each tree item carries its page's index,
 * so a selection, whether clicked or made through SelectPage, ends in OnItemSelected, which shows
 * that stack page and puts its caption and description in the panel. The Pages vector is the
 * single list every step walks: building, sizing, selecting and accepting. On OK, accept asks each
 * page in index order to validate, then has each store, then has each apply outside changes, and
 * only then closes.
 */
#include "gui/settings/SettingsDlg.h"

#include "gui/base/FormHelpers.h"
#include "gui/main/WindowMessage.h"
#include "gui/settings/CaptionPanel.h"
#include "gui/settings/SettingsCheckPages.h"
#include "gui/settings/SettingsGeneralDlg.h"
#include "gui/settings/SettingsLoggingDlg.h"
#include "gui/settings/SettingsSchedulerDlg.h"
#include "settings/Settings.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::gui {

namespace {

constexpr int kPanelHeight = 54;
const QColor kPanelColour(0x60, 0x60, 0x80);
// The window's size in dialog units.
constexpr int kDesignWidth = 418;
constexpr int kDesignHeight = 276;

} // namespace

// The order matters: AddPages must fill Pages before the panel is given its descriptions and
// before the tree width is measured, since both loops walk Pages.
CSettingsDlg::CSettingsDlg(CWindowContext& context, CSettings& settings, QWidget* parent)
    : CMyDialog(context, parent), Settings(settings), PageTree(new QTreeWidget(this)),
      CaptionBand(new CCaptionPanel), Stack(new QStackedWidget) {
    setWindowTitle(tr("Settings"));
    PageTree->setObjectName(QStringLiteral("settingsTree"));
    PageTree->setAccessibleName(tr("Pages"));
    PageTree->setHeaderHidden(true);
    PageTree->setSelectionMode(QAbstractItemView::SingleSelection);
    PageTree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("settingsPageFrame"));
    // Heard as the page it frames (set with the page).
    frame->setAccessibleName(tr("Page"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    frameLayout->addWidget(CaptionBand);
    frameLayout->addWidget(Stack, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(PageTree);
    body->addWidget(frame, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(OkCancelRow(this));

    AddPages();
    SetPanelColour(kPanelColour);
    SetPanelHeight(kPanelHeight);
    QStringList descriptions;
    for (const CPageEntry& page : Pages)
        descriptions << page.Description;
    // The panel is handed every description at once, not only the one shown first.
    CaptionBand->SetRoomFor(descriptions);

    // The tree as wide as its longest name needs, indented as a child.
    PageTree->expandAll();
    // Each name's text width plus one indentation for a top-level page and two for a child; for
    // example, a 60-pixel child name with a 20-pixel indentation needs 100.
    int widest = 0;
    for (const CPageEntry& page : Pages)
        widest = std::max(widest, PageTree->fontMetrics().horizontalAdvance(page.Name) +
                                      (page.Parent >= 0 ? 2 : 1) * PageTree->indentation());
    // The tree is at least 80 dialog units wide; otherwise it is the widest entry plus both frame
    // edges plus four average characters of slack.
    PageTree->setFixedWidth(
        std::max(DialogUnits(80, 0).width(),
                 widest + 2 * PageTree->frameWidth() + 4 * fontMetrics().averageCharWidth()));
    connect(PageTree, &QTreeWidget::currentItemChanged, this, &CSettingsDlg::OnItemSelected);
    // SelectPage also calls OnItemSelected itself, so page 0 is shown even if making its item
    // current emits no change signal.
    SelectPage(0);
    // The window only grows: it takes the larger of its current size, the design size and the
    // layout's size hint.
    resize(size().expandedTo(DialogUnits(kDesignWidth, kDesignHeight)).expandedTo(sizeHint()));
}

// The order of the calls sets the indices, so General is page 0. A parent has to be added before
// its children, because AddPage makes any parent index that is not already taken into a top-level
// page.
void CSettingsDlg::AddPages() {
    const CSettings& s = Settings;
    const int general =
        AddPage(-1, new CSettingsGeneralDlg(s), tr("General"),
                tr("General settings for the application and how the environment should behave"));
    AddPage(general, new CSettingsCompareDlg(s), tr("Compare"),
            tr("Settings for how to determine which files in the source to backup"));
    AddPage(general, new CSettingsLoggingDlg(s), tr("Logging"),
            tr("Settings for optional logging of executed actions"));
    const int actions = AddPage(-1, new CSettingsActionsDlg(s), tr("Actions"),
                                tr("Settings for how the different actions should be performed"));
    AddPage(actions, new CSettingsBackupDlg(s), tr("Backup"),
            tr("Settings for how backup actions will be performed"));
    AddPage(actions, new CSettingsRestoreDlg(s), tr("Restore"),
            tr("Settings for how restore actions will be performed"));
    const int scheduler = AddPage(-1, new CSettingsSchedulerDlg(s), tr("Scheduler"),
                                  tr("Scheduler settings for executing unattended actions"));
    AddPage(scheduler, new CSettingsTrayDlg(s), tr("Tray"),
            tr("Settings for how the tray icon should behave when scheduler is active"));
    AddPage(scheduler, new CSettingsDisplayDlg(s), tr("Display"),
            tr("Settings for which dialogs to display during scheduled actions"));
    AddPage(scheduler, new CSettingsMissedDlg(s), tr("Missed"),
            tr("Settings for how to handle scheduled events that were missed"));
}

int CSettingsDlg::AddPage(int parentPage, CSettingsPage* page, const QString& name,
                          const QString& description) {
    // The new page's index is the count before it is pushed, so it matches both the stack position
    // and the vector slot.
    const int index = PageCount();
    CPageEntry entry;
    entry.Parent = parentPage >= 0 && parentPage < index ? parentPage : -1;
    entry.Dialog = page;
    entry.Name = name;
    entry.Description = description;
    // Captions chain through ancestors, for example "General - Compare"; a parent's caption is
    // already complete because parents come first.
    entry.Caption =
        entry.Parent >= 0 ? Pages[entry.Parent].Caption + QStringLiteral(" - ") + name : name;
    entry.Item = entry.Parent >= 0 ? new QTreeWidgetItem(Pages[entry.Parent].Item)
                                   : new QTreeWidgetItem(PageTree);
    entry.Item->setText(0, name);
    // OnItemSelected reads this index back to find the entry.
    entry.Item->setData(0, Qt::UserRole, index);
    page->setAccessibleName(entry.Caption);
    Stack->addWidget(page);
    Pages.push_back(entry);
    return index;
}

void CSettingsDlg::SetPanelColour(const QColor& colour) {
    CaptionBand->SetColour(colour);
}

void CSettingsDlg::SetPanelHeight(int height) {
    CaptionBand->SetPanelHeight(height);
}

CSettingsPage* CSettingsDlg::Page(int index) const {
    // An index out of range gives nullptr here, and an empty string from Caption.
    return index >= 0 && index < PageCount() ? Pages[static_cast<size_t>(index)].Dialog : nullptr;
}

QString CSettingsDlg::Caption(int index) const {
    return index >= 0 && index < PageCount() ? Pages[static_cast<size_t>(index)].Caption
                                             : QString();
}

void CSettingsDlg::SelectPage(int index) {
    // An index out of range is ignored, and the current page stays as it is.
    if (index < 0 || index >= PageCount())
        return;
    PageTree->setCurrentItem(Pages[static_cast<size_t>(index)].Item);
    OnItemSelected();
}

void CSettingsDlg::OnItemSelected() {
    QTreeWidgetItem* item = PageTree->currentItem();
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const CPageEntry& page = Pages[static_cast<size_t>(index)];
    // Current stays -1 until the first page is shown.
    Current = index;
    Stack->setCurrentWidget(page.Dialog);
    CaptionBand->SetTexts(page.Caption, page.Description);
    // The frame is the caption panel's parent, so screen readers announce the page now shown.
    if (QWidget* frame = CaptionBand->parentWidget())
        frame->setAccessibleName(page.Caption);
}

void CSettingsDlg::accept() {
    // Pages are checked in index order, and the first one at fault stops the loop; later pages are
    // not checked.
    for (int index = 0; index < PageCount(); ++index) {
        QString problem;
        QWidget* control = nullptr;
        if (Pages[static_cast<size_t>(index)].Dialog->Validate(problem, control)) {
            continue;
        }
        SelectPage(index);
        PageTree->setFocus();
        OpenMessage(this, problem, QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Every page can be taken: only now does anything change.
    for (const CPageEntry& page : Pages)
        page.Dialog->Store(Settings);
    // Outside changes run only after every page has stored, so none of them happens if a store is
    // skipped.
    for (const CPageEntry& page : Pages)
        page.Dialog->ApplyOutside();
    CMyDialog::accept();
}

} // namespace corvane::gui
