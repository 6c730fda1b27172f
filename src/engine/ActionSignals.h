// What an action run signals besides its windows: the tray icon, sounds, the e-mail and the
// stop of the summary scans.
#pragma once

#include <string>

namespace corvane {

struct CNotificationMail;

// Tray tooltips also come from the progress thread, everything else from the calling thread.
// The defaults are what a run without any window does.
class ActionSignals {
  public:
    virtual ~ActionSignals() = default;

    // The notification e-mail of a scheduled run; its result is not looked at.
    virtual void SendNotificationEmail(const CNotificationMail& mail) { (void)mail; }
    // Embedded sounds: 146 completed, 153 cancelled, 164 tray icon shown; asynchronous.
    virtual void PlaySound(int soundId) { (void)soundId; }

    // The tray icon.
    virtual void TrayShow() {}
    virtual void TrayHide() {}
    virtual bool TrayIsHidden() { return false; }
    virtual void TraySetTooltip(const std::string& text) { (void)text; }
    virtual void TrayBalloon(const std::string& text, const std::string& title, int seconds) {
        (void)text;
        (void)title;
        (void)seconds;
    }
    // 0 = the icon's normal menu; 178 = the menu with "&Cancel Action..." only.
    virtual void TraySetMenu(int menu) { (void)menu; }
    // Frame delay in milliseconds; duration -1 = until stopped.
    virtual void TrayAnimate(int frameMilliseconds, int duration) {
        (void)frameMilliseconds;
        (void)duration;
    }
    virtual void TrayStopAnimation() {}

    // The summary scans of the active set's entries were told to stop: the main window's
    // rows show "-" now.
    virtual void SummaryScansStopped() {}
};

} // namespace corvane
