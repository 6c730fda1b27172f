// The schedule of one backup set.
#include "session/Schedule.h"

#include "platform/CalendarTime.h"

namespace corvane {

// tm_year counts from 1900 and tm_mon from 0, so this is 1 January 2038 (year 138, month 0) at
// midnight, with the time fields left at 0.
std::int64_t DefaultEventTime() {
    std::tm local{};
    local.tm_year = 2038 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    // -1 is the tm value for "daylight saving unknown", which leaves that to the conversion
    // instead of forcing standard or summer time.
    local.tm_isdst = -1;
    return LocalInstant(local);
}

// NextEvent is declared before PreviousEvent, so it already holds its value when PreviousEvent
// copies it, and one call serves both.
CSchedule::CSchedule() : NextEvent(DefaultEventTime()), PreviousEvent(NextEvent.load()) {}

// Delegating first gives the atomics, which cannot be copied, their default times before the
// persistent values are assigned.
CSchedule::CSchedule(const CSchedule& other) : CSchedule() {
    *this = other;
}

// A new persistent member must be added both here and in Equals, or copies and the modified check
// will miss it.
CSchedule& CSchedule::operator=(const CSchedule& other) {
    Active = other.Active;
    Action = other.Action;
    Condition = other.Condition;
    HourlyMinutes = other.HourlyMinutes;
    DailyHour = other.DailyHour;
    DailyMinute = other.DailyMinute;
    WeeklyHour = other.WeeklyHour;
    WeeklyMinute = other.WeeklyMinute;
    MonthlyHour = other.MonthlyHour;
    MonthlyMinute = other.MonthlyMinute;
    Weekday = other.Weekday;
    Monthday = other.Monthday;
    SendEmail = other.SendEmail;
    Email = other.Email;
    DriveHours = other.DriveHours;
    return *this;
}

bool CSchedule::Equals(const CSchedule& other) const {
    return Active == other.Active && Action == other.Action && Condition == other.Condition &&
           HourlyMinutes == other.HourlyMinutes && DailyHour == other.DailyHour &&
           DailyMinute == other.DailyMinute && WeeklyHour == other.WeeklyHour &&
           WeeklyMinute == other.WeeklyMinute && MonthlyHour == other.MonthlyHour &&
           MonthlyMinute == other.MonthlyMinute && Weekday == other.Weekday &&
           Monthday == other.Monthday && SendEmail == other.SendEmail && Email == other.Email &&
           DriveHours == other.DriveHours;
}

} // namespace corvane
