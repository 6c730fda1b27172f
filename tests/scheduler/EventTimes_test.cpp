// Tests of schedule due times: the four conditions, month ends, daylight-saving changes and
// an invalid condition, in the Europe/Berlin time zone.
#include "scheduler/EventTimes.h"
#include "session/Schedule.h"
#include "support/LocalTime.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

class EventTimesTest : public ::testing::Test {
    test::ScopedTimeZone Zone{"Europe/Berlin"};
};

using test::Local;
using test::Show;

CSchedule Schedule(int condition, int hour, int minute, int day = 0) {
    CSchedule s;
    s.Condition = condition;
    s.HourlyMinutes = minute;
    s.DailyHour = s.WeeklyHour = s.MonthlyHour = hour;
    s.DailyMinute = s.WeeklyMinute = s.MonthlyMinute = minute;
    s.Weekday = day;
    s.Monthday = day;
    return s;
}

struct Case {
    const char* Name;
    CSchedule Schedule;
    std::int64_t Now;
    std::int64_t Next;
    std::int64_t Previous;
};

TEST_F(EventTimesTest, Conditions) {
    // 2026-03-15 and 2026-03-29 are Sundays; summer time starts 2026-03-29 02:00 and ends
    // 2026-10-25 03:00.
    const Case cases[] = {
        {"hourly before the minute", Schedule(0, 0, 30), Local(2026, 3, 10, 10, 29, 59),
         Local(2026, 3, 10, 10, 30), Local(2026, 3, 10, 9, 30)},
        {"hourly at the minute", Schedule(0, 0, 30), Local(2026, 3, 10, 10, 30),
         Local(2026, 3, 10, 11, 30), Local(2026, 3, 10, 10, 30)},
        {"hourly at the end of the day", Schedule(0, 0, 15), Local(2026, 12, 31, 23, 20),
         Local(2027, 1, 1, 0, 15), Local(2026, 12, 31, 23, 15)},
        {"daily later today", Schedule(1, 23, 59), Local(2026, 3, 10, 0, 0),
         Local(2026, 3, 10, 23, 59), Local(2026, 3, 9, 23, 59)},
        {"daily at midnight just passed", Schedule(1, 0, 0), Local(2026, 3, 10, 0, 0, 30),
         Local(2026, 3, 11, 0, 0), Local(2026, 3, 10, 0, 0)},
        {"weekly Monday seen on Sunday", Schedule(2, 9, 0, 0), Local(2026, 3, 15, 12, 0),
         Local(2026, 3, 16, 9, 0), Local(2026, 3, 9, 9, 0)},
        {"weekly Sunday seen on Monday", Schedule(2, 10, 0, 6), Local(2026, 3, 9, 8, 0),
         Local(2026, 3, 15, 10, 0), Local(2026, 3, 8, 10, 0)},
        {"weekly today later", Schedule(2, 18, 0, 2), Local(2026, 3, 11, 8, 0),
         Local(2026, 3, 11, 18, 0), Local(2026, 3, 4, 18, 0)},
        {"monthly into the next year", Schedule(3, 8, 0, 27), Local(2026, 12, 28, 9, 0),
         Local(2027, 1, 28, 8, 0), Local(2026, 12, 28, 8, 0)},
        {"monthly first of the month", Schedule(3, 0, 0, 0), Local(2026, 1, 15, 12, 0),
         Local(2026, 2, 1, 0, 0), Local(2026, 1, 1, 0, 0)},
        {"monthly day 28 from 31 January", Schedule(3, 10, 0, 27), Local(2026, 1, 31, 10, 0),
         Local(2026, 2, 28, 10, 0), Local(2026, 1, 28, 10, 0)},
        {"monthly later this month", Schedule(3, 10, 0, 27), Local(2026, 2, 3, 10, 0),
         Local(2026, 2, 28, 10, 0), Local(2026, 1, 28, 10, 0)},
        // Months are calendar months: the wall-clock time holds across summer time.
        {"monthly across summer time", Schedule(3, 10, 0, 14), Local(2026, 3, 20, 10, 0),
         Local(2026, 4, 15, 10, 0), Local(2026, 3, 15, 10, 0)},
        {"monthly back across summer time", Schedule(3, 10, 0, 14), Local(2026, 10, 20, 10, 0),
         Local(2026, 11, 15, 10, 0), Local(2026, 10, 15, 10, 0)},
        // Days and weeks too: a 23- or 25-hour span across a change.
        {"daily into summer time", Schedule(1, 10, 0), Local(2026, 3, 28, 10, 0),
         Local(2026, 3, 29, 10, 0), Local(2026, 3, 28, 10, 0)},
        {"daily after the summer-time event", Schedule(1, 10, 0), Local(2026, 3, 29, 11, 0),
         Local(2026, 3, 30, 10, 0), Local(2026, 3, 29, 10, 0)},
        {"daily out of summer time", Schedule(1, 10, 0), Local(2026, 10, 24, 10, 0),
         Local(2026, 10, 25, 10, 0), Local(2026, 10, 24, 10, 0)},
        {"weekly into summer time", Schedule(2, 10, 0, 5), Local(2026, 3, 28, 10, 0),
         Local(2026, 4, 4, 10, 0), Local(2026, 3, 28, 10, 0)},
        {"weekly out of summer time", Schedule(2, 10, 0, 5), Local(2026, 10, 24, 10, 0),
         Local(2026, 10, 31, 10, 0), Local(2026, 10, 24, 10, 0)},
        {"hourly across the change", Schedule(0, 0, 30), Local(2026, 3, 29, 1, 45),
         Local(2026, 3, 29, 3, 30), Local(2026, 3, 29, 1, 30)},
    };
    for (const auto& c : cases) {
        CSchedule s = c.Schedule;
        ComputeEventTimes(s, c.Now);
        EXPECT_EQ(Show(s.NextEvent), Show(c.Next)) << c.Name;
        EXPECT_EQ(Show(s.PreviousEvent), Show(c.Previous)) << c.Name;
        EXPECT_GT(s.NextEvent.load(), c.Now) << c.Name;
    }
}

