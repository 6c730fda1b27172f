// Tests of the scheduler loop: due events across simulated days in the Europe/Berlin time
// zone, missed events under each setting, runs refused while another action runs, LastEvent,
// and the thread's hand-over to the window thread and its stop.
#include "app/MainApp.h"
#include "scheduler/DriveEvents.h"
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
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Values of CSchedule::Condition used by these tests. The tests also use 7 as a condition that
// matches none of these.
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
    // The hour and minute are copied into every per-condition field, and day into both Weekday and
    // Monthday, so one helper can build a schedule for any condition.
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
    // One call to RunScheduledEvent. Time is the clock at that moment and ScheduledRun is the
    // flag's value during the call. Thread records the calling thread, so the thread tests can
    // check that runs happen on the window thread.
    struct Run {
        std::string Set;
        std::int32_t Action;
        std::int64_t Time;
        int ScheduledRun;
        std::thread::id Thread;
    };

    // Keeps references to the fixture's clock and ScheduledRun flag, so both must outlive this
    // object; the fixture declares them before Ui.
    RecordingUi(const CClock& clock, const std::atomic<int>& scheduledRun)
        : Clock(clock), ScheduledRunFlag(scheduledRun) {}

    // Each question is recorded, then answered from the front of Answers. Once the script runs
    // out, every further answer is yes.
    bool AskRunMissedEvent(const std::string& text) override {
        Asked.push_back(text);
        if (Answers.empty())
            return true;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void MissedEventSkipped(const std::string& setName) override { Skipped.push_back(setName); }
    // OnRun lets a test perform the real action inside the run, as SchedulerActionTest does.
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

// The system services as the loop sees them, set by the test (logind, UPower and
// NetworkManager on a private bus are tested with the windows' D-Bus library).
class FakeSystem final : public SystemState {
  public:
    // Each query returns a public field that the test sets directly, often from BeforeTick.
    bool Sleeping() const override { return Asleep; }
    std::uint64_t Resumes() const override { return ResumeCount; }
    bool OnBattery() const override { return Battery; }
    bool Metered() const override { return MeteredNetwork; }

    bool Asleep = false;
    // The sleep test increments this when the machine wakes, so a change in the count is what
    // marks a resume.
    std::uint64_t ResumeCount = 0;
    bool Battery = false;
    bool MeteredNetwork = false;
};

class SchedulerTest : public test::TempDirTest {
  protected:
    // Fixing the zone to Europe/Berlin makes Local and Show, and the summer-time cases,
    // independent of the host. The store file lives in the temporary directory, and Settings is
    // rebuilt over it with the scheduler switched on.
    void SetUp() override {
        TempDirTest::SetUp();
        Zone.emplace("Europe/Berlin");
        Store = RegistryStore(P("Corvane.reg"));
        Settings = CSettings(Store, test::TestProgramPath);
        Settings.SchedulerActive = true;
    }
    void TearDown() override {
        // The zone is restored before the base class removes the temporary directory.
        Zone.reset();
        TempDirTest::TearDown();
    }

    // Bundles references to the fixture's members. The poster is empty unless a thread test passes
    // a queue's poster.
    CSchedulerContext Context(UiPoster post = {}) {
        return {Session, Settings,        ActionRunning, ScheduledRun, Clock,  Store,
                Ui,      std::move(post), System,        NewMounts,    Volumes};
    }
    // ReadLastEvent returns the given default when nothing is stored. -1 serves as "absent"
    // because 0 is a stored value with its own meaning (see "LastEvent 0 means now").
    std::optional<std::int64_t> StoredLastEvent() const {
        const std::int64_t none = -1;
        const std::int64_t value = ReadLastEvent(Store, none);
        return value == none ? std::nullopt : std::optional(value);
    }
    // Every minute from `from` (a whole minute) until `to`: two wake-ups in its first second,
    // one half a minute later.
    void Simulate(CSchedulerLoop& loop, std::int64_t from, std::int64_t to) {
        // For example, simulating from 9:59 to 10:02 gives nine ticks: 9:59:00 twice, 9:59:30,
        // then the same pattern at 10:00 and 10:01. A due minute is therefore seen three times,
        // which lets the tests prove it runs once.
        for (std::int64_t minute = from; minute < to; minute += 60) {
            for (const std::int64_t time : {minute, minute, minute + 30}) {
                // The clock is set before BeforeTick, so the hook can change state for the exact
                // moment the tick will see.
                Clock.Time = time;
                if (BeforeTick)
                    BeforeTick(time);
                loop.Tick();
            }
        }
    }

    std::optional<test::ScopedTimeZone> Zone;
    // The store and settings start on a placeholder path. SetUp replaces them once the temporary
    // directory exists.
    RegistryStore Store{""};
    CSettings Settings{Store, test::TestProgramPath};
    CSession Session;
    std::atomic<int> ActionRunning{0};
    std::atomic<int> ScheduledRun{0};
    test::FixedClock Clock{0};
    RecordingUi Ui{Clock, ScheduledRun};
    std::function<void(std::int64_t)> BeforeTick;
    FakeSystem Fake;
    // Points at Fake, so tests change the system state through Fake. AppContext passes nullptr
    // instead.
    const SystemState* System = &Fake;
    // Empty unless the drive test installs a function that reports newly seen mount points.
    std::function<std::vector<std::string>()> NewMounts;
    CIdentitySources Volumes;
};

// A schedule, a simulated span [From, To), and the Show text of each run expected in it.
struct DueCase {
    const char* Name;
    CSchedule Schedule;
    std::int64_t From, To;
    std::vector<std::string> Runs;
};

// 2026: summer time starts Sunday 29 March at 02:00 and ends Sunday 25 October at 03:00.
TEST_F(SchedulerTest, EachDueMinuteRunsOnceAcrossSimulatedDays) {
    // Run times are compared as Show text, so every expectation also checks the zone abbreviation.
    // In "daily in the skipped hour", 02:30 does not exist on the change day, so that day's run
    // comes at 03:00 CEST, and the next day returns to 02:30.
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
    // Each case gets a cleared session holding one set, a fresh loop, and the clock at From before
    // Begin. Otherwise Begin could treat the time since the previous case as missed.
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
        // ScheduledRun reads 1 inside every run callback and has returned to 0 once the runs are
        // over.
        EXPECT_EQ(ScheduledRun.load(), 0);
        ASSERT_FALSE(Ui.Runs.empty());
        // After a run the stored LastEvent is the run time plus one second, for example 10:00:00
        // leaves 10:00:01.
        EXPECT_EQ(StoredLastEvent(), Ui.Runs.back().Time + 1);
    }
}

