/*
 * Puts a QSystemTrayIcon behind the CRunTray interface. Each override first calls the base class,
 * then applies the change to the real icon, but only once `Create` has made it. The constructor
 * builds both menus. Each menu action stores its TrayCommand as data, and `MenuItem`,
 * `SetDefaultItem` and `RunCommand` all work from that value. Two timers drive the busy animation:
 * one steps `NextFrame`, and a single-shot one ends it by calling `StopAnimation`. The icon is
 * shown only when it is not hidden and `Available` is true at the moment of asking.
 */
#include "gui/tray/SystemTray.h"

#include "gui/Resources.h"
#include "gui/base/Strings.h"
#include "gui/tray/TrayFrames.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QWidget>

namespace corvane::gui {

bool CSystemTray::SystemAvailability() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// `Hidden` stays true until `Create` sets it, so no icon is shown before then; the limit timer is
// single-shot so it stops the animation only once.
CSystemTray::CSystemTray(Availability available, QObject* parent)
    : QObject(parent), IsAvailable(std::move(available)) {
    InitResources();
    BaseIcon = LoadIcon(IconId::Application);
    Shown = BaseIcon;
    FrameIcons = MakeTrayFrames(BaseIcon);
    Hidden = true;
    BuildMenus();
    connect(&AnimationTimer, &QTimer::timeout, this, &CSystemTray::NextFrame);
    AnimationLimit.setSingleShot(true);
    connect(&AnimationLimit, &QTimer::timeout, this, &CSystemTray::StopAnimation);
}

CSystemTray::~CSystemTray() = default;

bool CSystemTray::Available() const {
    // An empty Availability function counts as no tray.
    return IsAvailable && IsAvailable();
}

void CSystemTray::BuildMenus() {
    NormalMenu = std::make_unique<QMenu>();
    NormalMenu->setAccessibleName(Text(TextId::TrayMenuName));
    // The command is stored as an int in the action's data; `MenuItem` returns the first action
    // whose data matches, searching the normal menu before the cancel menu.
    const auto add = [this](QMenu* menu, TextId text, TrayCommand command) {
        QAction* action = menu->addAction(Text(text));
        action->setData(static_cast<int>(command));
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        return action;
    };
    add(NormalMenu.get(), TextId::TrayAbout, TrayCommand::About);
    NormalMenu->addSeparator();
    add(NormalMenu.get(), TextId::TrayMaximize, TrayCommand::Maximize);
    add(NormalMenu.get(), TextId::TrayMinimize, TrayCommand::Minimize);
    NormalMenu->addSeparator();
    add(NormalMenu.get(), TextId::TraySettings, TrayCommand::Settings);
    NormalMenu->addSeparator();
    add(NormalMenu.get(), TextId::TrayExit, TrayCommand::Exit);
    // Enabling is brought up to date each time the normal menu is about to open.
    connect(NormalMenu.get(), &QMenu::aboutToShow, this, &CSystemTray::UpdateEnabling);

    CancelMenu = std::make_unique<QMenu>();
    CancelMenu->setAccessibleName(Text(TextId::TrayMenuName));
    add(CancelMenu.get(), TextId::TrayCancelAction, TrayCommand::CancelAction);
}

void CSystemTray::Attach(QWidget* window, CTrayCommands commands) {
    Window = window;
    Commands = std::move(commands);
}

// A second call reuses the existing icon, so the activation signal is not connected twice; the
// tooltip, menu and default item are set again.
void CSystemTray::Create(bool hidden) {
    if (!TrayIcon) {
        TrayIcon = std::make_unique<QSystemTrayIcon>(Shown);
        connect(TrayIcon.get(), &QSystemTrayIcon::activated, this, &CSystemTray::OnActivated);
    }
    Created = true;
    SetTooltip(QStringLiteral("Corvane"));
    SetMenu(TrayMenu::Normal);
    SetDefaultItem(TrayCommand::Minimize);
    Hidden = hidden;
    SyncVisibility();
}

void CSystemTray::SyncVisibility() {
    // Without a tray a shown icon would only draw Qt's warning; it appears when one does.
    if (TrayIcon)
        TrayIcon->setVisible(!Hidden && Available());
}

void CSystemTray::Show() {
    CRunTray::Show();
    SyncVisibility();
}

void CSystemTray::Hide() {
    CRunTray::Hide();
    SyncVisibility();
}

void CSystemTray::SetTooltip(const QString& text) {
    CRunTray::SetTooltip(text);
    if (TrayIcon)
        TrayIcon->setToolTip(text);
}

// The balloon only appears when the icon is visible and the platform supports messages; seconds
// become milliseconds, so 10 becomes 10000.
void CSystemTray::Balloon(const QString& text, const QString& title, int seconds) {
    CRunTray::Balloon(text, title, seconds);
    if (TrayIcon && TrayIcon->isVisible() && QSystemTrayIcon::supportsMessages())
        TrayIcon->showMessage(title, text, QSystemTrayIcon::Information, seconds * 1000);
}

void CSystemTray::SetMenu(TrayMenu menu) {
    CRunTray::SetMenu(menu);
    if (TrayIcon)
        TrayIcon->setContextMenu(PopupMenu());
}

// `Frame` is reset to -1 so the immediate `NextFrame` shows frame 0. An interval of 0 is raised to
// 1 ms. A duration of 0 or less stops the limit timer, so the animation runs until
// `StopAnimation`.
void CSystemTray::Animate(int frameMilliseconds, int duration) {
    CRunTray::Animate(frameMilliseconds, duration);
    Frame = -1;
    AnimationTimer.start(std::max(1, frameMilliseconds));
    if (duration > 0)
        AnimationLimit.start(duration * 1000);
    else
        AnimationLimit.stop();
    NextFrame();
}

void CSystemTray::StopAnimation() {
    CRunTray::StopAnimation();
    AnimationTimer.stop();
    AnimationLimit.stop();
    Frame = -1;
    SetIcon(BaseIcon);
}

void CSystemTray::NextFrame() {
    // Wraps around: with 12 frames, frame 11 goes back to 0.
    Frame = (Frame + 1) % static_cast<int>(FrameIcons.size());
    SetIcon(FrameIcons[static_cast<std::size_t>(Frame)]);
}

void CSystemTray::SetIcon(const QIcon& icon) {
    Shown = icon;
    if (TrayIcon)
        TrayIcon->setIcon(icon);
}

// Only the normal menu's matching action is made bold; every other action has its bold cleared.
void CSystemTray::SetDefaultItem(TrayCommand command) {
    Default = command;
    for (QAction* action : NormalMenu->actions()) {
        QFont font = action->font();
        font.setBold(!action->isSeparator() &&
                     action->data() == QVariant(static_cast<int>(command)));
        action->setFont(font);
    }
    NormalMenu->setDefaultAction(MenuItem(command));
}

QAction* CSystemTray::MenuItem(TrayCommand command) const {
    for (QMenu* menu : {NormalMenu.get(), CancelMenu.get()})
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->data() == QVariant(static_cast<int>(command)))
                return action;
    return nullptr;
}