// Around both changes of 2026, minute by minute: the next event lies after now, at most one
// period (plus the hour gained or lost) ahead, on a whole minute; previous and next are one
// period apart, give or take that hour.
TEST_F(EventTimesTest, NextEventAlwaysAfterNowAcrossChanges) {
    for (const std::int64_t change : {Local(2026, 3, 29, 1, 0), Local(2026, 10, 25, 1, 0)}) {
        for (std::int64_t now = change; now < change + 4 * 3600; now += 60 + 7) {
            for (int minute = 0; minute < 60; minute += 5) {
                for (int condition : {0, 1, 2}) {
                    CSchedule s = Schedule(condition, 2, minute, 6);
                    ComputeEventTimes(s, now);
                    const std::int64_t period = condition == 0   ? 3600
                                                : condition == 1 ? 86400
                                                                 : 604800;
                    ASSERT_GT(s.NextEvent.load(), now)
                        << Show(now) << " " << condition << " " << minute;
                    ASSERT_LE(s.NextEvent.load(), now + period + 3600)
                        << Show(now) << " " << condition;
                    const std::int64_t span = s.NextEvent.load() - s.PreviousEvent.load();
                    if (condition == 0)
                        ASSERT_EQ(span, period);
                    else
                        ASSERT_LE(std::abs(span - period), 3600) << Show(now);
                    ASSERT_EQ(s.NextEvent.load() % 60, 0);
                }
            }
        }
    }
}

// In the hour repeated when summer time ends, 02:30 happens twice; an hourly event must be
// the next of them whichever instance the system reads the candidate as.
TEST_F(EventTimesTest, HourlyInTheRepeatedHourTakesTheNearestInstance) {
    for (const int nowIsDst : {1, 0}) {
        for (const int primeIsDst : {1, 0}) {
            std::tm fields{};
            fields.tm_year = 2026 - 1900;
            fields.tm_mon = 9;
            fields.tm_mday = 25;
            fields.tm_hour = 2;
            fields.tm_min = 20;
            fields.tm_isdst = nowIsDst;
            const std::int64_t now = std::mktime(&fields);
            // The C library may guess an ambiguous time from its previous conversion.
            std::tm prime = fields;
            prime.tm_isdst = primeIsDst;
            std::mktime(&prime);
            CSchedule s = Schedule(0, 0, 30);
            ComputeEventTimes(s, now);
            EXPECT_EQ(s.NextEvent.load(), now + 600) << Show(now) << " primed " << primeIsDst;
            EXPECT_EQ(s.PreviousEvent.load(), now + 600 - 3600) << Show(now);
        }
    }
}

