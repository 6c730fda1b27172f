// The scheduler thread of the main window and its calls on the window's thread.
#include "gui/main/WindowScheduler.h"

#include "app/MainApp.h"
#include "gui/base/CallMailbox.h"
#include "gui/base/FormHelpers.h"
#include "gui/tray/RunNotices.h"
#include "platform/MountWatch.h"
#include "platform/SystemState.h"
#include "settings/Settings.h"

#include <QMessageBox>
#include <QWidget>

namespace corvane::gui {

CWindowScheduler::CWindowScheduler(QWidget& window, CMainApp& app, ActionUi runUi,
                                   CRunNotices* notices)
    : Window(window), App(app), RunUi(runUi), Notices(notices),
      Mailbox(std::make_unique<CCallMailbox>(nullptr)), System(SystemBusState()),
      Mounts(std::make_unique<CMountWatch>()) {
    // The thread goes before the mailbox (member order), so the pointer stays good for it.
    UiPoster poster = [mailbox = Mailbox.get()](std::function<void()> call) {
        mailbox->Post(std::move(call));
    };
    Thread = std::make_unique<CSchedulerThread>(
        CSchedulerContext{App.Session, App.Settings, App.ActionRunning, App.ScheduledRun,
                          App.Services.Clock, App.Settings.Store(), *this, std::move(poster),
                          System.get(), [mounts = Mounts.get()] { return mounts->NewMounts(); }});
}

CWindowScheduler::~CWindowScheduler() {
    Thread.reset();
}

void CWindowScheduler::Start() {
    Thread->Start();
}

bool CWindowScheduler::AskRunMissedEvent(const std::string& text) {
    // The text asks a question, so the buttons answer it: Yes runs, No skips.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Corvane"), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, &Window);
    TextOnlyButtons(&box);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void CWindowScheduler::MissedEventSkipped(const std::string& setName) {
    if (Notices)
        Notices->MissedEventSkipped(setName);
}

void CWindowScheduler::RunScheduledEvent(const CSet& set, std::int32_t action) {
    RunSet = set;
    App.PerformAction(RunUi, -1, 0, &RunSet, action);
    if (Notices)
        Notices->RunEnded(App.LastRun, /*canOpenLog=*/true);
}

} // namespace corvane::gui
