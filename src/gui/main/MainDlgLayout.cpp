// The main window's controls, their anchoring and its menu bar.
#include "gui/main/MainDlg.h"

#include "gui/Resources.h"
#include "gui/base/ImageComboBox.h"
#include "gui/base/SortListCtrl.h"
#include "settings/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

// Column widths at the design width: Name, Folders, Files, Size.
constexpr int kColumnWidths[] = {341, 60, 60, 75};

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    CMyDialog::SetControlId(button, id);
    // Enter is handled by the window: only five buttons take it, and none is a default.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(const QString& text, int id, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    CMyDialog::SetControlId(label, id);
    return label;
}

// A text that shows a value: selectable, cut at the window's edge instead of widening it.
QLabel* MakeValueText(const QString& name, int id, QWidget* parent) {
    auto* text = new QLabel(parent);
    CMyDialog::SetControlId(text, id);
    text->setAccessibleName(name);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}

} // namespace

void CMainDlg::Build() {
    // Active set: the set drop-down widens, the two buttons keep to the right.
    auto* setGroup = new QGroupBox(QStringLiteral("Active Set"), this);
    SetControlId(setGroup, kActiveSetGroup);
    SetCombo = new CImageComboBox(setGroup);
    SetControlId(SetCombo, kSetCombo);
    SetCombo->setAccessibleName(QStringLiteral("Active Set"));
    SetCombo->SetImages({IconResource(IconId::Set), IconResource(IconId::ScheduledSet)});
    SchedulerButton = MakeButton(QStringLiteral("Scheduler..."), kSchedulerButton, setGroup);
    ManageButton = MakeButton(QStringLiteral("Manage..."), kManageButton, setGroup);
    auto* setRow = new QHBoxLayout(setGroup);
    setRow->addWidget(SetCombo, 1);
    setRow->addWidget(SchedulerButton);
    setRow->addWidget(ManageButton);

    auto* actionGroup = new QGroupBox(QStringLiteral("Action"), this);
    SetControlId(actionGroup, kActionGroup);
    ActionCombo = new QComboBox(actionGroup);
    SetControlId(ActionCombo, kActionCombo);
    ActionCombo->setAccessibleName(QStringLiteral("Action"));
    ActionCombo->addItems({QStringLiteral("Backup"), QStringLiteral("Restore")});
    ActionCombo->setEnabled(false);
    ExecuteButton = MakeButton(QStringLiteral("Execute"), kExecuteButton, actionGroup);
    ExecuteButton->setEnabled(false);
    auto* actionRow = new QHBoxLayout(actionGroup);
    actionRow->addWidget(ActionCombo);
    actionRow->addWidget(ExecuteButton);

    auto* top = new QHBoxLayout;
    top->addWidget(setGroup, 1);
    top->addWidget(actionGroup);

    // Folders: the list widens and grows, the buttons keep to the right.
    FoldersGroup = new QGroupBox(QString::fromUtf8(kFoldersCaption), this);
    SetControlId(FoldersGroup, kFoldersGroup);
    List = new CSortListCtrl(FoldersGroup);
    SetControlId(List, kFolderList);
    List->setAccessibleName(QStringLiteral("Folders To Backup"));
    List->setEnabled(false);
    AddButton = MakeButton(QStringLiteral("Add..."), kAddButton, FoldersGroup);
    EditButton = MakeButton(QStringLiteral("Edit..."), kEditButton, FoldersGroup);
    EditButton->setEnabled(false);
    RemoveButton = MakeButton(QStringLiteral("Remove..."), kRemoveButton, FoldersGroup);
    RemoveButton->setEnabled(false);
    auto* entryButtons = new QVBoxLayout;
    entryButtons->addWidget(AddButton);
    entryButtons->addWidget(EditButton);
    entryButtons->addWidget(RemoveButton);
    entryButtons->addStretch(1);
    auto* foldersRow = new QHBoxLayout(FoldersGroup);
    foldersRow->addWidget(List, 1);
    foldersRow->addLayout(entryButtons);

    // Summary line: keeps to the bottom and widens.
    auto* summaryLabel = MakeLabel(QStringLiteral("Summary:"), kSummaryLabel, this);
    SummaryText = MakeValueText(QStringLiteral("Summary"), kSummaryText, this);
    summaryLabel->setBuddy(SummaryText);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(summaryLabel);
    summaryRow->addWidget(SummaryText, 1);

    // Information: keeps to the bottom; the texts widen.
    auto* infoGroup = new QGroupBox(QStringLiteral("Information"), this);
    SetControlId(infoGroup, kInformationGroup);
    auto* grid = new QGridLayout(infoGroup);
    struct CDetail {
        const char* Label;
        int LabelId;
        int TextId;
    };
    // In the order the window shows them.
    const CDetail details[] = {
        {"Source Folder", 1148, kSourceText},           {"Backup Folder", 1149, kBackupText},
        {"Include Files", 1150, kIncludeText},          {"Exclude Files", 1151, kExcludeFilesText},
        {"Exclude Folders", 1153, kExcludeFoldersText},
    };
    int row = 0;
    for (const CDetail& detail : details) {
        const QString name = QString::fromUtf8(detail.Label);
        QLabel* label = MakeLabel(name + QStringLiteral(":"), detail.LabelId, infoGroup);
        QLabel* text = MakeValueText(name, detail.TextId, infoGroup);
        grid->addWidget(label, row, 0);
        grid->addWidget(text, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // DetailTexts in the order of the entry's values: source, backup, exclude folders,
    // include files, exclude files.
    DetailTexts[0] = ControlAs<QLabel>(kSourceText);
    DetailTexts[1] = ControlAs<QLabel>(kBackupText);
    DetailTexts[2] = ControlAs<QLabel>(kExcludeFoldersText);
    DetailTexts[3] = ControlAs<QLabel>(kIncludeText);
    DetailTexts[4] = ControlAs<QLabel>(kExcludeFilesText);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FoldersGroup, 1);
    layout->addLayout(summaryRow);
    layout->addWidget(infoGroup);

    connect(SetCombo, &QComboBox::activated, this, &CMainDlg::OnSetChosen);
    connect(ActionCombo, &QComboBox::activated, this, &CMainDlg::OnActionChosen);
    connect(ExecuteButton, &QPushButton::clicked, this, &CMainDlg::OnExecute);
    connect(SchedulerButton, &QPushButton::clicked, this, &CMainDlg::OnScheduler);
    connect(ManageButton, &QPushButton::clicked, this, &CMainDlg::OnManage);
    connect(AddButton, &QPushButton::clicked, this, &CMainDlg::OnAdd);
    connect(EditButton, &QPushButton::clicked, this, &CMainDlg::OnEdit);
    connect(RemoveButton, &QPushButton::clicked, this, &CMainDlg::OnRemove);
    connect(List, &QTreeWidget::itemSelectionChanged, this, &CMainDlg::OnSelectionChanged);
    connect(List, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List, &QWidget::customContextMenuRequested, this, &CMainDlg::OpenContextMenu);
    List->installEventFilter(this);
}

void CMainDlg::SetupList() {
    List->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Folders"),
                           QStringLiteral("Files"), QStringLiteral("Size")});
    for (int column = 1; column < 4; ++column)
        List->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    for (int column = 0; column < 4; ++column)
        List->setColumnWidth(column, static_cast<int>(kColumnWidths[column] * ScaleX() + 0.5));
    List->header()->setStretchLastSection(false);
    List->header()->setSectionsMovable(true);
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->SetInfoTips(true);
    List->SetGridLines(Deps.Context.Settings.GridlinesList);
    List->SetupColumns({SortText, SortNumber, SortNumber, SortNumber});
    List->SetColumnAutoWidth(0, 100);
    List->SetImages({IconResource(IconId::File), IconResource(IconId::Folder)});
}