// "Inactive" has Active 0 and "Broken" has condition 7, so neither runs. "Photos" (action 1) and
// "Mail" (hourly at minute 0) both fall due at 10:00 and run in the order the sets were added. The
// window starts at 9:59, after Mail's 9:00, so Mail runs only once.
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

// During the action the ticks at 10:00, 10:00:30, 10:01 and 10:01:00 again are refused. At
// 10:01:30 the action has ended (the end is exclusive), yet the run waits for the whole minute at
// 10:02:00.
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
        // The scheduler is off from 9:50 up to and including 10:05:00 and back on from 10:05:30.
        // Again the run comes at the next whole minute, 10:06:00.
        Settings.SchedulerActive =
            time < Local(2026, 5, 6, 9, 50) || time > Local(2026, 5, 6, 10, 5);
    };
    Simulate(loop, Local(2026, 5, 6, 9, 0), Local(2026, 5, 6, 11, 0));
    EXPECT_EQ(Ui.RunTimes(), (std::vector<std::string>{"Tue 2026-05-05 10:02:00 CEST",
                                                       "Wed 2026-05-06 10:06:00 CEST"}));
}

// One start of the loop with a stored LastEvent (or none) under a MissedEvents policy: 0 ignores,
// 1 asks, 2 runs. The case gives the expected questions and runs.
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
    // One second after the previous day's 10:00, as if that day's run had stored its time plus
    // one.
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

        // Begin alone checks for missed events at start, so no ticks are needed.
        CSchedulerLoop(Context()).Begin();

        EXPECT_EQ(Ui.Asked.size(), static_cast<std::size_t>(c.Asked));
        for (const std::string& text : Ui.Asked)
            EXPECT_EQ(text, "The scheduled event for set 'Work' was missed.\nDo you want to "
                            "execute it now?");
        EXPECT_EQ(Ui.Runs.size(), static_cast<std::size_t>(c.Runs));
        // Unless the case records, the stored value must stay as written, or stay absent for
        // "first start". "ignored" and "scheduler off" are the only cases that record nothing.
        EXPECT_EQ(StoredLastEvent(), c.Recorded ? std::optional(c.Start + 1) : c.LastEvent);
        const CSchedule& schedule = Session.SetAt(0).Scheduler;
        // Only active daily schedules are checked for a NextEvent after the start; the inactive
        // and invalid ones are not.
        if (c.Schedule.Active != 0 && c.Schedule.Condition == Daily) {
            EXPECT_GT(schedule.NextEvent.load(), c.Start) << Show(schedule.NextEvent);
        }
    }
    // The last case's previous due time is yesterday's 23:30, 25 hours before the next.
    EXPECT_EQ(Show(Session.SetAt(0).Scheduler.PreviousEvent), "Sat 2026-10-24 23:30:00 CEST");
    EXPECT_EQ(Show(Session.SetAt(0).Scheduler.NextEvent), "Sun 2026-10-25 23:30:00 CET");
}

