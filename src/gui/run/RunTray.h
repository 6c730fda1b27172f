// CRunTray: what an action run asks of the notification-area icon, kept until the icon itself
// exists: tooltip, menu, animation, visibility and the last balloon. The tray window takes its
// state from here.
#pragma once

#include "engine/ActionSignals.h"

#include <QString>

namespace corvane::gui {

class CRunTray {
  public:
    virtual ~CRunTray() = default;

    virtual void Show() { Hidden = false; }
    virtual void Hide() { Hidden = true; }
    virtual bool IsHidden() const { return Hidden; }
    virtual void SetTooltip(const QString& text) { Tooltip = text; }
    virtual void Balloon(const QString& text, const QString& title, int seconds) {
        BalloonText = text;
        BalloonTitle = title;
        BalloonSeconds = seconds;
    }
    virtual void SetMenu(TrayMenu menu) { Menu = menu; }
    // Frame delay in milliseconds; duration -1 = until stopped.
    virtual void Animate(int frameMilliseconds, int duration) {
        Animating = true;
        FrameMilliseconds = frameMilliseconds;
        (void)duration;
    }
    virtual void StopAnimation() { Animating = false; }

    bool Hidden = false;
    QString Tooltip = QStringLiteral("Corvane");
    TrayMenu Menu = TrayMenu::Normal;
    bool Animating = false;
    int FrameMilliseconds = 0;
    QString BalloonText;
    QString BalloonTitle;
    int BalloonSeconds = 0;
};

} // namespace corvane::gui
