// The main window's controls, their anchoring, its command table and its menu bar.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/Resources.h"
#include "gui/base/ImageComboBox.h"
#include "gui/main/CloseSteps.h"
#include "gui/main/FolderListPanel.h"
#include "gui/main/SessionCommands.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace corvane::gui {

namespace {

QPushButton* MakeButton(const QString& text, int id, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    CWindowServices::SetControlId(button, id);
    // Enter is handled by the window: only five buttons take it, and none is a default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

void CMainDlg::Build() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // Active set: the set drop-down widens, the two buttons keep to the right.
    auto* setGroup = new QGroupBox(QStringLiteral("Active Set"), central);
    SetControlId(setGroup, kActiveSetGroup);
    SetCombo = new CImageComboBox(setGroup);
    SetControlId(SetCombo, kSetCombo);
    SetCombo->setAccessibleName(QStringLiteral("Active Set"));
    SetCombo->SetImages({IconResource(IconId::Set), IconResource(IconId::ScheduledSet)});
    QPushButton* scheduler = MakeButton(QStringLiteral("Scheduler..."), kSchedulerButton, setGroup);
    QPushButton* manage = MakeButton(QStringLiteral("Manage..."), kManageButton, setGroup);
    auto* setRow = new QHBoxLayout(setGroup);
    setRow->addWidget(SetCombo, 1);
    setRow->addWidget(scheduler);
    setRow->addWidget(manage);

    auto* actionGroup = new QGroupBox(QStringLiteral("Action"), central);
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

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(setGroup, 1);
    topRow->addWidget(actionGroup);

    // The entries, the summary line and the Information texts.
    Panel = new CFolderListPanel(Deps.App, Deps.Context, central);

    auto* layout = new QVBoxLayout(central);
    // The margins of a window's own layout, not of a widget inside one.
    QStyleOption window;
    window.initFrom(this);
    window.state |= QStyle::State_Window;
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin, &window, this);
    const int top = style()->pixelMetric(QStyle::PM_LayoutTopMargin, &window, this);
    const int right = style()->pixelMetric(QStyle::PM_LayoutRightMargin, &window, this);
    const int bottom = style()->pixelMetric(QStyle::PM_LayoutBottomMargin, &window, this);
    layout->setContentsMargins(left, top, right, bottom);
    layout->addLayout(topRow);
    layout->addWidget(Panel, 1);

    SizeGrip = new QSizeGrip(this);
    SizeGrip->resize(SizeGrip->sizeHint());

    connect(SetCombo, &QComboBox::activated, this, &CMainDlg::OnSetChosen);
    connect(ActionCombo, &QComboBox::activated, this, &CMainDlg::OnActionChosen);
    connect(Panel, &CFolderListPanel::EditRequested, this, [this] { RunCommand(kEditButton); });
    connect(Panel, &CFolderListPanel::RemoveRequested, this, [this] { RunCommand(kRemoveButton); });
    connect(Panel, &CFolderListPanel::ContextMenuRequested, this, &CMainDlg::OpenContextMenu);
}

void CMainDlg::BuildCommands() {
    Commands = {
        {kExecuteButton, [this] { OnExecute(); }},
        {kSchedulerButton, [this] { OnScheduler(); }},
        {kManageButton, [this] { OnManage(); }},
        {kAddButton, [this] { OnAdd(); }},
        {kEditButton, [this] { OnEdit(); }},
        {kRemoveButton, [this] { OnRemove(); }},
        {kCommandRescan, [this] { OnRescan(); }},
        {kCommandCancel, [this] { OnCancelScans(); }},
        {kCommandView, [this] { OnView(); }},
        {kCommandBackup, [this] { OnRunEntry(0); }},
        {kCommandRestore, [this] { OnRunEntry(1); }},
        {kCommandNew, [this] { SessionCommands->New(); }},
        {kCommandOpen, [this] { SessionCommands->Open(); }},
        {kCommandSave, [this] { SessionCommands->Save(); }},
        {kCommandSaveAs, [this] { SessionCommands->SaveAs(); }},
        {kCommandExit, [this] { RequestClose(); }},
        {kCommandSettings, [this] { OnSettings(); }},
        {kCommandLog, [this] { OnLog(); }},
        {kCommandUpdates, [this] { OnCheckForUpdates(); }},
        {kCommandDocumentation, [this] { OnDocumentation(); }},
        {kCommandSupport, [this] { OnSupport(); }},
        {kCommandFeedback, [this] { OnFeedback(); }},
        {kCommandAbout, [this] { OnAbout(); }},
    };
    for (int id :
         {kExecuteButton, kSchedulerButton, kManageButton, kAddButton, kEditButton, kRemoveButton})
        ConnectButton(id);
}

void CMainDlg::ConnectButton(int id) {
    connect(ControlAs<QPushButton>(id), &QPushButton::clicked, this,
            [this, id] { RunCommand(id); });
}

void CMainDlg::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("Menu"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddCommand(file, QStringLiteral("&New"), kCommandNew, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(file, QStringLiteral("&Open..."), kCommandOpen, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommand(file, QStringLiteral("&Save"), kCommandSave, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(file, QStringLiteral("Save &As..."), kCommandSaveAs);
    file->addSeparator();
    AddCommand(file, QStringLiteral("E&xit"), kCommandExit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    AddCommand(edit, QStringLiteral("&Settings..."), kCommandSettings);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    AddCommand(view, QStringLiteral("&Log..."), kCommandLog, QKeySequence(Qt::CTRL | Qt::Key_L));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddCommand(help, QStringLiteral("Check For &Updates..."), kCommandUpdates);
    AddCommand(help, QStringLiteral("&Documentation..."), kCommandDocumentation);
    // The desktop's help key opens the guide too; the menu item keeps its own text.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, [this] { RunCommand(kCommandDocumentation); });
    AddCommand(help, QStringLiteral("Online &Support..."), kCommandSupport);
    AddCommand(help, QStringLiteral("&Feedback..."), kCommandFeedback);
    help->addSeparator();
    AddCommand(help, QStringLiteral("&About Corvane..."), kCommandAbout);
}

QAction* CMainDlg::AddCommand(QMenu* menu, const QString& text, int command,
                              const QKeySequence& keys) {
    QAction* action = menu->addAction(text);
    action->setData(command);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The keys work while the menu is closed: the action belongs to the window too.
        addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return action;
}

QAction* CMainDlg::MenuAction(int command) const {
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (action->data().toInt() == command && !action->isSeparator())
                    return action;
    return nullptr;
}

} // namespace corvane::gui
