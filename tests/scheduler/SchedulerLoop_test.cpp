// Tests of the scheduler loop: due events across simulated days in the Europe/Berlin time
// zone, missed events under each setting, runs refused while another action runs, LastEvent,
// and the thread's hand-over to the window thread and its stop.
#include "app/MainApp.h"
#include "scheduler/LastEvent.h"
#include "scheduler/SchedulerLoop.h"
#include "scheduler/SchedulerThread.h"
#include "session/Session.h"
#include "settings/Settings.h"
#include "support/LocalTime.h"
#include "support/ScriptedActionUi.h"
#include "support/TestEnv.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

enum { Hourly = 0, Daily = 1, Weekly = 2, Monthly = 3 };

using test::Local;
using test::Show;

// `day`: Weekday (0 Monday) or Monthday (0 for the 1st).
CSchedule Schedule(int condition, int hour, int minute, int day = 0, int action = 0) {
    CSchedule s;
    s.Active = 1;
    s.Action = action;
    s.Condition = condition;
    s.HourlyMinutes = minute;
    s.DailyHour = s.WeeklyHour = s.MonthlyHour = hour;
    s.DailyMinute = s.WeeklyMinute = s.MonthlyMinute = minute;
    s.Weekday = day;
    s.Monthday = day;
    return s;
}

CSet MakeSet(const std::string& name, const CSchedule& schedule) {
    CSet set;
    set.Name = name;
    set.Scheduler = schedule;
    return set;
}

// The main window as the loop sees it: records questions and runs, answers from a script.
class RecordingUi final : public SchedulerUi {
  public:
    struct Run {
        std::string Set;
        std::int32_t Action;
        std::int64_t Time;
        int ScheduledRun;
        std::thread::id Thread;
    };

    RecordingUi(const CClock& clock, const std::atomic<int>& scheduledRun)
        : Clock(clock), ScheduledRunFlag(scheduledRun) {}

    bool AskRunMissedEvent(const std::string& text) override {
        Asked.push_back(text);
        if (Answers.empty())
            return true;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void MissedEventSkipped(const std::string& setName) override { Skipped.push_back(setName); }
    void RunScheduledEvent(const CSet& set, std::int32_t action) override {
        Runs.push_back(
            {set.Name, action, Clock.Now(), ScheduledRunFlag.load(), std::this_thread::get_id()});
        if (OnRun)
            OnRun(set);
    }

    std::vector<std::string> RunTimes() const {
        std::vector<std::string> times;
        for (const Run& run : Runs)
            times.push_back(Show(run.Time));
        return times;
    }

    std::deque<bool> Answers;
    std::vector<std::string> Asked;
    std::vector<std::string> Skipped; // the sets whose missed event was answered No
    std::vector<Run> Runs;
    std::function<void(const CSet&)> OnRun;

  private:
    const CClock& Clock;
    const std::atomic<int>& ScheduledRunFlag;
};

class SchedulerTest : public test::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Zone.emplace("Europe/Berlin");
        Store = RegistryStore(P("Corvane.reg"));
        Settings = CSettings(Store, test::TestProgramPath);
        Settings.SchedulerActive = true;
    }
    void TearDown() override {
        Zone.reset();
        TempDirTest::TearDown();
    }

    CSchedulerContext Context(UiPoster post = {}) {
        return {Session, Settings, ActionRunning, ScheduledRun, Clock, Store, Ui, std::move(post)};
    }
    std::optional<std::int64_t> StoredLastEvent() const {
        const std::int64_t none = -1;
        const std::int64_t value = ReadLastEvent(Store, none);
        return value == none ? std::nullopt : std::optional(value);
    }
    // Every minute from `from` (a whole minute) until `to`: two wake-ups in its first second,
    // one half a minute later.
    void Simulate(CSchedulerLoop& loop, std::int64_t from, std::int64_t to) {
        for (std::int64_t minute = from; minute < to; minute += 60) {
            for (const std::int64_t time : {minute, minute, minute + 30}) {
                Clock.Time = time;
                if (BeforeTick)
                    BeforeTick(time);
                loop.Tick();
            }
        }
    }

    std::optional<test::ScopedTimeZone> Zone;
    RegistryStore Store{""};
    CSettings Settings{Store, test::TestProgramPath};
    CSession Session;
    std::atomic<int> ActionRunning{0};
    std::atomic<int> ScheduledRun{0};
    test::FixedClock Clock{0};
    RecordingUi Ui{Clock, ScheduledRun};
    std::function<void(std::int64_t)> BeforeTick;
};

