// Due times of hourly, daily, weekly and monthly schedules, in local time.
#include "scheduler/EventTimes.h"

#include "platform/CalendarTime.h"
#include "platform/SystemInfo.h"
#include "session/Schedule.h"

#include <algorithm>

namespace corvane {
namespace {

enum Condition { Hourly = 0, Daily = 1, Weekly = 2, Monthly = 3 };

constexpr std::int64_t Hour = 3600;

std::tm ToLocal(std::int64_t time) {
    return LocalFields(time).value_or(std::tm{});
}

// Orders local calendar fields by their wall-clock reading.
int CompareWallClock(const std::tm& a, const std::tm& b) {
    const int left[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
    const int right[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
    for (int i = 0; i < 6; ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}

std::int64_t MakeTime(std::tm fields, int dst) {
    fields.tm_isdst = dst;
    return LocalInstant(fields);
}

// The instant the local wall clock first reads `fields` (out-of-range days and months are
// carried into the next month or year). A time repeated when summer time ends is its earlier
// instance; a time skipped when it starts is the first instant after the gap, so that a 02:30
// event runs at 03:00 on that day.
std::int64_t ToTime(std::tm fields) {
    if (fields.tm_year < 0)
        return 0;
    // Carry the date at noon, away from the night-time changes of the offset.
    std::tm date = fields;
    date.tm_hour = 12;
    date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    LocalInstant(date);
    std::tm wanted = date;
    wanted.tm_hour = fields.tm_hour;
    wanted.tm_min = fields.tm_min;
    wanted.tm_sec = fields.tm_sec;

    // Read as summer time and as standard time: either instant may show the wanted reading.
    const std::int64_t readings[] = {MakeTime(wanted, 1), MakeTime(wanted, 0)};
    std::int64_t found = 0;
    bool any = false;
    for (const std::int64_t t : readings) {
        if (CompareWallClock(ToLocal(t), wanted) == 0 && (!any || t < found)) {
            found = t;
            any = true;
        }
    }
    if (any)
        return found;
    // In the gap: the first second whose reading is past the wanted one lies between the two.
    std::int64_t low = std::min(readings[0], readings[1]);
    std::int64_t high = std::max(readings[0], readings[1]);
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (CompareWallClock(ToLocal(middle), wanted) > 0)
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

// Today's local fields with the schedule's time (and day of the month) put in.
std::tm CandidateFields(const CSchedule& s, std::tm fields) {
    switch (s.Condition) {
    case Hourly:
        fields.tm_min = s.HourlyMinutes;
        break;
    case Daily:
        fields.tm_hour = s.DailyHour;
        fields.tm_min = s.DailyMinute;
        break;
    case Weekly:
        fields.tm_hour = s.WeeklyHour;
        fields.tm_min = s.WeeklyMinute;
        break;
    case Monthly:
        fields.tm_mday = s.Monthday + 1;
        fields.tm_hour = s.MonthlyHour;
        fields.tm_min = s.MonthlyMinute;
        break;
    }
    return fields;
}

// The same fields `months` months later (or earlier), the year carried.
std::tm Shifted(std::tm fields, int months) {
    fields.tm_mon += months;
    fields.tm_year += fields.tm_mon / 12;
    fields.tm_mon %= 12;
    if (fields.tm_mon < 0) {
        fields.tm_mon += 12;
        --fields.tm_year;
    }
    return fields;
}

// The schedule's fields in the current hour, day, Monday-to-Sunday week or month; the time
// they name may have passed.
std::tm CandidateDay(const CSchedule& s, std::tm fields) {
    fields = CandidateFields(s, fields);
    if (s.Condition == Weekly) {
        const int today = fields.tm_wday == 0 ? 6 : fields.tm_wday - 1; // Monday = 0
        fields.tm_mday += s.Weekday - today;
    }
    return fields;
}

// The same fields `periods` days, weeks or months later (or earlier), on the calendar.
std::tm Advanced(const CSchedule& s, std::tm fields, int periods) {
    if (s.Condition == Daily)
        fields.tm_mday += periods;
    else if (s.Condition == Weekly)
        fields.tm_mday += 7 * periods;
    else
        fields = Shifted(fields, periods);
    return fields;
}

} // namespace

void ComputeEventTimes(CSchedule& schedule, std::int64_t now) {
    if (schedule.Condition < Hourly || schedule.Condition > Monthly) {
        // Never due and never missed, rather than due at every check. The drive condition has
        // no due times either: the loop runs it when the drive comes.
        schedule.NextEvent = NeverDueEvent;
        schedule.PreviousEvent = NeverMissedEvent;
        return;
    }
    std::tm today = ToLocal(now);
    today.tm_sec = 0;

    if (schedule.Condition == Hourly) {
        // Whole hours of elapsed time: every hour has its event, the repeated one included.
        std::tm fields = CandidateFields(schedule, today);
        fields.tm_isdst = -1;
        std::int64_t next = LocalInstant(fields);
        // The current hour's reading may resolve to the other instance of a repeated hour.
        while (next <= now)
            next += Hour;
        while (next - Hour > now)
            next -= Hour;
        schedule.NextEvent = next;
        schedule.PreviousEvent = next - Hour;
        return;
    }
    // Days, weeks and months on the calendar: the event keeps its wall-clock time across
    // daylight-saving changes.
    const std::tm fields = CandidateDay(schedule, today);
    const std::int64_t t = ToTime(fields);
    const std::tm nextFields = t > now ? fields : Advanced(schedule, fields, 1);
    schedule.NextEvent = t > now ? t : ToTime(nextFields);
    // From the schedule's own fields, not from NextEvent read back: a time in the hour skipped
    // when summer time starts reads back later, and a previous event late by that would count
    // as missed although it ran.
    schedule.PreviousEvent = ToTime(Advanced(schedule, nextFields, -1));
}

void ComputeEventTimes(CSchedule& schedule) {
    ComputeEventTimes(schedule, Now());
}

} // namespace corvane
