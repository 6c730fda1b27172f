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

// Creates a button owned by its parent. The object name is the key ConnectButton later passes to
// ControlAs, so the strings given here and in BuildCommands must match exactly.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1StringView(name));
    // Enter is handled by the window: only five buttons take it, and none is a default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Creates every widget the window owns and fills the SetCombo, ActionCombo, ExecuteButton,
// PreviewButton, Panel and SizeGrip fields. It must run before BuildCommands, which looks buttons
// up by name and expects them to exist.
void CMainDlg::Build() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // Active set: the set drop-down widens, the two buttons keep to the right.
    auto* setGroup = new QGroupBox(QStringLiteral("Active Set"), central);
    setGroup->setObjectName(QStringLiteral("activeSetGroup"));
    SetCombo = new CImageComboBox(setGroup);
    SetCombo->setObjectName(QStringLiteral("setCombo"));
    SetCombo->setAccessibleName(QStringLiteral("Active Set"));
    // The combo gets two images in this order: a plain set, then a scheduled set.
    SetCombo->SetImages({IconResource(IconId::Set), IconResource(IconId::ScheduledSet)});
    QPushButton* scheduler =
        MakeButton(QStringLiteral("Scheduler..."), "schedulerButton", setGroup);
    QPushButton* manage = MakeButton(QStringLiteral("Manage..."), "manageButton", setGroup);
    auto* setRow = new QHBoxLayout(setGroup);
    // Stretch 1 on the combo only, so any extra width goes to it and the Scheduler and Manage
    // buttons keep their size hints.
    setRow->addWidget(SetCombo, 1);
    setRow->addWidget(scheduler);
    setRow->addWidget(manage);

    auto* actionGroup = new QGroupBox(QStringLiteral("Action"), central);
    actionGroup->setObjectName(QStringLiteral("actionGroup"));
    ActionCombo = new QComboBox(actionGroup);
    ActionCombo->setObjectName(QStringLiteral("actionCombo"));
    ActionCombo->setAccessibleName(QStringLiteral("Action"));
    ActionCombo->addItems({QStringLiteral("Backup"), QStringLiteral("Restore")});
    // The action combo, Execute and Preview all start disabled. Nothing in this file enables them.
    ActionCombo->setEnabled(false);
    ExecuteButton = MakeButton(QStringLiteral("Execute"), "executeButton", actionGroup);
    ExecuteButton->setEnabled(false);
    PreviewButton = MakeButton(QStringLiteral("Preview..."), "previewButton", actionGroup);
    PreviewButton->setEnabled(false);
    auto* actionRow = new QHBoxLayout(actionGroup);
    actionRow->addWidget(ActionCombo);
    actionRow->addWidget(ExecuteButton);
    actionRow->addWidget(PreviewButton);

    auto* topRow = new QHBoxLayout;
    // The set group takes the extra width of the top row and the action group stays at its size
    // hint.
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
    // The central widget is not a window, so its layout would otherwise get a child widget's
    // margins. With State_Window set in the option, the style returns the margins it uses for a
    // top-level window.
    layout->setContentsMargins(left, top, right, bottom);
    layout->addLayout(topRow);
    // Stretch 1 gives all spare height to the folder panel, below the fixed-height top row.
    layout->addWidget(Panel, 1);

    // The grip is a child of the window, not of any layout, so no layout sizes or places it. It is
    // sized to its hint here and keeps that size.
    SizeGrip = new QSizeGrip(this);
    SizeGrip->resize(SizeGrip->sizeHint());

    // QComboBox::activated fires only for a user's choice, not when code sets the current index,
    // so refilling the combos does not call these handlers.
    connect(SetCombo, &QComboBox::activated, this, &CMainDlg::OnSetChosen);
    connect(ActionCombo, &QComboBox::activated, this, &CMainDlg::OnActionChosen);
    // The panel's edit and remove requests go through RunCommand, the same path as the buttons and
    // menu items that carry these commands.
    connect(Panel, &CFolderListPanel::EditRequested, this,
            [this] { RunCommand(MainCommand::Edit); });
    connect(Panel, &CFolderListPanel::RemoveRequested, this,
            [this] { RunCommand(MainCommand::Remove); });
    connect(Panel, &CFolderListPanel::ContextMenuRequested, this, &CMainDlg::OpenContextMenu);
}

