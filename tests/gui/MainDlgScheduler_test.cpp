// The main window's scheduler thread: a due event reaches the action run on the window's thread
// under a test clock, and the missed-event question is a message box there.
#include "gui/main/MainDlg.h"

#include "app/MainApp.h"
#include "gui/base/ImageComboBox.h"
#include "gui/log/ViewLogDlg.h"
#include "gui/main/WindowScheduler.h"
#include "gui/schedule/ScheduleEventDlg.h"
#include "platform/DesktopNotifier.h"
#include "scheduler/LastEvent.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "support/LocalTime.h"
#include "support/MainWindowFixture.h"
#include "support/ModalSteps.h"
#include "support/ScriptedActionUi.h"
#include "support/ScriptedSessionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>

namespace corvane::gui {
namespace {

// The desktop's side of notifications is tested against its mock service; here only what the
// window hands it and what it does with the answer.
class RecordingNotifier final : public DesktopNotifier {
  public:
    bool Available() override { return true; }
    bool Post(const DesktopNotice& notice) override {
        Posted.push_back(notice);
        return true;
    }
    std::vector<DesktopNotice> Posted;
};

struct MainDlgSchedulerTest : test::MainWindowFixture {
    test::FixedClock Clock{test::Local(2026, 6, 1, 9, 59, 30)};

    MainDlgSchedulerTest() : MainWindowFixture(&Clock) {}

    void SetUp() override {
        MainWindowFixture::SetUp();
        App->Settings.SchedulerActive = true;

        test::WriteFile(P("docs/letter.txt"), "Dear Ann,");
        CSet& set = App->Session.SetAt(0);
        set.Name = "Letters";
        CBackup entry;
        entry.SourceFolder = S("docs");
        entry.DestinationFolder = S("backup");
        entry.IncludeFiles = "*.*";
        entry.Recursive = 1;
        set.AddBackup(entry);
        set.Scheduler.Active = 1;
        set.Scheduler.Condition = 1; // daily at 10:00
        set.Scheduler.DailyHour = 10;
        set.Scheduler.DailyMinute = 0;
    }
    CSchedule& Schedule() { return App->Session.SetAt(0).Scheduler; }
    // A member, so that it outlives the window, which lets go of it when it closes.
    RecordingNotifier Notifier;

    void Open(DesktopNotifier* notifier = nullptr) {
        Window = std::make_unique<CMainDlg>(Deps(nullptr, notifier));
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    bool BackedUp() {
        if (!std::filesystem::exists(P("backup")))
            return false;
        for (const auto& item : std::filesystem::recursive_directory_iterator(P("backup")))
            if (item.path().filename() == "letter.txt")
                return true;
        return false;
    }
};

TEST_F(MainDlgSchedulerTest, DueEventRunsTheSetThroughTheWindow) {
    App->Settings.MissedEvents = 0;
    Open();
    const std::int64_t due = test::Local(2026, 6, 1, 10, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Schedule().NextEvent == due; }, 5000));
    EXPECT_FALSE(std::filesystem::exists(P("backup")));

    Clock.Time = due;
    // LastEvent is written last, after the run and the next event time.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ReadLastEvent(App->Settings.Store(), 0) == due + 1; }, 5000));
    EXPECT_EQ(Schedule().NextEvent, due + 86400);
    EXPECT_TRUE(BackedUp());
    EXPECT_EQ(Window->Scheduler()->RunSetSlot().Name, "Letters");
    EXPECT_EQ(App->ScheduledRun.load(), 0);
}

TEST_F(MainDlgSchedulerTest, ScheduledRunTellsTheDesktopAndItsActionOpensTheLog) {
    App->Settings.MissedEvents = 0;
    App->Settings.RunNotifications = RunNoticesEvery;
    App->Settings.LogActivate = true;
    App->Settings.LogFileName = S("corvane.log");
    Open(&Notifier);
    const std::int64_t due = test::Local(2026, 6, 1, 10, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Schedule().NextEvent == due; }, 5000));
    Clock.Time = due;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Notifier.Posted.empty(); }, 5000));
    ASSERT_EQ(Notifier.Posted.size(), 1u);
    EXPECT_EQ(Notifier.Posted[0].Summary, "Backup of set 'Letters' completed");
    EXPECT_NE(Notifier.Posted[0].Body.find("Files added: 1, changed: 0, deleted: 0."),
              std::string::npos)
        << Notifier.Posted[0].Body;
    EXPECT_TRUE(Notifier.Posted[0].OpenLogAction);

    ASSERT_TRUE(Notifier.OnOpenLog);
    QTimer::singleShot(0, [this] { Notifier.OnOpenLog(); });
    CViewLogDlg* log = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            log = Window->findChild<CViewLogDlg*>();
            return log && log->isVisible();
        },
        5000));
    log->reject();
}

