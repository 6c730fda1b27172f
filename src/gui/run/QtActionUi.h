// QtActionUi: an action run's questions, windows and signals as the desktop shows them:
// message boxes, the File Information, progress and waiting windows, event sounds and the tray.
// Lives on the GUI thread; other threads reach it through an ActionUiRelay with QtUiExecutor.
#pragma once

#include "engine/ActionUi.h"
#include "gui/base/WindowContext.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <vector>

class QDialog;
class QString;
class QWidget;

namespace corvane {
class CShutdown;
class CSoundPlayer;
} // namespace corvane

namespace corvane::gui {

class CRunTray;

class QtActionUi final : public ActionPrompts, public ActionWindows, public ActionSignals {
  public:
    // `sounds`, `tray` and `shutdown` (what the Shutdown window powers off with) must outlive
    // this object; `parent` is the window the run's windows open over (none: centred on the
    // screen).
    QtActionUi(CWindowContext& context, CSoundPlayer& sounds, CRunTray& tray, CShutdown& shutdown,
               QWidget* parent = nullptr);

    void SetParentWindow(QWidget* parent) { Parent = parent; }
    // /g: error prompts are answered Ignore without being shown.
    void SetIgnoreErrors(bool ignoreErrors) { IgnoreErrors = ignoreErrors; }

    // Every prompt and window of the seam; a row added to its tables is declared here with it.
    CORVANE_ACTION_PROMPTS(CORVANE_ACTION_UI_OVERRIDE)
    CORVANE_ACTION_WINDOWS(CORVANE_ACTION_UI_OVERRIDE)

    void SendNotificationEmail(const CNotificationMail& mail) override;
    void PlaySound(ActionSound sound) override;
    void TrayShow() override;
    void TrayHide() override;
    bool TrayIsHidden() override;
    void TraySetTooltip(const std::string& text) override;
    void TrayBalloon(const std::string& text, const std::string& title, int seconds) override;
    void TraySetMenu(TrayMenu menu) override;
    void TrayAnimate(int frameMilliseconds, int duration) override;
    void TrayStopAnimation() override;

  private:
    // The window a prompt or run window opens over: the run window open now, else Parent.
    QWidget* Owner() const;
    // Runs `window` modal to the window below it only, while it counts as the run window open
    // now. Application-modal, it would block the tray icon (on X11 a window of its own) and
    // with it "Cancel Action...".
    void RunOpen(QDialog& window, const std::function<void()>& run);
    int Ask(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
            bool topMost = false);

    CWindowContext& Context;
    CSoundPlayer& Sounds;
    CRunTray& Tray;
    CShutdown& Shutdown;
    QWidget* Parent;
    std::vector<QPointer<QDialog>> OpenWindows;
    bool IgnoreErrors = false;
};

// The error prompt with Abort, Retry and Ignore, not yet run; its buttons are named "abort",
// "retry" and "ignore".
QMessageBox* NewErrorPrompt(const QString& text, QWidget* parent);

// The sound theme's event name for a run's sound; empty for a value that names none.
const char* SoundEventName(ActionSound sound);

} // namespace corvane::gui