struct DueCase {
    const char* Name;
    CSchedule Schedule;
    std::int64_t From, To;
    std::vector<std::string> Runs;
};

// 2026: summer time starts Sunday 29 March at 02:00 and ends Sunday 25 October at 03:00.
TEST_F(SchedulerTest, EachDueMinuteRunsOnceAcrossSimulatedDays) {
    const DueCase cases[] = {
        {"hourly",
         Schedule(Hourly, 0, 15),
         Local(2026, 3, 10, 0, 0),
         Local(2026, 3, 10, 4, 0),
         {"Tue 2026-03-10 00:15:00 CET", "Tue 2026-03-10 01:15:00 CET",
          "Tue 2026-03-10 02:15:00 CET", "Tue 2026-03-10 03:15:00 CET"}},
        {"daily",
         Schedule(Daily, 10, 0),
         Local(2026, 3, 10, 9, 0),
         Local(2026, 3, 13, 0, 0),
         {"Tue 2026-03-10 10:00:00 CET", "Wed 2026-03-11 10:00:00 CET",
          "Thu 2026-03-12 10:00:00 CET"}},
        {"weekly on Wednesday",
         Schedule(Weekly, 8, 30, 2),
         Local(2026, 3, 2, 0, 0),
         Local(2026, 3, 16, 0, 0),
         {"Wed 2026-03-04 08:30:00 CET", "Wed 2026-03-11 08:30:00 CET"}},
        {"monthly on the 28th across April's 30 days",
         Schedule(Monthly, 8, 0, 27),
         Local(2026, 4, 27, 0, 0),
         Local(2026, 5, 29, 0, 0),
         {"Tue 2026-04-28 08:00:00 CEST", "Thu 2026-05-28 08:00:00 CEST"}},
        {"monthly on the 1st after April's 30 days",
         Schedule(Monthly, 0, 0, 0),
         Local(2026, 4, 29, 0, 0),
         Local(2026, 6, 1, 0, 1),
         {"Fri 2026-05-01 00:00:00 CEST", "Mon 2026-06-01 00:00:00 CEST"}},
        {"hourly when summer time starts",
         Schedule(Hourly, 0, 30),
         Local(2026, 3, 29, 0, 0),
         Local(2026, 3, 29, 5, 0),
         {"Sun 2026-03-29 00:30:00 CET", "Sun 2026-03-29 01:30:00 CET",
          "Sun 2026-03-29 03:30:00 CEST", "Sun 2026-03-29 04:30:00 CEST"}},
        // Days are calendar days: the event keeps its wall-clock time across the change.
        {"daily when summer time starts",
         Schedule(Daily, 10, 0),
         Local(2026, 3, 28, 0, 0),
         Local(2026, 3, 31, 0, 0),
         {"Sat 2026-03-28 10:00:00 CET", "Sun 2026-03-29 10:00:00 CEST",
          "Mon 2026-03-30 10:00:00 CEST"}},
        // 02:30 does not exist on the 29th: that day only, the event runs when the gap ends.
        {"daily in the skipped hour",
         Schedule(Daily, 2, 30),
         Local(2026, 3, 28, 0, 0),
         Local(2026, 4, 1, 0, 0),
         {"Sat 2026-03-28 02:30:00 CET", "Sun 2026-03-29 03:00:00 CEST",
          "Mon 2026-03-30 02:30:00 CEST", "Tue 2026-03-31 02:30:00 CEST"}},
        {"hourly when summer time ends: the repeated hour runs twice",
         Schedule(Hourly, 0, 30),
         Local(2026, 10, 25, 0, 0),
         Local(2026, 10, 25, 5, 0),
         {"Sun 2026-10-25 00:30:00 CEST", "Sun 2026-10-25 01:30:00 CEST",
          "Sun 2026-10-25 02:30:00 CEST", "Sun 2026-10-25 02:30:00 CET",
          "Sun 2026-10-25 03:30:00 CET", "Sun 2026-10-25 04:30:00 CET"}},
        // The 25-hour day has one 10:00 and one daily run; 02:30, which that day has twice,
        // runs at its first instance only. The same for a week.
        {"daily when summer time ends",
         Schedule(Daily, 10, 0),
         Local(2026, 10, 24, 0, 0),
         Local(2026, 10, 27, 0, 0),
         {"Sat 2026-10-24 10:00:00 CEST", "Sun 2026-10-25 10:00:00 CET",
          "Mon 2026-10-26 10:00:00 CET"}},
        {"daily in the repeated hour",
         Schedule(Daily, 2, 30),
         Local(2026, 10, 24, 0, 0),
         Local(2026, 10, 27, 0, 0),
         {"Sat 2026-10-24 02:30:00 CEST", "Sun 2026-10-25 02:30:00 CEST",
          "Mon 2026-10-26 02:30:00 CET"}},
        {"weekly across the end of summer time",
         Schedule(Weekly, 10, 0, 5),
         Local(2026, 10, 19, 0, 0),
         Local(2026, 11, 2, 0, 0),
         {"Sat 2026-10-24 10:00:00 CEST", "Sat 2026-10-31 10:00:00 CET"}},
    };
    for (const DueCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Session.Sets.clear();
        Session.AddSet(MakeSet("Work", c.Schedule));
        Ui.Runs.clear();
        Clock.Time = c.From;
        CSchedulerLoop loop(Context());
        loop.Begin();
        Simulate(loop, c.From, c.To);
        EXPECT_EQ(Ui.RunTimes(), c.Runs);
        for (const RecordingUi::Run& run : Ui.Runs)
            EXPECT_EQ(run.ScheduledRun, 1) << Show(run.Time);
        EXPECT_EQ(ScheduledRun.load(), 0);
        ASSERT_FALSE(Ui.Runs.empty());
        EXPECT_EQ(StoredLastEvent(), Ui.Runs.back().Time + 1);
    }
}

