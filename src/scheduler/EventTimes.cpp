// Due times of hourly, daily, weekly and monthly schedules, in local time.
#include "scheduler/EventTimes.h"

#include "platform/SystemInfo.h"
#include "session/Schedule.h"

#include <ctime>

namespace corvane {
namespace {

enum Condition { Hourly = 0, Daily = 1, Weekly = 2, Monthly = 3 };

constexpr std::int64_t Hour = 3600, Day = 86400, Week = 604800;

// Local calendar fields to seconds since 1970; the system decides whether daylight-saving
// time applies. Fields out of range are normalised (month 12 is January of the next year).
std::int64_t ToTime(std::tm fields) {
    fields.tm_isdst = -1;
    if (fields.tm_year < 0)
        return 0;
    return static_cast<std::int64_t>(std::mktime(&fields));
}

std::int64_t PeriodSeconds(int condition) {
    return condition == Hourly ? Hour : condition == Daily ? Day : Week;
}

std::tm ToLocal(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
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

// The due time in the current hour, day, Monday-to-Sunday week or month; it may have passed.
std::int64_t CandidateTime(const CSchedule& s, const std::tm& fields) {
    std::int64_t t = ToTime(fields);
    if (s.Condition == Weekly) {
        const int today = fields.tm_wday == 0 ? 6 : fields.tm_wday - 1; // Monday = 0
        t += static_cast<std::int64_t>(s.Weekday - today) * Day;
    }
    return t;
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

} // namespace

void ComputeEventTimes(CSchedule& schedule, std::int64_t now) {
    if (schedule.Condition < Hourly || schedule.Condition > Monthly) {
        // Never due and never missed, rather than due at every check.
        schedule.NextEvent = NeverDueEvent;
        schedule.PreviousEvent = NeverMissedEvent;
        return;
    }
    std::tm today = ToLocal(now);
    today.tm_sec = 0;
    const std::tm fields = CandidateFields(schedule, today);
    const std::int64_t t = CandidateTime(schedule, fields);

    if (schedule.Condition == Monthly) {
        // Calendar months: the wall-clock time holds across daylight-saving changes.
        const bool thisMonth = t > now;
        const std::tm nextFields = thisMonth ? fields : Shifted(fields, 1);
        schedule.NextEvent = thisMonth ? t : ToTime(nextFields);
        // From the schedule's own fields, not from NextEvent read back: a time in the hour
        // skipped when summer time starts reads back an hour later, and a previous event an
        // hour late would count as missed although it ran.
        schedule.PreviousEvent = ToTime(Shifted(nextFields, -1));
        return;
    }
    // Periods are added in absolute seconds: across a daylight-saving change a daily or
    // weekly event is one hour off its wall-clock time until it is computed again.
    const std::int64_t period = PeriodSeconds(schedule.Condition);
    std::int64_t next = t > now ? t : t + period;
    // An ambiguous local time (the hour repeated when summer time ends) may be read as its
    // earlier instance; the next event must still lie after now, or it would run again at
    // every check.
    while (next <= now)
        next += period;
    // Read as its later instance, an hourly candidate would skip the earlier one.
    while (schedule.Condition == Hourly && next - period > now)
        next -= period;
    schedule.NextEvent = next;
    schedule.PreviousEvent = next - period;
}

void ComputeEventTimes(CSchedule& schedule) {
    ComputeEventTimes(schedule, Now());
}

} // namespace corvane
