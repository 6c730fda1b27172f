// What an action run signals besides its windows: the tray icon, sounds, the e-mail and the
// stop of the summary scans.
#pragma once

#include "engine/ActionUiTable.h"

#include <string>

namespace corvane {

struct CNotificationMail;

// Every signal, one row each (the columns: ActionUiTable.h).
// clang-format off
#define CORVANE_ACTION_SIGNALS(X)                                                                  \
    /* The notification e-mail of a scheduled run; its result is not looked at. */                 \
    X(void, SendNotificationEmail, (const CNotificationMail& mail), (mail), { (void)mail; })       \
    /* Embedded sounds: 146 completed, 153 cancelled, 164 tray icon shown; asynchronous. */        \
    X(void, PlaySound, (int soundId), (soundId), { (void)soundId; })                               \
    /* The tray icon. */                                                                           \
    X(void, TrayShow, (), (), {})                                                                  \
    X(void, TrayHide, (), (), {})                                                                  \
    X(bool, TrayIsHidden, (), (), { return false; })                                               \
    X(void, TraySetTooltip, (const std::string& text), (text), { (void)text; })                    \
    X(void, TrayBalloon, (const std::string& text, const std::string& title, int seconds),         \
      (text, title, seconds), { (void)text; (void)title; (void)seconds; })                         \
    /* 0 = the icon's normal menu; 178 = the menu with "&Cancel Action..." only. */                \
    X(void, TraySetMenu, (int menu), (menu), { (void)menu; })                                      \
    /* Frame delay in milliseconds; duration -1 = until stopped. */                                \
    X(void, TrayAnimate, (int frameMilliseconds, int duration), (frameMilliseconds, duration),    \
      { (void)frameMilliseconds; (void)duration; })                                                \
    X(void, TrayStopAnimation, (), (), {})                                                         \
    /* The summary scans of the active set's entries were told to stop: the main window's        \
       rows show "-" now. */                                                                       \
    X(void, SummaryScansStopped, (), (), {})
// clang-format on

// Tray tooltips also come from the progress thread, everything else from the calling thread.
// The defaults are what a run without any window does.
class ActionSignals {
  public:
    virtual ~ActionSignals() = default;

    CORVANE_ACTION_SIGNALS(CORVANE_ACTION_UI_DECLARE)
};

} // namespace corvane
