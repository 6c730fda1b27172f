// CSystemTray: the notification-area icon of the main window. Its two menus (the normal one and
// the one with "&Cancel Action..." while an action runs), the default item that a double-click
// runs, tooltip and balloons, the busy animation, and hiding the window in the tray and bringing
// it back. Where the desktop has no tray the window is minimised instead: nothing is ever
// hidden into a tray that does not exist.
#pragma once

#include "gui/run/RunTray.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace corvane::gui {

// The items of the tray's menus.
enum class TrayCommand { About, Maximize, Minimize, Settings, Exit, CancelAction };

// What the menu commands do beyond the window's hiding and showing; an empty Settings leaves
// its item disabled.
struct CTrayCommands {
    std::function<void()> About;
    std::function<void()> Settings;
    std::function<void()> Exit;
    std::function<void()> Cancel;
};

class CSystemTray final : public QObject, public CRunTray {
    // No signals of its own: the menu items call the commands directly.
  public:
    // Asked whenever it matters, since a tray may come and go with the panel.
    using Availability = std::function<bool()>;
    static bool SystemAvailability();

    explicit CSystemTray(Availability available = &CSystemTray::SystemAvailability,
                         QObject* parent = nullptr);
    ~CSystemTray() override;

    bool Available() const;

    // The window the tray hides and brings back, and the commands of its menu.
    void Attach(QWidget* window, CTrayCommands commands);
    // The icon with tooltip "Corvane", the normal menu and "Minimize" as the default item;
    // shown unless `hidden`.
    void Create(bool hidden);

    void Show() override;
    void Hide() override;
    void SetTooltip(const QString& text) override;
    void Balloon(const QString& text, const QString& title, int seconds) override;
    void SetMenu(TrayMenu menu) override;
    void Animate(int frameMilliseconds, int duration) override;
    void StopAnimation() override;

    void SetDefaultItem(TrayCommand command);
    TrayCommand DefaultItem() const { return Default; }
    // The menu in use: the normal one, or the one with only "&Cancel Action...".
    TrayMenu CurrentMenu() const { return Menu; }

    // Hides the window in the tray ("Maximize" becomes the default), or minimises it where
    // there is no tray. True when it went into the tray.
    bool HideWindow();
    // Restored, raised and made active; "Minimize" becomes the default.
    void BringBack();
    // The window is hidden in the tray (neither visible nor minimised).
    bool WindowInTray() const;

    // The popup menu as it would open now: enabling brought up to date, default item in bold.
    QMenu* PopupMenu();
    // The menu's item for a command, or null.
    QAction* MenuItem(TrayCommand command) const;
    // Runs a menu command as a click on it would.
    void RunCommand(TrayCommand command);
    // The icon's mouse events: a click brings back a window that is away, a double-click runs
    // the default item.
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    int AnimationFrame() const { return Frame; }
    const std::vector<QIcon>& Frames() const { return FrameIcons; }
    QIcon CurrentIcon() const { return Shown; }
    QSystemTrayIcon* Icon() const { return TrayIcon.get(); }

  private:
    void BuildMenus();
    void UpdateEnabling();
    void NextFrame();
    void SetIcon(const QIcon& icon);
    void SyncVisibility();

    Availability IsAvailable;
    QPointer<QWidget> Window;
    CTrayCommands Commands;
    std::unique_ptr<QSystemTrayIcon> TrayIcon;
    std::unique_ptr<QMenu> NormalMenu;
    std::unique_ptr<QMenu> CancelMenu;
    QIcon BaseIcon;
    QIcon Shown;
    std::vector<QIcon> FrameIcons;
    QTimer AnimationTimer;
    QTimer AnimationLimit;
    QElapsedTimer ClickRestored; // since a click brought the window back
    int Frame = -1;
    TrayCommand Default = TrayCommand::Minimize;
    bool Created = false;
};

} // namespace corvane::gui