TEST_F(SchedulerTest, SetsDueTheSameMinuteRunInSetOrderWithTheirActions) {
    Session.AddSet(MakeSet("Inactive", Schedule(Daily, 10, 0)));
    Session.SetAt(0).Scheduler.Active = 0;
    Session.AddSet(MakeSet("Photos", Schedule(Daily, 10, 0, 0, 1)));
    Session.AddSet(MakeSet("Mail", Schedule(Hourly, 0, 0)));
    Session.AddSet(MakeSet("Broken", Schedule(7, 10, 0)));
    Clock.Time = Local(2026, 5, 5, 9, 30);
    CSchedulerLoop loop(Context());
    loop.Begin();
    Simulate(loop, Local(2026, 5, 5, 9, 59), Local(2026, 5, 5, 10, 2));

    ASSERT_EQ(Ui.Runs.size(), 2u);
    EXPECT_EQ(Ui.Runs[0].Set, "Photos");
    EXPECT_EQ(Ui.Runs[0].Action, 1);
    EXPECT_EQ(Ui.Runs[1].Set, "Mail");
    EXPECT_EQ(Ui.Runs[1].Action, 0);
    EXPECT_EQ(Ui.Runs[1].Time, Local(2026, 5, 5, 10, 0));
}

TEST_F(SchedulerTest, WaitsWhileAnActionRunsOrTheSchedulerIsOff) {
    Session.AddSet(MakeSet("Work", Schedule(Daily, 10, 0)));
    Clock.Time = Local(2026, 5, 5, 9, 0);
    CSchedulerLoop loop(Context());
    loop.Begin();
    // A manual action from 9:59 until 10:01:30: the event runs at the next whole minute.
    BeforeTick = [&](std::int64_t time) {
        ActionRunning = time >= Local(2026, 5, 5, 9, 59) && time < Local(2026, 5, 5, 10, 1, 30);
    };
    Simulate(loop, Local(2026, 5, 5, 9, 58), Local(2026, 5, 5, 11, 0));
    EXPECT_EQ(Ui.RunTimes(), std::vector<std::string>{"Tue 2026-05-05 10:02:00 CEST"});

    // Switched off over the next due time, then on again: it runs at the next whole minute.
    BeforeTick = [&](std::int64_t time) {
        Settings.SchedulerActive =
            time < Local(2026, 5, 6, 9, 50) || time > Local(2026, 5, 6, 10, 5);
    };
    Simulate(loop, Local(2026, 5, 6, 9, 0), Local(2026, 5, 6, 11, 0));
    EXPECT_EQ(Ui.RunTimes(), (std::vector<std::string>{"Tue 2026-05-05 10:02:00 CEST",
                                                       "Wed 2026-05-06 10:06:00 CEST"}));
}

