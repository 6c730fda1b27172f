// Desktop notifications at the end of runs, against the notification service's dbusmock
// template on a private session bus: the real service belongs to the desktop session, which
// CI does not have, so the mock stands for it and logs the calls it gets.
#include "gui/run/RunTray.h"
#include "gui/tray/RunNotices.h"
#include "platform/DesktopNotifier.h"
#include "support/DBusTestBus.h"
#include "support/WindowFixture.h"

#include <QTest>

namespace corvane::test {
namespace {

using gui::CRunNotices;
using gui::CRunTray;

const std::string kNotifications = "org.freedesktop.Notifications";

// A backup that ended with errors: 3 added, 2 changed, 1 deleted and two default errors, whose
// count alone shows up as "2 errors".
CRunReport FailedBackup() {
    CRunReport report;
    report.Outcome = RunOutcome::CompletedWithErrors;
    report.SetName = "Home";
    report.Action = ActionKind::Backup;
    report.FilesAdded.Count = 3;
    report.FilesModified.Count = 2;
    report.FilesDeleted.Count = 1;
    report.Errors.resize(2);
    return report;
}

struct DesktopNoticesTest : WindowFixture {
    void SetUp() override {
        // The counter gives each test its own bus folder, bus-1, bus-2 and so on, so no test in
        // the same process reuses another's.
        static int count = 0;
        Bus = std::make_unique<TestBus>(TestHome() / ("bus-" + std::to_string(++count)));
        ASSERT_TRUE(Bus->Started()) << "dbus-daemon did not start";
        // Session-bus clients made after this line connect to the private bus.
        Environment.Set("DBUS_SESSION_BUS_ADDRESS", Bus->BusAddress().c_str());
    }
    void StartService() {
        // Starts dbusmock's notification_daemon template under the notification service's bus
        // name; the bus logs are printed when it fails.
        ASSERT_TRUE(Bus->StartMockTemplate("notification_daemon", kNotifications))
            << "the notification service's mock did not start\n"
            << Bus->Logs();
    }
    // Notify calls only (dbusmock also logs the other methods). A call's line starts with its
    // time; a body's line breaks continue it.
    std::vector<std::string> NotifyCalls() const {
        std::vector<std::string> calls;
        std::istringstream lines(Bus->MockCalls());
        bool inNotify = false;
        for (std::string line; std::getline(lines, line);) {
            // A line opens a call only if it starts with a digit and has a '.' before its first
            // space, as a time such as "12.5 Notify" does. find('.') gives npos on a line without
            // a dot, and npos is never less than the space's position, so such a line counts as a
            // continuation.
            const bool starts =
                !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                line.find(' ') != std::string::npos && line.find('.') < line.find(' ');
            if (starts) {
                inNotify = line.find(" Notify ") != std::string::npos;
                if (inNotify)
                    calls.push_back(line);
            } else if (inNotify) {
                // back() always exists here, because inNotify only becomes true once a Notify line
                // has been pushed.
                calls.back() += "\n" + line;
            }
        }
        return calls;
    }

