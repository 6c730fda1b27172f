// Missed events through the whole windowed start: the autostart form (/i) opens the last
// session, loads the settings, and only then does the scheduler look for events that came due
// while the program was not running; it ignores, asks about or runs them as the settings say.
#include "app/MainApp.h"
#include "gui/GuiRunner.h"
#include "gui/main/MainDlg.h"
#include "scheduler/LastEvent.h"
#include "session/Session.h"
#include "settings/RegistryKey.h"
#include "support/LocalTime.h"
#include "support/ModalSteps.h"
#include "support/RecordingSounds.h"
#include "support/ScriptedSessionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace corvane::gui {
namespace {

struct MissedEventsAtStartTest : test::TempDirTest {
    // An hourly event at five past; the program was last running five hours ago.
    test::FixedClock Clock{test::Local(2026, 6, 1, 11, 7, 30)};
    CServices Services = test::TestServices(&Clock);
    test::RecordingSounds Sounds;
    const std::int64_t LastRunning = test::Local(2026, 6, 1, 6, 7, 30);

    void SetUp() override {
        TempDirTest::SetUp();
        CRegistryKey key(Services.Registry);
        key.Create(HKey::CurrentUser, "Software\\%s\\%s\\Info", kMakerName, kProductName);
        key.WriteString("Version", CMainApp::VersionText);
        key.Close();

        test::WriteFile(P("docs/letter.txt"), "Dear Ann,");
        CSession session;
        test::ScriptedSessionUi ui;
        session.Reset(ui);
        CSet& set = session.SetAt(0);
        set.Name = "Letters";
        CBackup entry;
        entry.SourceFolder = S("docs");
        entry.DestinationFolder = S("backup");
        entry.IncludeFiles = "*.*";
        entry.Recursive = 1;
        set.AddBackup(entry);
        set.Scheduler.Active = 1;
        set.Scheduler.Condition = 0; // hourly
        set.Scheduler.HourlyMinutes = 5;
        session.FileName = S("letters.cvn");
        ASSERT_EQ(session.Save(ui), 0);
        WriteLastSession(S("letters.cvn"));
    }

    void Configure(std::uint32_t missedEvents) {
        CSettings settings(Services.Registry, Services.ProgramPath);
        ASSERT_FALSE(settings.Load());
        settings.SchedulerActive = true;
        settings.MissedEvents = missedEvents;
        settings.LogActivate = true;
        settings.LogFileName = S("corvane.log");
        ASSERT_FALSE(settings.Save());
        WriteLastEvent(settings.Store(), LastRunning);
    }

    std::int64_t LastEvent() {
        CSettings settings(Services.Registry, Services.ProgramPath);
        return ReadLastEvent(settings.Store(), 0);
    }

    bool BackedUp() const { return std::filesystem::exists(P("backup/docs/letter.txt")); }

    // Starts as the autostart entry does; once `settled` holds (or after 10 s) the main window
    // is closed as File > Exit does.
    void StartAndCloseWhen(const std::function<bool()>& settled, test::ModalSteps* steps) {
        QTimer poll;
        int waited = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            waited += 50;
            if (!settled() && waited < 10000)
                return;
            if (QApplication::activeModalWidget())
                return; // a question still open: the steps answer it
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<CMainDlg*>(window)) {
                    poll.stop();
                    main->RequestClose();
                }
            }
        });
        poll.start(50);
        EXPECT_EQ(RunStart({"/i"}, Services, Sounds), 0);
        if (steps) {
            EXPECT_TRUE(steps->AllDone());
        }
    }
};

TEST_F(MissedEventsAtStartTest, IgnoreLeavesLastEventAndRunsNothing) {
    Configure(0);
    int shown = 0;
    StartAndCloseWhen([&] { return ++shown > 20; }, nullptr); // about a second in the window
    EXPECT_FALSE(BackedUp());
    EXPECT_EQ(LastEvent(), LastRunning);
}

TEST_F(MissedEventsAtStartTest, AskRunsOnYesAndSkipsOnNo) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Configure(1);
        QString asked;
        test::ModalSteps steps;
        steps.ThenOn<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            ASSERT_TRUE(box->button(QMessageBox::Yes));
            ASSERT_TRUE(box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        StartAndCloseWhen([&] { return LastEvent() == Clock.Time + 1; }, &steps);
        EXPECT_EQ(
            asked,
            "The scheduled event for set 'Letters' was missed.\nDo you want to execute it now?");
        EXPECT_EQ(LastEvent(), Clock.Time + 1);
        EXPECT_EQ(BackedUp(), yes);
    }
}

TEST_F(MissedEventsAtStartTest, RunRunsWithoutAskingAndLogsTheScheduledRun) {
    Configure(2);
    StartAndCloseWhen([&] { return LastEvent() == Clock.Time + 1; }, nullptr);
    EXPECT_EQ(LastEvent(), Clock.Time + 1);
    EXPECT_TRUE(BackedUp());
    const std::string log = test::ReadFile(P("corvane.log"));
    EXPECT_NE(log.find("Backup completed for 'Letters'"), std::string::npos) << log;
}

} // namespace
} // namespace corvane::gui