void CMainDlg::BuildMenus() {
    MenuBar = new QMenuBar(this);
    MenuBar->setAccessibleName(QStringLiteral("Menu"));
    layout()->setMenuBar(MenuBar);

    QMenu* file = MenuBar->addMenu(QStringLiteral("&File"));
    AddCommand(file, QStringLiteral("&New"), kCommandNew, QKeySequence(Qt::CTRL | Qt::Key_N),
               &CMainDlg::OnNew);
    AddCommand(file, QStringLiteral("&Open..."), kCommandOpen, QKeySequence(Qt::CTRL | Qt::Key_O),
               &CMainDlg::OnOpen);
    AddCommand(file, QStringLiteral("&Save"), kCommandSave, QKeySequence(Qt::CTRL | Qt::Key_S),
               &CMainDlg::OnSave);
    AddCommand(file, QStringLiteral("Save &As..."), kCommandSaveAs, {}, &CMainDlg::OnSaveAs);
    file->addSeparator();
    QAction* exit = AddCommand(file, QStringLiteral("E&xit"), kCommandExit, {}, nullptr);
    connect(exit, &QAction::triggered, this, [this] { RequestClose(); });

    QMenu* edit = MenuBar->addMenu(QStringLiteral("&Edit"));
    AddCommand(edit, QStringLiteral("&Settings..."), kCommandSettings, {}, &CMainDlg::OnSettings);
    QMenu* view = MenuBar->addMenu(QStringLiteral("&View"));
    AddCommand(view, QStringLiteral("&Log..."), kCommandLog, QKeySequence(Qt::CTRL | Qt::Key_L),
               &CMainDlg::OnLog);
    QMenu* help = MenuBar->addMenu(QStringLiteral("&Help"));
    AddCommand(help, QStringLiteral("Check For &Updates..."), kCommandUpdates, {},
               &CMainDlg::OnCheckForUpdates);
    AddCommand(help, QStringLiteral("&Documentation..."), kCommandDocumentation, {},
               &CMainDlg::OnDocumentation);
    // The desktop's help key opens the guide too; the menu item keeps its own text.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, &CMainDlg::OnDocumentation);
    AddCommand(help, QStringLiteral("Online &Support..."), kCommandSupport, {},
               &CMainDlg::OnSupport);
    AddCommand(help, QStringLiteral("&Feedback..."), kCommandFeedback, {}, &CMainDlg::OnFeedback);
    help->addSeparator();
    AddCommand(help, QStringLiteral("&About Corvane..."), kCommandAbout, {}, &CMainDlg::OnAbout);
}

QAction* CMainDlg::AddCommand(QMenu* menu, const QString& text, int command,
                              const QKeySequence& keys, void (CMainDlg::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The window is a dialog: its actions must belong to it for the keys to work.
        addAction(action);
    }
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

QAction* CMainDlg::MenuAction(int command) const {
    for (QAction* top : MenuBar->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (action->data().toInt() == command && !action->isSeparator())
                    return action;
    return nullptr;
}

} // namespace corvane::gui