// Summer time starts on Sunday 2029-03-25 at 02:00, so 02:30 does not exist that day and
// the event falls at 03:00, when the gap ends. The event one month before is still 02:30, not
// later (which would make the February run count as missed).
TEST_F(EventTimesTest, MonthlyInTheSkippedHourKeepsThePreviousWallClockTime) {
    CSchedule s = Schedule(3, 2, 30, 24);
    ComputeEventTimes(s, Local(2029, 3, 10, 12, 0));
    EXPECT_EQ(Show(s.NextEvent), Show(Local(2029, 3, 25, 3, 0)));
    EXPECT_EQ(Show(s.PreviousEvent), Show(Local(2029, 2, 25, 2, 30)));
    // Seen from February 25th after the event: next in the skipped hour, previous today.
    ComputeEventTimes(s, Local(2029, 2, 25, 2, 30, 5));
    EXPECT_EQ(Show(s.NextEvent), Show(Local(2029, 3, 25, 3, 0)));
    EXPECT_EQ(Show(s.PreviousEvent), Show(Local(2029, 2, 25, 2, 30)));
}

// Daily and weekly events on the days of the changes: a time in the skipped hour falls when
// the gap ends, that day only; a time in the repeated hour falls at its first instance and
// once; whichever instance "now" is, the next event is a later day.
TEST_F(EventTimesTest, DaysOfTheChangesKeepTheWallClockTime) {
    const Case cases[] = {
        {"skipped 02:30 falls at 03:00", Schedule(1, 2, 30), Local(2026, 3, 28, 12, 0),
         Local(2026, 3, 29, 3, 0), Local(2026, 3, 28, 2, 30)},
        {"the day after the gap is 02:30 again", Schedule(1, 2, 30), Local(2026, 3, 29, 3, 0),
         Local(2026, 3, 30, 2, 30), Local(2026, 3, 29, 3, 0)},
        {"weekly in the skipped hour", Schedule(2, 2, 30, 6), Local(2026, 3, 23, 12, 0),
         Local(2026, 3, 29, 3, 0), Local(2026, 3, 22, 2, 30)},
        {"repeated 02:30 at its first instance", Schedule(1, 2, 30), Local(2026, 10, 25, 0, 0),
         Local(2026, 10, 25, 2, 30, 0, 1), Local(2026, 10, 24, 2, 30)},
        {"after the first 02:30", Schedule(1, 2, 30), Local(2026, 10, 25, 2, 30, 0, 1),
         Local(2026, 10, 26, 2, 30), Local(2026, 10, 25, 2, 30, 0, 1)},
        {"in the second 02:xx hour", Schedule(1, 2, 30), Local(2026, 10, 25, 2, 10, 0, 0),
         Local(2026, 10, 26, 2, 30), Local(2026, 10, 25, 2, 30, 0, 1)},
        {"weekly on the 25-hour day", Schedule(2, 10, 0, 6), Local(2026, 10, 25, 10, 0),
         Local(2026, 11, 1, 10, 0), Local(2026, 10, 25, 10, 0)},
    };
    for (const auto& c : cases) {
        CSchedule s = c.Schedule;
        ComputeEventTimes(s, c.Now);
        EXPECT_EQ(Show(s.NextEvent), Show(c.Next)) << c.Name;
        EXPECT_EQ(Show(s.PreviousEvent), Show(c.Previous)) << c.Name;
    }
}

TEST_F(EventTimesTest, InvalidConditionNeverComesDueNorCountsAsMissed) {
    const std::int64_t now = Local(2026, 3, 10, 10, 0);
    for (int condition : {-1, 4, 1000}) {
        CSchedule s = Schedule(condition, 10, 0);
        ComputeEventTimes(s, now);
        EXPECT_EQ(s.NextEvent.load(), NeverDueEvent) << condition;
        EXPECT_EQ(s.PreviousEvent.load(), NeverMissedEvent) << condition;
        // The scheduler runs a set when NextEvent <= now and counts it as missed when
        // PreviousEvent >= LastEvent.
        EXPECT_FALSE(s.NextEvent.load() <= now + 100LL * 365 * 86400);
        EXPECT_FALSE(s.PreviousEvent.load() >= 1);
    }
}

TEST_F(EventTimesTest, CurrentClockGivesTheNextWholeMinute) {
    CSchedule s = Schedule(0, 0, 0);
    const std::int64_t before = std::time(nullptr);
    ComputeEventTimes(s);
    EXPECT_GT(s.NextEvent.load(), before);
    EXPECT_LE(s.NextEvent.load(), before + 3600);
    EXPECT_EQ(s.NextEvent.load() - s.PreviousEvent.load(), 3600);
    EXPECT_EQ(s.NextEvent.load() % 60, 0);
}

} // namespace
} // namespace corvane