// The two questions come in set order: "Work" is answered No and goes to Skipped, "Photos" is
// answered Yes and runs. A missed event that ran stands for that day's event, so Photos' next time
// is the following day, and nothing else runs before midnight.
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

// Daily at 10:00 and 12:00; the computer sleeps from 09:00 and wakes at 11:00:10, when the user
// runs an action until 11:00:17.
TEST_F(SchedulerTest, EventsThatFellDueDuringSleepAreMissedEvents) {
    // Asked and RunsAtWake count only the missed 10:00 event. The 12:00 run is checked later in
    // the same case.
    struct Case {
        const char* Name;
        std::uint32_t Policy;
        std::deque<bool> Answers;
        std::size_t Asked, RunsAtWake;
    };
    const Case cases[] = {
        {"ignored", 0, {}, 0, 0},
        {"asked, Yes", 1, {true}, 1, 1},
        {"asked, No", 1, {false}, 1, 0},
        {"run", 2, {}, 0, 1},
    };
    const std::int64_t wake = Local(2026, 5, 5, 11, 0, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Store.Path());
        Settings.MissedEvents = c.Policy;
        Session.Sets.clear();
        Session.AddSet(MakeSet("Work", Schedule(Daily, 10, 0)));
        Session.AddSet(MakeSet("Photos", Schedule(Daily, 12, 0)));
        Ui.Answers = c.Answers;
        Ui.Asked.clear();
        Ui.Runs.clear();
        // A fresh FakeSystem, so one case's asleep state and resume count do not carry into the
        // next.
        Fake = FakeSystem();
        Clock.Time = Local(2026, 5, 5, 8, 0);
        CSchedulerLoop loop(Context());
        loop.Begin();
        Simulate(loop, Local(2026, 5, 5, 8, 0), Local(2026, 5, 5, 9, 0));
        // On its way to sleep (and, for the loop, while it sleeps) nothing starts.
        Fake.Asleep = true;
        Simulate(loop, Local(2026, 5, 5, 9, 0), Local(2026, 5, 5, 11, 0));
        EXPECT_TRUE(Ui.Runs.empty());

        Fake.Asleep = false;
        // A change in the resume count, with Asleep cleared, is how the loop learns the machine
        // woke.
        ++Fake.ResumeCount;
        // An action started at once by the user is let finish first.
        ActionRunning = 1;
        // 11:00:10, while the user's action still runs. Nothing may be asked or run until it ends.
        Clock.Time = wake - 7;
        loop.Tick();
        EXPECT_TRUE(Ui.Asked.empty() && Ui.Runs.empty());
        ActionRunning = 0;
        Clock.Time = wake;
        loop.Tick();
        EXPECT_EQ(Ui.Asked.size(), c.Asked);
        ASSERT_EQ(Ui.Runs.size(), c.RunsAtWake);
        if (c.RunsAtWake) {
            EXPECT_EQ(Ui.Runs[0].Time, wake);
        }
        // The next event is the following day's 10:00 whatever the answer or policy, so the
        // skipped time is not retried.
        EXPECT_EQ(Show(Session.SetAt(0).Scheduler.NextEvent), "Wed 2026-05-06 10:00:00 CEST");

        // The rest of the day as usual: 12:00 runs, 10:00 does not come again.
        Simulate(loop, Local(2026, 5, 5, 11, 1), Local(2026, 5, 5, 23, 0));
        ASSERT_EQ(Ui.Runs.size(), c.RunsAtWake + 1);
        EXPECT_EQ(Ui.Runs.back().Set, "Photos");
        EXPECT_EQ(Ui.Asked.size(), c.Asked);
    }
}

