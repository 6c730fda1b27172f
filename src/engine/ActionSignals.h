// What an action run signals besides its windows: the tray icon, sounds, the e-mail and the
// stop of the summary scans.
#pragma once

#include "engine/ActionUiTable.h"

#include <string>

namespace corvane {

struct CNotificationMail;

// The sounds of a run; each value is its sound resource's id.
enum class ActionSound { Completed = 146, Cancelled = 153, TrayShown = 164 };

// The tray icon's menus during a run; the cancel menu's value is its menu resource's id.
enum class TrayMenu { Normal = 0, CancelOnly = 178 };

// Every signal, one row each (the columns: ActionUiTable.h).
// clang-format off
#define CORVANE_ACTION_SIGNALS(X)                                                                  \
    /* The notification e-mail of a scheduled run; its result is not looked at. */                 \
    X(void, SendNotificationEmail, (const CNotificationMail& mail), (mail), { (void)mail; })       \
    /* Asynchronous. */                                                                            \
    X(void, PlaySound, (ActionSound sound), (sound), { (void)sound; })                             \
    /* The tray icon. */                                                                           \
    X(void, TrayShow, (), (), {})                                                                  \
    X(void, TrayHide, (), (), {})                                                                  \
    X(bool, TrayIsHidden, (), (), { return false; })                                               \
    X(void, TraySetTooltip, (const std::string& text), (text), { (void)text; })                    \
    X(void, TrayBalloon, (const std::string& text, const std::string& title, int seconds),         \
      (text, title, seconds), { (void)text; (void)title; (void)seconds; })                         \
    /* The icon's normal menu, or the one with "&Cancel Action..." only. */                       \
    X(void, TraySetMenu, (TrayMenu menu), (menu), { (void)menu; })                                 \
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
