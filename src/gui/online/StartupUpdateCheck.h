// CStartupUpdateCheck: the weekly update check of start-up, with its question on the window
// thread: "Version %s is available for download. Do you want more information?"; Yes opens
// the Check For Updates window. Silent when the check fails.
#pragma once

#include "gui/base/CallMailbox.h"
#include "online/UpdateCheck.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvane {
class CSettings;
}

namespace corvane::gui {

class CStartupUpdateCheck final : public QObject {
    Q_OBJECT
  public:
    CStartupUpdateCheck() = default;
    ~CStartupUpdateCheck() override;

    // Starts the check when the settings ask for it, the last one is a week old and the
    // computer is connected (`connected`, the system's state when empty). The question is
    // owned by `owner`; `moreInformation` runs on Yes, after the question has closed.
    bool Start(const CSettings& settings, const CClock& clock, QWidget* owner,
               std::function<void()> moreInformation, std::function<bool()> connected = {});
    bool Running() const { return Check.Running(); }
    void Wait() { Check.Wait(); }

  private:
    void Announce(const QString& version);

    QPointer<QWidget> Owner;
    CCallMailbox* Mailbox = new CCallMailbox(this); // a child: goes with this object
    std::function<void()> MoreInformation;
    // Last member: its thread ends before anything it reaches goes away.
    CWeeklyUpdateCheck Check;
};

} // namespace corvane::gui