struct MissedCase {
    const char* Name;
    std::uint32_t Policy;
    bool SchedulerActive;
    CSchedule Schedule;
    std::optional<std::int64_t> LastEvent; // stored before the start
    std::int64_t Start;
    std::deque<bool> Answers;
    int Asked, Runs;
    bool Recorded; // LastEvent rewritten to the start plus one second
};

TEST_F(SchedulerTest, MissedEventsFollowTheSetting) {
    // Daily at 10:00; the computer was off from 09:00 to 11:00 on 5 May.
    const CSchedule daily = Schedule(Daily, 10, 0);
    const std::int64_t ranYesterday = Local(2026, 5, 4, 10, 0, 1);
    const std::int64_t start = Local(2026, 5, 5, 11, 0);
    CSchedule invalid = daily;
    invalid.Condition = 7;
    CSchedule inactive = daily;
    inactive.Active = 0;
    const MissedCase cases[] = {
        {"ignored", 0, true, daily, ranYesterday, start, {}, 0, 0, false},
        {"asked, OK", 1, true, daily, ranYesterday, start, {true}, 1, 1, true},
        {"asked, Cancel", 1, true, daily, ranYesterday, start, {false}, 1, 0, true},
        {"run", 2, true, daily, ranYesterday, start, {}, 0, 1, true},
        {"first start", 2, true, daily, std::nullopt, start, {}, 0, 0, true},
        {"LastEvent 0 means now", 2, true, daily, 0, start, {}, 0, 0, true},
        {"ran at its time", 2, true, daily, Local(2026, 5, 5, 10, 0, 1), start, {}, 0, 0, true},
        {"scheduler off", 2, false, daily, ranYesterday, start, {}, 0, 0, false},
        {"inactive schedule", 2, true, inactive, ranYesterday, start, {}, 0, 0, true},
        {"invalid condition", 2, true, invalid, ranYesterday, start, {}, 0, 0, true},
        // Seen on the 25-hour day the previous time of a daily event is yesterday's, 25 hours
        // before the next, at which it ran: not a missed event.
        {"ran at its time before the 25-hour day",
         2,
         true,
         Schedule(Daily, 23, 30),
         Local(2026, 10, 24, 23, 30, 1),
         Local(2026, 10, 25, 0, 10),
         {},
         0,
         0,
         true},
    };
    for (const MissedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Store.Path());
        if (c.LastEvent)
            WriteLastEvent(Store, *c.LastEvent);
        Settings.MissedEvents = c.Policy;
        Settings.SchedulerActive = c.SchedulerActive;
        Session.Sets.clear();
        Session.AddSet(MakeSet("Work", c.Schedule));
        Ui.Answers = c.Answers;
        Ui.Asked.clear();
        Ui.Runs.clear();
        Clock.Time = c.Start;

        CSchedulerLoop(Context()).Begin();

        EXPECT_EQ(Ui.Asked.size(), static_cast<std::size_t>(c.Asked));
        for (const std::string& text : Ui.Asked)
            EXPECT_EQ(text, "The scheduled event for set 'Work' was missed.\nDo you want to "
                            "execute it now?");
        EXPECT_EQ(Ui.Runs.size(), static_cast<std::size_t>(c.Runs));
        EXPECT_EQ(StoredLastEvent(), c.Recorded ? std::optional(c.Start + 1) : c.LastEvent);
        const CSchedule& schedule = Session.SetAt(0).Scheduler;
        if (c.Schedule.Active != 0 && c.Schedule.Condition == Daily) {
            EXPECT_GT(schedule.NextEvent.load(), c.Start) << Show(schedule.NextEvent);
        }
    }
    // The last case's previous due time is yesterday's 23:30, 25 hours before the next.
    EXPECT_EQ(Show(Session.SetAt(0).Scheduler.PreviousEvent), "Sat 2026-10-24 23:30:00 CEST");
    EXPECT_EQ(Show(Session.SetAt(0).Scheduler.NextEvent), "Sun 2026-10-25 23:30:00 CET");
}