// A minimised window does not count as in the tray, and neither does a missing one.
bool CSystemTray::WindowInTray() const {
    return Window && !Window->isVisible() && !Window->isMinimized();
}

// For example, a window hidden in the tray is neither visible nor minimised, so Maximize is
// enabled and Minimize disabled; items with no command function stay disabled.
void CSystemTray::UpdateEnabling() {
    const bool visible = Window && Window->isVisible();
    const bool minimised = Window && Window->isMinimized();
    MenuItem(TrayCommand::Maximize)->setEnabled(!minimised && !visible);
    MenuItem(TrayCommand::Minimize)->setEnabled(visible && !minimised);
    MenuItem(TrayCommand::Settings)->setEnabled(static_cast<bool>(Commands.Settings));
    MenuItem(TrayCommand::About)->setEnabled(static_cast<bool>(Commands.About));
    MenuItem(TrayCommand::Exit)->setEnabled(static_cast<bool>(Commands.Exit));
}

// The cancel menu is returned without updating any enabling.
QMenu* CSystemTray::PopupMenu() {
    if (CurrentMenu() == TrayMenu::CancelOnly)
        return CancelMenu.get();
    UpdateEnabling();
    return NormalMenu.get();
}

// Without a tray the window is minimised and the default item is left unchanged.
bool CSystemTray::HideWindow() {
    if (!Window)
        return false;
    if (!Available()) {
        Window->showMinimized();
        return false;
    }
    Window->hide();
    // A window minimised first (the title bar's button) must come back normal, not minimised.
    Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
    SetDefaultItem(TrayCommand::Maximize);
    return true;
}

// The default item changes even when no window is attached.
void CSystemTray::BringBack() {
    SetDefaultItem(TrayCommand::Minimize);
    if (!Window)
        return;
    Window->showNormal();
    Window->raise();
    Window->activateWindow();
}

// A command whose function is empty does nothing.
void CSystemTray::RunCommand(TrayCommand command) {
    const auto run = [](const std::function<void()>& function) {
        if (function)
            function();
    };
    switch (command) {
    case TrayCommand::Maximize:
        BringBack();
        break;
    case TrayCommand::Minimize:
        HideWindow();
        break;
    case TrayCommand::About:
        run(Commands.About);
        break;
    case TrayCommand::Settings:
        run(Commands.Settings);
        break;
    case TrayCommand::Exit:
        run(Commands.Exit);
        break;
    case TrayCommand::CancelAction:
        run(Commands.Cancel);
        break;
    }
}

// `ClickRestored` marks when a single click brought the window back; that is why a following
// double-click is ignored.
void CSystemTray::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) {
        // Many desktops restore on a single click; one that is away comes back.
        if (Window && (WindowInTray() || Window->isMinimized())) {
            BringBack();
            ClickRestored.start();
        }
        return;
    }
    // Other activation reasons, such as the context menu, are ignored here.
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    // The first click of this double-click brought the window back: it stays.
    if (ClickRestored.isValid() && ClickRestored.elapsed() <= QApplication::doubleClickInterval())
        return;
    // `BringBack` has made Minimize the default, so without the check above the double-click would
    // hide the window again right after the click showed it.
    RunCommand(Default);
}

} // namespace corvane::gui
