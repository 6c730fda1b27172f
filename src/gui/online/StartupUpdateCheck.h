// CStartupUpdateCheck: the weekly update check of start-up, with its question on the window
// thread: "Version %s is available for download. Do you want more information?"; Yes opens
// the Check For Updates window. Silent when the check fails.
#pragma once

#include "gui/base/BackgroundWork.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvane {
class CClock;
class CSettings;
} // namespace corvane

namespace corvane::gui {

class CStartupUpdateCheck final : public QObject {
    Q_OBJECT
  public:
    CStartupUpdateCheck() = default;
    // Stops the request; the question of a check that has not asked yet is not asked.
    ~CStartupUpdateCheck() override;

    // Starts the check when the settings ask for it, the last one is a week old and the
    // computer is connected (`connected`, the system's state when empty). The question is
    // owned by `owner`; `moreInformation` runs on Yes, after the question has closed. `clock`
    // is the program's and outlives the check.
    bool Start(const CSettings& settings, const CClock& clock, QWidget* owner,
               std::function<void()> moreInformation, std::function<bool()> connected = {});
    // Until the request has ended (its question may still be on its way).
    bool Running() const { return Work.Running(); }
    // Waits until the request has ended.
    void Wait() const;

  private:
    void Announce(const QString& version);

    QPointer<QWidget> Owner;
    std::function<void()> MoreInformation;
    // Last member: stopped before anything its calls reach goes away.
    CBackgroundWork Work{this};
};

} // namespace corvane::gui