TEST_F(SchedulerTest, AfterAMissedEventRanTheNextIsTomorrow) {
    WriteLastEvent(Store, Local(2026, 5, 4, 10, 0, 1));
    Settings.MissedEvents = 1;
    Session.AddSet(MakeSet("Work", Schedule(Daily, 10, 0)));
    Session.AddSet(MakeSet("Photos", Schedule(Daily, 10, 30)));
    Ui.Answers = {false, true};
    Clock.Time = Local(2026, 5, 5, 11, 0);
    CSchedulerLoop loop(Context());
    loop.Begin();
    ASSERT_EQ(Ui.Asked.size(), 2u);
    EXPECT_NE(Ui.Asked[1].find("'Photos'"), std::string::npos);
    ASSERT_EQ(Ui.Runs.size(), 1u);
    EXPECT_EQ(Ui.Runs[0].Set, "Photos");
    EXPECT_EQ(Ui.Skipped, std::vector<std::string>{"Work"});
    EXPECT_EQ(Show(Session.SetAt(1).Scheduler.NextEvent), "Wed 2026-05-06 10:30:00 CEST");

    // Nothing more runs today.
    Simulate(loop, Local(2026, 5, 5, 11, 0), Local(2026, 5, 5, 23, 59));
    EXPECT_EQ(Ui.Runs.size(), 1u);
}

// The runs go through the real action run of the application object.
class SchedulerActionTest : public SchedulerTest {
  protected:
    class ActionPromptsUi final : public test::ScriptedActionUi {
      public:
        void ShowInformation(const std::string& text) override { Information.push_back(text); }
        std::vector<std::string> Information;
    };

    void SetUp() override {
        SchedulerTest::SetUp();
        App.emplace(Services, CSettings(Store, test::TestProgramPath));
        App->Settings.SchedulerActive = true;
        App->Settings.MissedEvents = 2;
        App->Settings.LogActivate = true;
        App->Settings.LogFileName = S("corvane.log");
        App->Session.AddSet(MakeSet("Work", Schedule(Daily, 10, 0)));
        Ui.OnRun = [this](const CSet& set) {
            App->PerformAction(ActionUi(Prompts), -1, 0, &set, set.Scheduler.Action);
        };
    }
    CSchedulerContext AppContext() {
        return {App->Session,
                App->Settings,
                App->ActionRunning,
                App->ScheduledRun,
                Clock,
                Store,
                Ui,
                {}};
    }
    int ScheduledStarts() {
        const std::string log = std::filesystem::exists(P("corvane.log"))
                                    ? test::ReadFile(P("corvane.log"))
                                    : std::string();
        int count = 0;
        for (std::size_t at = log.find("\t1\t0\tBackup started for 'Work'");
             at != std::string::npos; at = log.find("\t1\t0\tBackup started for 'Work'", at + 1))
            ++count;
        return count;
    }

    CServices Services = test::TestServices(&Clock);
    std::optional<CMainApp> App;
    ActionPromptsUi Prompts;
};

TEST_F(SchedulerActionTest, AMissedEventRefusedWhileAnActionRunsIsNotRepeated) {
    WriteLastEvent(Store, Local(2026, 5, 4, 10, 0, 1));
    App->ActionRunning = 1; // a manual action
    Clock.Time = Local(2026, 5, 5, 11, 0);
    CSchedulerLoop loop(AppContext());
    loop.Begin();

    ASSERT_EQ(Ui.Runs.size(), 1u);
    EXPECT_EQ(Prompts.Information,
              std::vector<std::string>{
                  "A scheduled event is currently being executed.\nPlease wait for it to finish."});
    EXPECT_EQ(ScheduledStarts(), 0);
    EXPECT_EQ(App->ScheduledRun.load(), 0);
    EXPECT_EQ(StoredLastEvent(), Clock.Now() + 1);
    EXPECT_EQ(Show(App->Session.SetAt(0).Scheduler.NextEvent), "Wed 2026-05-06 10:00:00 CEST");

    App->ActionRunning = 0;
    Simulate(loop, Local(2026, 5, 5, 11, 0), Local(2026, 5, 6, 10, 1));
    EXPECT_EQ(ScheduledStarts(), 1);
    EXPECT_EQ(Ui.RunTimes().back(), "Wed 2026-05-06 10:00:00 CEST");
    EXPECT_EQ(App->ActionRunning.load(), 0);
}