// Daily at 10:00; on battery, or on a metered network, from 09:30 to 10:29:59.
TEST_F(SchedulerTest, AnEventOnBatteryOrMeteredNetworkWaitsAndRunsAsAMissedOne) {
    std::filesystem::create_directories(P("share/backup"));
    std::filesystem::create_directories(P("local/backup"));
    // Root sits on a local ext4 device and "share" on an nfs4 mount. A set's destination under
    // "share" is therefore on a network file system, and one under "local" is on a local drive.
    test::WriteFile(P("mountinfo"), "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "40 22 0:50 / " +
                                        S("share") + " rw - nfs4 server:/backup rw\n");
    // SkipOnMetered holds a set back only when its destination is on a network mount ("metered,
    // local drive" runs at 10:00), so the loop needs this mount table to tell.
    Volumes.Mounts.MountInfoPath = S("mountinfo");
    Settings.LogActivate = true;
    Settings.LogFileName = S("corvane.log");
    struct Case {
        const char* Name;
        bool SkipOnBattery, SkipOnMetered, Battery, Metered;
        const char* Folder;
        std::uint32_t Policy;
        std::vector<std::string> Runs;
        std::size_t Asked;
        const char* Logged; // the reason logged, "" for none
    };
    const char* at10 = "Tue 2026-05-05 10:00:00 CEST";
    const char* at1030 = "Tue 2026-05-05 10:30:00 CEST";
    // A held 10:00 event runs at 10:30, as a missed one: directly under policy 2, after a yes
    // under 1, not at all under 0. With the skip setting off, or a metered network and a local
    // destination, it runs on time with nothing logged.
    const Case cases[] = {
        {"battery, run",
         true,
         false,
         true,
         false,
         "local/backup",
         2,
         {at1030},
         0,
         "the computer runs on battery"},
        {"battery, asked",
         true,
         false,
         true,
         false,
         "local/backup",
         1,
         {at1030},
         1,
         "the computer runs on battery"},
        {"battery, ignored",
         true,
         false,
         true,
         false,
         "local/backup",
         0,
         {},
         0,
         "the computer runs on battery"},
        {"battery not minded", false, true, true, false, "local/backup", 2, {at10}, 0, ""},
        {"metered, network share",
         false,
         true,
         false,
         true,
         "share/backup",
         2,
         {at1030},
         0,
         "the network connection is metered"},
        {"metered, local drive", false, true, false, true, "local/backup", 2, {at10}, 0, ""},
        {"metered not minded", true, false, false, true, "share/backup", 2, {at10}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Store.Path());
        std::filesystem::remove(P("corvane.log"));
        Settings.SkipOnBattery = c.SkipOnBattery;
        Settings.SkipOnMetered = c.SkipOnMetered;
        Settings.MissedEvents = c.Policy;
        Session.Sets.clear();
        CSet set = MakeSet("Work", Schedule(Daily, 10, 0));
        set.Backups.emplace_back();
        set.Backups.back().DestinationFolder = S(c.Folder);
        Session.AddSet(set);
        Ui.Asked.clear();
        Ui.Runs.clear();
        Clock.Time = Local(2026, 5, 5, 9, 0);
        CSchedulerLoop loop(Context());
        loop.Begin();
        // Battery or metered state applies from 9:30 until just before 10:30, so the held event is
        // first free at 10:30:00.
        BeforeTick = [&](std::int64_t time) {
            const bool held = time >= Local(2026, 5, 5, 9, 30) && time < Local(2026, 5, 5, 10, 30);
            Fake.Battery = held && c.Battery;
            Fake.MeteredNetwork = held && c.Metered;
        };
        Simulate(loop, Local(2026, 5, 5, 9, 0), Local(2026, 5, 5, 12, 0));

        EXPECT_EQ(Ui.RunTimes(), c.Runs);
        EXPECT_EQ(Ui.Asked.size(), c.Asked);
        const std::string log = std::filesystem::exists(P("corvane.log"))
                                    ? test::ReadFile(P("corvane.log"))
                                    : std::string();
        if (*c.Logged) {
            // The logged line must state the reason after "skipped: " and end with a full stop.
            EXPECT_NE(log.find("\t1\t0\tScheduled event for set 'Work' skipped: " +
                               std::string(c.Logged) + ".\n"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
        }
        EXPECT_EQ(Show(Session.SetAt(0).Scheduler.NextEvent), "Wed 2026-05-06 10:00:00 CEST");
    }
}

// DriveHours 6 means at most one drive-triggered run per six hours. "Off" is inactive, and "Daily"
// keeps its clock schedule although it backs up to the same drive.
TEST_F(SchedulerTest, ADriveSetRunsWhenItsDriveComesAtMostOncePerItsHours) {
    std::filesystem::create_directories(P("drive/backup"));
    std::filesystem::create_directories(P("other"));
    test::WriteFile(P("mountinfo"), "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "41 22 8:17 / " +
                                        S("drive") +
                                        " rw - vfat /dev/sdb1 rw\n"
                                        "42 22 8:33 / " +
                                        S("other") + " rw - ext4 /dev/sdc1 rw\n");
    Volumes.Mounts.MountInfoPath = S("mountinfo");
    auto drive = [&](const std::string& name, std::int32_t condition, std::int32_t active) {
        CSchedule schedule = Schedule(condition, 10, 0);
        schedule.Active = active;
        schedule.DriveHours = 6;
        CSet set = MakeSet(name, schedule);
        set.Backups.emplace_back();
        set.Backups.back().DestinationFolder = S("drive/backup");
        return set;
    };
    Session.AddSet(drive("Drive", DriveConnectedCondition, 1));
    Session.AddSet(drive("Off", DriveConnectedCondition, 0));
    Session.AddSet(drive("Daily", Daily, 1));
    // Which mount points come at which minute; the first call sees every mount there is.
    std::map<std::int64_t, std::vector<std::string>> arrivals = {
        {Local(2026, 5, 5, 9, 0), {"/", S("drive"), S("other")}},
        {Local(2026, 5, 5, 9, 10), {S("drive")}},  // plugged in again: too soon
        {Local(2026, 5, 5, 12, 0), {S("other")}},  // another drive
        {Local(2026, 5, 5, 15, 30), {S("drive")}}, // six and a half hours later
    };
    // Returns the mount points listed for the current clock time and empties that entry. The three
    // ticks of a minute therefore see each arrival only once.
    NewMounts = [&] {
        const auto found = arrivals.find(Clock.Time);
        if (found == arrivals.end())
            return std::vector<std::string>{};
        return std::exchange(found->second, {});
    };
    Clock.Time = Local(2026, 5, 5, 8, 59);
    CSchedulerLoop loop(Context());
    loop.Begin();
    Simulate(loop, Local(2026, 5, 5, 8, 59), Local(2026, 5, 5, 16, 0));

    std::vector<std::string> runs;
    for (const RecordingUi::Run& run : Ui.Runs)
        runs.push_back(run.Set + " " + Show(run.Time));
    // The drive present at the first call counts as arriving, so Drive runs at 9:00. At 9:10 it is
    // only ten minutes later, so it is too soon. The 12:00 arrival is another drive. At 15:30 six
    // and a half hours have passed, so it runs again.
    EXPECT_EQ(runs, (std::vector<std::string>{"Drive Tue 2026-05-05 09:00:00 CEST",
                                              "Daily Tue 2026-05-05 10:00:00 CEST",
                                              "Drive Tue 2026-05-05 15:30:00 CEST"}));
    // The last drive-triggered run is stored per set name, which is what lets a new loop respect
    // the interval.
    EXPECT_EQ(ReadDriveEvent(Store, "Drive"), Local(2026, 5, 5, 15, 30));
    // Kept across starts: a new loop that sees the drive at once waits out the six hours.
    arrivals[Local(2026, 5, 5, 16, 0)] = {"/", S("drive")};
    CSchedulerLoop restarted(Context());
    restarted.Begin();
    Simulate(restarted, Local(2026, 5, 5, 16, 0), Local(2026, 5, 5, 16, 2));
    EXPECT_EQ(Ui.Runs.size(), 3u);
}

// The runs go through the real action run of the application object.
class SchedulerActionTest : public SchedulerTest {
  protected:
    class ActionPromptsUi final : public test::ScriptedActionUi {
      public:
        void ShowInformation(const std::string& text) override { Information.push_back(text); }
        std::vector<std::string> Information;
    };

    // App is built over the same store, with missed events run directly and logging on so
    // ScheduledStarts can count starts. Each run hands the set to the application's PerformAction
    // with the scheduler's action.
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
    // No poster, no system state (nullptr) and no new-mount source: only the clock-driven path
    // runs here.
    CSchedulerContext AppContext() {
        return {App->Session,
                App->Settings,
                App->ActionRunning,
                App->ScheduledRun,
                Clock,
                Store,
                Ui,
                {},
                nullptr,
                {}};
    }
    // Counts the log lines that start a backup for "Work" with the same tab-separated prefix the
    // loop tests match, searching again from one past each hit.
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

    // Services read the fixture's clock, so times in the log follow Clock.
    CServices Services = test::TestServices(&Clock);
    // Optional so that it is built in SetUp, after the base class has set up the store.
    std::optional<CMainApp> App;
    ActionPromptsUi Prompts;
};

// The missed event is still handed to the window (one run), but PerformAction refuses it with a
// message and starts no backup. The scheduler still stores the time and moves NextEvent to the
// next day, so the refused run does not come back. It runs at 10:00 the following day.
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
    // The first set's run leaves ActionRunning at 1. The second set due at 10:00 is still handed
    // over in the same pass, then refused by PerformAction.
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
    // The refused set's next event still moves to the following day, just like a set that ran.
    EXPECT_EQ(Show(App->Session.SetAt(1).Scheduler.NextEvent), "Wed 2026-05-06 10:00:00 CEST");
}

// A window thread of the test's own: calls posted to it wait until the test runs them.
class WindowThreadQueue {
  public:
    // The call is queued under the mutex, and waiters are woken after the lock is released.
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
        // The 30-second limit only bounds a failing test. The predicate guards against spurious
        // wake-ups.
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

// The thread finds the missed event at start and posts the run instead of making it. The test then
// performs the posted call on its own thread.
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
    // The run happened on the thread that executed the posted call, here the test's.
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
        // The scheduler is destroyed at the end of this scope, before the posted call is
        // performed.
        CSchedulerThread scheduler(Context(window.Poster()));
        scheduler.Start();
        late = window.Next();
        ASSERT_TRUE(late);
        // The window thread is busy elsewhere (or gone): the stop does not wait for it.
    }
    // The late call must now do nothing: no run, the flag untouched, and LastEvent left at its old
    // value.
    late();
    EXPECT_TRUE(Ui.Runs.empty());
    EXPECT_EQ(ScheduledRun.load(), 0);
    EXPECT_EQ(StoredLastEvent(), Local(2026, 5, 4, 10, 0, 1));
}

} // namespace
} // namespace corvane