    ScopedEnvironment Environment;
    std::unique_ptr<TestBus> Bus;
    CRunTray Tray;
};

TEST(RunNoticePolicy, WhichEndingsAreTold) {
    struct Case {
        std::uint32_t Policy;
        RunOutcome Outcome;
        bool Told;
    };
    const Case cases[] = {
        {RunNoticesNone, RunOutcome::Failed, false},
        {RunNoticesFailures, RunOutcome::Completed, false},
        {RunNoticesFailures, RunOutcome::CompletedWithErrors, true},
        {RunNoticesFailures, RunOutcome::Failed, true},
        {RunNoticesFailures, RunOutcome::Cancelled, true},
        {RunNoticesEvery, RunOutcome::Completed, true},
        {RunNoticesEvery, RunOutcome::Refused, false}, // nothing ran
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRunNotices::Wanted(c.Policy, c.Outcome), c.Told)
            << "policy " << c.Policy << ", " << OutcomeWords(c.Outcome);
}

TEST_F(DesktopNoticesTest, RunWithErrorsPostsSetNameAndCountsWithOpenLog) {
    StartService();
    const auto notifier = SessionBusNotifier();
    CRunNotices notices(Settings, notifier.get(), &Tray);
    // With canOpenLog true the notice carries the open-log action key.
    notices.RunEnded(FailedBackup(), /*canOpenLog=*/true);

    const std::vector<std::string> calls = NotifyCalls();
    ASSERT_EQ(calls.size(), 1u) << Bus->MockCalls();
    const std::string& call = calls.front();
    EXPECT_NE(call.find("\"Corvane\""), std::string::npos) << call;
    EXPECT_NE(call.find("Backup of set 'Home' completed with errors"), std::string::npos) << call;
    EXPECT_NE(call.find("2 errors"), std::string::npos) << call;
    EXPECT_NE(call.find("Files added: 3, changed: 2, deleted: 1."), std::string::npos) << call;
    EXPECT_NE(call.find("open-log"), std::string::npos) << call;
    EXPECT_TRUE(Tray.BalloonText.isEmpty()) << "the notice went to the desktop, not the tray";
}

TEST_F(DesktopNoticesTest, CommandLineRunOffersNoActionAndSkippedEventIsTold) {
    StartService();
    const auto notifier = SessionBusNotifier();
    CRunNotices notices(Settings, notifier.get(), &Tray);
    CRunReport cancelled = FailedBackup();
    cancelled.Outcome = RunOutcome::Cancelled;
    cancelled.Action = ActionKind::Restore;
    // With canOpenLog false the notice offers no action. The missed-event notice that follows is
    // posted as a second call.
    notices.RunEnded(cancelled, /*canOpenLog=*/false);
    notices.MissedEventSkipped("Photos");

    const std::vector<std::string> calls = NotifyCalls();
    ASSERT_EQ(calls.size(), 2u) << Bus->MockCalls();
    EXPECT_NE(calls[0].find("Restore of set 'Home' cancelled"), std::string::npos) << calls[0];
    EXPECT_EQ(calls[0].find("open-log"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("The missed event for set 'Photos' was not run."), std::string::npos)
        << calls[1];
}

TEST_F(DesktopNoticesTest, NoneSendsNothingAndCompletedRunsOnlyWithEveryRun) {
    StartService();
    const auto notifier = SessionBusNotifier();
    CRunNotices notices(Settings, notifier.get(), &Tray);
    CRunReport completed = FailedBackup();
    completed.Outcome = RunOutcome::Completed;
    completed.Errors.clear();

    // None drops both the run notice and the missed-event notice, and Failures drops a run that
    // completed; neither falls back to the tray balloon.
    Settings.RunNotifications = RunNoticesNone;
    notices.RunEnded(FailedBackup(), true);
    notices.MissedEventSkipped("Photos");
    Settings.RunNotifications = RunNoticesFailures;
    notices.RunEnded(completed, true);
    EXPECT_TRUE(NotifyCalls().empty()) << Bus->MockCalls();
    EXPECT_TRUE(Tray.BalloonText.isEmpty());

    Settings.RunNotifications = RunNoticesEvery;
    notices.RunEnded(completed, true);
    ASSERT_EQ(NotifyCalls().size(), 1u);
    EXPECT_NE(NotifyCalls()[0].find("Backup of set 'Home' completed"), std::string::npos);
}

TEST_F(DesktopNoticesTest, WithoutServiceTheTrayBalloonSaysIt) {
    // A bus without a notification service, then no bus at all.
    for (const bool withBus : {true, false}) {
        if (!withBus)
            Environment.Set("DBUS_SESSION_BUS_ADDRESS", nullptr);
        CRunTray tray;
        const auto notifier = SessionBusNotifier();
        EXPECT_FALSE(notifier->Available());
        CRunNotices notices(Settings, notifier.get(), &tray);
        notices.RunEnded(FailedBackup(), true);
        EXPECT_EQ(tray.BalloonTitle, QStringLiteral("Backup of set 'Home' completed with errors"))
            << "with bus: " << withBus;
        EXPECT_TRUE(tray.BalloonText.contains(QStringLiteral("Files added: 3")));
    }
}

TEST_F(DesktopNoticesTest, OpenLogActionOfOwnNoticeOnly) {
    StartService();
    const auto notifier = SessionBusNotifier();
    int opened = 0;
    notifier->OnOpenLog = [&opened] { ++opened; };
    ASSERT_TRUE(notifier->Post({"Backup of set 'Home' failed", "Failed.", true}));
    ASSERT_TRUE(notifier->Post({"Backup of set 'Home' failed", "Failed.", false}));

    // Emits ActionInvoked on the mock with signature "us", the notice id as uint32 and the action
    // key as string, written as a GVariant text tuple.
    const auto invoke = [this](int id, const char* key) {
        return Bus->CallMock(kNotifications, "/org/freedesktop/Notifications", "EmitSignal",
                             {"org.freedesktop.Notifications", "ActionInvoked", "us",
                              "[<uint32 " + std::to_string(id) + ">, <'" + key + "'>]"});
    };
    // The mock numbers notices from 1: the second offered no action, 7 is another program's.
    ASSERT_TRUE(invoke(2, "open-log"));
    // Id 7 was not posted by this notifier, so it must not open the log either.
    ASSERT_TRUE(invoke(7, "open-log"));
    ASSERT_TRUE(invoke(1, "open-log"));
    // The signal arrives asynchronously, so QTRY_COMPARE keeps handling events until the count
    // reaches 1 or it times out.
    QTRY_COMPARE(opened, 1);
    QTest::qWait(200); // a late signal for the others would show here
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace corvane::test