TEST_F(SchedulerActionTest, ASetDueAfterAnActionStartedInTheSamePassIsRefused) {
    App->Session.AddSet(MakeSet("Photos", Schedule(Daily, 10, 0)));
    Ui.OnRun = [this](const CSet& set) {
        App->PerformAction(ActionUi(Prompts), -1, 0, &set, set.Scheduler.Action);
        App->ActionRunning = 1; // the user pressed Execute right after the first run
    };
    App->Settings.MissedEvents = 0;
    Clock.Time = Local(2026, 5, 5, 9, 0);
    CSchedulerLoop loop(AppContext());
    loop.Begin();
    Simulate(loop, Local(2026, 5, 5, 9, 59), Local(2026, 5, 5, 10, 1));
    EXPECT_EQ(Ui.Runs.size(), 2u);
    EXPECT_EQ(ScheduledStarts(), 1);
    EXPECT_EQ(Prompts.Information.size(), 1u);
    EXPECT_EQ(Show(App->Session.SetAt(1).Scheduler.NextEvent), "Wed 2026-05-06 10:00:00 CEST");
}

// A window thread of the test's own: calls posted to it wait until the test runs them.
class WindowThreadQueue {
  public:
    UiPoster Poster() {
        return [this](std::function<void()> call) {
            {
                std::lock_guard lock(Mutex);
                Calls.push_back(std::move(call));
            }
            Posted.notify_all();
        };
    }
    // The next posted call; empty when none came (a failure, not a timing).
    std::function<void()> Next() {
        std::unique_lock lock(Mutex);
        Posted.wait_for(lock, 30s, [this] { return !Calls.empty(); });
        if (Calls.empty())
            return {};
        std::function<void()> call = std::move(Calls.front());
        Calls.pop_front();
        return call;
    }

  private:
    std::mutex Mutex;
    std::condition_variable Posted;
    std::deque<std::function<void()>> Calls;
};

TEST_F(SchedulerTest, TheThreadHandsRunsToTheWindowThreadAndStopsWithoutWaitingAWakeUp) {
    WriteLastEvent(Store, Local(2026, 5, 4, 10, 0, 1));
    Settings.MissedEvents = 2;
    Session.AddSet(MakeSet("Work", Schedule(Daily, 10, 0)));
    Clock.Time = Local(2026, 5, 5, 11, 0);
    WindowThreadQueue window;
    // A wake-up an hour away: Stop returns only if it ends the wait itself.
    CSchedulerThread scheduler(Context(window.Poster()), std::chrono::hours(1));
    scheduler.Start();
    const std::function<void()> call = window.Next();
    ASSERT_TRUE(call);
    call();
    scheduler.Stop();

    ASSERT_EQ(Ui.Runs.size(), 1u);
    EXPECT_EQ(Ui.Runs[0].Thread, std::this_thread::get_id());
    EXPECT_EQ(Ui.Runs[0].ScheduledRun, 1);
    EXPECT_EQ(StoredLastEvent(), Clock.Now() + 1);
}

TEST_F(SchedulerTest, StopDropsARunTheWindowThreadHasNotBegun) {
    WriteLastEvent(Store, Local(2026, 5, 4, 10, 0, 1));
    Settings.MissedEvents = 2;
    Session.AddSet(MakeSet("Work", Schedule(Daily, 10, 0)));
    Clock.Time = Local(2026, 5, 5, 11, 0);
    WindowThreadQueue window;
    std::function<void()> late;
    {
        CSchedulerThread scheduler(Context(window.Poster()));
        scheduler.Start();
        late = window.Next();
        ASSERT_TRUE(late);
        // The window thread is busy elsewhere (or gone): the stop does not wait for it.
    }
    late();
    EXPECT_TRUE(Ui.Runs.empty());
    EXPECT_EQ(ScheduledRun.load(), 0);
    EXPECT_EQ(StoredLastEvent(), Local(2026, 5, 4, 10, 0, 1));
}

} // namespace
} // namespace corvane
