// Due times of a set's schedule: the next event strictly after now and the one before it.
#pragma once

#include <cstdint>
#include <limits>

namespace corvane {

class CSchedule;

// Event times of a schedule whose Condition is outside 0..3 (the drive condition among them):
// it never comes due and never counts as missed.
inline constexpr std::int64_t NeverDueEvent = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t NeverMissedEvent = std::numeric_limits<std::int64_t>::min();

// Sets schedule.NextEvent (the first due time strictly after `now`, on a whole minute in
// local time) and schedule.PreviousEvent (the due time one period before it) from the
// schedule's condition fields. Does not look at Active. `now` is seconds since 1970 UTC;
// the local time zone is the process's (TZ).
void ComputeEventTimes(CSchedule& schedule, std::int64_t now);

// The same at the current time.
void ComputeEventTimes(CSchedule& schedule);

} // namespace corvane
