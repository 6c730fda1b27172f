// What the desktop is told when a scheduled or command-line run ends, or a missed event is
// skipped: a notification where the desktop has a service for them, else the tray's balloon.
#pragma once

#include "engine/RunReport.h"

#include <functional>
#include <string>

class QString;

namespace corvane {
class CSettings;
class DesktopNotifier;
} // namespace corvane

namespace corvane::gui {

class CRunTray;

class CRunNotices {
  public:
    // Any of `notifier` and `tray` may be null; all outlive this object.
    CRunNotices(const CSettings& settings, DesktopNotifier* notifier, CRunTray* tray);

    // `canOpenLog`: the program stays after the run, so the notice can offer the log.
    void RunEnded(const CRunReport& report, bool canOpenLog);
    void MissedEventSkipped(const std::string& setName);

    // Whether the settings ask for a notice of a run that ended so.
    static bool Wanted(std::uint32_t policy, RunOutcome outcome);

  private:
    void Show(const QString& summary, const QString& body, bool canOpenLog);

    const CSettings& Settings;
    DesktopNotifier* Notifier;
    CRunTray* Tray;
};

} // namespace corvane::gui