// With the default choice only failures are told: a scheduled run whose source is gone fails
// and raises exactly one notification, with the set's name and the outcome.
TEST_F(MainDlgSchedulerTest, FailedScheduledRunRaisesExactlyOneNotification) {
    App->Settings.MissedEvents = 0;
    App->Settings.ScheduledDisplayError = false;
    std::filesystem::remove_all(P("docs"));
    Open(&Notifier);
    const std::int64_t due = test::Local(2026, 6, 1, 10, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Schedule().NextEvent == due; }, 5000));
    Clock.Time = due;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Notifier.Posted.empty(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ReadLastEvent(App->Settings.Store(), 0) == due + 1; }, 5000));
    QTest::qWait(300); // a second notice would come with the same hand-over
    ASSERT_EQ(Notifier.Posted.size(), 1u);
    EXPECT_EQ(Notifier.Posted[0].Summary, "Backup of set 'Letters' failed");
    EXPECT_EQ(Notifier.Posted[0].Body.rfind("Failed", 0), 0u) << Notifier.Posted[0].Body;
    EXPECT_TRUE(Notifier.Posted[0].OpenLogAction);
}

// The computer was off at 10:00: at the next start the window asks once; No skips the run, Yes
// runs the set at once.
TEST_F(MainDlgSchedulerTest, MissedEventIsAskedInAMessageBox) {
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "Yes" : "No");
        App->Settings.MissedEvents = 1;
        WriteLastEvent(App->Settings.Store(), test::Local(2026, 6, 1, 9, 0, 0));
        Clock.Time = test::Local(2026, 6, 1, 11, 0, 30);
        QString asked;
        test::ModalSteps steps;
        steps.ThenOn<QMessageBox>([&, run](QMessageBox* box) {
            asked = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            box->button(run ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        EXPECT_EQ(asked, "The scheduled event for set 'Letters' was missed.\n"
                         "Do you want to execute it now?");
        // LastEvent is written once the missed events are dealt with.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ReadLastEvent(App->Settings.Store(), 0) == Clock.Time + 1; }, 5000));
        EXPECT_EQ(BackedUp(), run);
        Window.reset();
    }
}

// The Scheduler button edits the active set's schedule; OK computes its event times and the set
// drop-down's image follows Active; Cancel changes nothing.
TEST_F(MainDlgSchedulerTest, SchedulerButtonEditsTheActiveSetsSchedule) {
    Schedule().Active = 0;
    Open();
    auto* sets = Window->ControlAs<CImageComboBox>("setCombo");
    EXPECT_EQ(sets->ItemImage(0), 0);
    auto openEditor = [&] {
        Window->ControlAs<QPushButton>("schedulerButton")->click();
        CScheduleEventDlg* editor = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] { return (editor = Window->findChild<CScheduleEventDlg*>()) != nullptr; }, 3000));
        return editor;
    };
    CScheduleEventDlg* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->ControlAs<QGroupBox>("scheduleEnabled")->isChecked());
    editor->ControlAs<QGroupBox>("scheduleEnabled")->setChecked(true);
    editor->ControlAs<QRadioButton>("scheduleDaily")->click();
    editor->ControlAs<QTimeEdit>("scheduleDailyTime")->setTime(QTime(10, 30));
    editor->ControlAs<QPushButton>("ok")->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return sets->ItemImage(0) == 1; }, 3000));
    EXPECT_EQ(Schedule().Active, 1);
    EXPECT_EQ(Schedule().Condition, 1);
    EXPECT_EQ(Schedule().DailyHour, 10);
    EXPECT_EQ(Schedule().DailyMinute, 30);
    EXPECT_EQ(Schedule().NextEvent, test::Local(2026, 6, 1, 10, 30, 0));
    EXPECT_EQ(Schedule().PreviousEvent, test::Local(2026, 5, 31, 10, 30, 0));

    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window->findChild<CScheduleEventDlg*>(); }, 3000));
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->ControlAs<QGroupBox>("scheduleEnabled")->setChecked(false);
    editor->ControlAs<QPushButton>("cancel")->click();
    QTest::qWait(50);
    EXPECT_EQ(Schedule().Active, 1);
    EXPECT_EQ(sets->ItemImage(0), 1);
}

} // namespace
} // namespace corvane::gui
