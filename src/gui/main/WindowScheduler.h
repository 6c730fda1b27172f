// The scheduler as the main window runs it: the scheduler thread, the run-set slot, and the
// missed-event question and the scheduled runs on the window's thread.
#pragma once

#include "engine/ActionUi.h"
#include "scheduler/SchedulerThread.h"
#include "scheduler/SchedulerUi.h"
#include "session/Set.h"

#include <memory>

class QWidget;

namespace corvane {
class CMainApp;
class CMountWatch;
class SystemState;
} // namespace corvane

namespace corvane::gui {

class CCallMailbox;
class CRunNotices;

class CWindowScheduler final : public SchedulerUi {
  public:
    // `window` receives the handed-over calls and owns the questions; `notices` (may be null)
    // tells the desktop how runs ended. Everything outlives this object.
    CWindowScheduler(QWidget& window, CMainApp& app, ActionUi runUi,
                     CRunNotices* notices = nullptr);
    // Made on the window's thread. The destructor stops the thread; a call already handed over
    // and not begun is dropped.
    ~CWindowScheduler() override;
    CWindowScheduler(const CWindowScheduler&) = delete;
    CWindowScheduler& operator=(const CWindowScheduler&) = delete;

    void Start();

    bool AskRunMissedEvent(const std::string& text) override;
    void MissedEventSkipped(const std::string& setName) override;
    void RunScheduledEvent(const CSet& set, std::int32_t action) override;

    // The copy the last scheduled run worked on.
    const CSet& RunSetSlot() const { return RunSet; }

  private:
    QWidget& Window;
    CMainApp& App;
    ActionUi RunUi;
    CRunNotices* Notices;
    CSet RunSet;
    // The thread's hand-overs to the window's thread, under a lock ThreadSanitizer sees.
    std::unique_ptr<CCallMailbox> Mailbox;
    // Sleep, battery and network from the system bus; the mount table for the backup drives
    // (read on the scheduler's thread only).
    std::unique_ptr<SystemState> System;
    std::unique_ptr<CMountWatch> Mounts;
    std::unique_ptr<CSchedulerThread> Thread;
};

} // namespace corvane::gui