// Maps each MainCommand to its handler. Buttons, menu actions, panel signals and the help key all
// pass a MainCommand to RunCommand. New, Open, Save and Save As call SessionCommands, Exit calls
// RequestClose, and RunBackup and RunRestore share OnRunEntry with a different ActionKind.
void CMainDlg::BuildCommands() {
    Commands = {
        {MainCommand::Execute, [this] { OnExecute(); }},
        {MainCommand::Scheduler, [this] { OnScheduler(); }},
        {MainCommand::Manage, [this] { OnManage(); }},
        {MainCommand::Add, [this] { OnAdd(); }},
        {MainCommand::Edit, [this] { OnEdit(); }},
        {MainCommand::Remove, [this] { OnRemove(); }},
        {MainCommand::Rescan, [this] { OnRescan(); }},
        {MainCommand::CancelScans, [this] { OnCancelScans(); }},
        {MainCommand::View, [this] { OnView(); }},
        {MainCommand::BrowseBackup, [this] { OnBrowseBackup(); }},
        {MainCommand::Preview, [this] { OnPreview(); }},
        {MainCommand::RunBackup, [this] { OnRunEntry(ActionKind::Backup); }},
        {MainCommand::RunRestore, [this] { OnRunEntry(ActionKind::Restore); }},
        {MainCommand::New, [this] { SessionCommands->New(); }},
        {MainCommand::Open, [this] { SessionCommands->Open(); }},
        {MainCommand::Save, [this] { SessionCommands->Save(); }},
        {MainCommand::SaveAs, [this] { SessionCommands->SaveAs(); }},
        {MainCommand::Exit, [this] { RequestClose(); }},
        {MainCommand::Settings, [this] { OnSettings(); }},
        {MainCommand::SetOptions, [this] { OnSetOptions(); }},
        {MainCommand::Log, [this] { OnLog(); }},
        {MainCommand::CheckForUpdates, [this] { OnCheckForUpdates(); }},
        {MainCommand::Documentation, [this] { OnDocumentation(); }},
        {MainCommand::Support, [this] { OnSupport(); }},
        {MainCommand::Feedback, [this] { OnFeedback(); }},
        {MainCommand::About, [this] { OnAbout(); }},
    };
    // Each named button must already exist from Build or the panel. ControlAs gets exactly these
    // names.
    ConnectButton("executeButton", MainCommand::Execute);
    ConnectButton("previewButton", MainCommand::Preview);
    ConnectButton("schedulerButton", MainCommand::Scheduler);
    ConnectButton("manageButton", MainCommand::Manage);
    ConnectButton("addButton", MainCommand::Add);
    ConnectButton("editButton", MainCommand::Edit);
    ConnectButton("removeButton", MainCommand::Remove);
}

// The command is captured by value, so each button keeps its own command after this call returns.
void CMainDlg::ConnectButton(const char* name, MainCommand command) {
    connect(ControlAs<QPushButton>(name), &QPushButton::clicked, this,
            [this, command] { RunCommand(command); });
}

void CMainDlg::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("Menu"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    // Only actions given keys here are also added to the window, so their shortcuts work with the
    // menus closed.
    AddCommand(file, QStringLiteral("&New"), MainCommand::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(file, QStringLiteral("&Open..."), MainCommand::Open,
               QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommand(file, QStringLiteral("&Save"), MainCommand::Save,
               QKeySequence(Qt::CTRL | Qt::Key_S));
    // Save As has no keys, so it is reachable only from the open menu.
    AddCommand(file, QStringLiteral("Save &As..."), MainCommand::SaveAs);
    file->addSeparator();
    AddCommand(file, QStringLiteral("E&xit"), MainCommand::Exit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    AddCommand(edit, QStringLiteral("&Settings..."), MainCommand::Settings);
    AddCommand(edit, QStringLiteral("Set &Options..."), MainCommand::SetOptions);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    AddCommand(view, QStringLiteral("&Log..."), MainCommand::Log,
               QKeySequence(Qt::CTRL | Qt::Key_L));
    AddCommand(view, QStringLiteral("&Browse Backup..."), MainCommand::BrowseBackup);
    view->addSeparator();
    // Enabled with the Preview button (Refresh), so Ctrl+P does nothing when Execute can't.
    AddCommand(view, QStringLiteral("&Preview..."), MainCommand::Preview,
               QKeySequence(Qt::CTRL | Qt::Key_P))
        ->setEnabled(false);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    AddCommand(help, QStringLiteral("Check For &Updates..."), MainCommand::CheckForUpdates);
    AddCommand(help, QStringLiteral("&Documentation..."), MainCommand::Documentation);
    // The desktop's help key opens the guide too; the menu item keeps its own text.
    auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this,
            [this] { RunCommand(MainCommand::Documentation); });
    AddCommand(help, QStringLiteral("Online &Support..."), MainCommand::Support);
    AddCommand(help, QStringLiteral("&Feedback..."), MainCommand::Feedback);
    help->addSeparator();
    AddCommand(help, QStringLiteral("&About Corvane..."), MainCommand::About);
}

// Stores the command as an int in the action's data, which MenuAction compares later. It returns
// the action so callers can change it, as Preview's is disabled. An empty key sequence sets no
// shortcut and leaves the action off the window.
QAction* CMainDlg::AddCommand(QMenu* menu, const QString& text, MainCommand command,
                              const QKeySequence& keys) {
    QAction* action = menu->addAction(text);
    action->setData(static_cast<int>(command));
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // WindowShortcut limits the keys to when this window is active, so they do not fire while
        // another top-level window has focus.
        action->setShortcutContext(Qt::WindowShortcut);
        // The keys work while the menu is closed: the action belongs to the window too.
        addAction(action);
    }
    // Fires for both a menu click and the shortcut, so both take the same RunCommand path.
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    return action;
}

// Searches only the direct items of each top-level menu; items in a submenu are not found. It
// returns the first item whose data equals the command, or nullptr for commands that have no menu
// item, such as Execute.
QAction* CMainDlg::MenuAction(MainCommand command) const {
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->data() == QVariant(static_cast<int>(command)))
                    return action;
    return nullptr;
}

} // namespace corvane::gui
