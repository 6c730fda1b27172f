// The schedule of one backup set: when scheduled events fire and what they run.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace corvane {

// Condition: the set runs when the file system holding a backup folder of it is mounted, at
// most once per DriveHours hours. The timed conditions are 0 to 3.
inline constexpr std::int32_t DriveConnectedCondition = 4;
inline constexpr std::int32_t DefaultDriveHours = 24;

class CSchedule {
  public:
    // All integers 0, Email empty, both event times at 2038-01-01 00:00:00 local time.
    CSchedule();

    // Copies the persistent values only; NextEvent and PreviousEvent of the target stay.
    CSchedule(const CSchedule& other);
    CSchedule& operator=(const CSchedule& other);

    // The fourteen integers and Email equal (Email case-sensitive); event times take no part.
    bool Equals(const CSchedule& other) const;

    std::int32_t Active = 0;    // 1 when scheduled events of the set are enabled
    std::int32_t Action = 0;    // 0 Backup, 1 Restore
    std::int32_t Condition = 0; // 0 hourly, 1 daily, 2 weekly, 3 monthly, 4 drive connected
    std::int32_t HourlyMinutes = 0;
    std::int32_t DailyHour = 0;
    std::int32_t DailyMinute = 0;
    std::int32_t WeeklyHour = 0;
    std::int32_t WeeklyMinute = 0;
    std::int32_t MonthlyHour = 0;
    std::int32_t MonthlyMinute = 0;
    std::int32_t Weekday = 0;  // 0 Monday .. 6 Sunday
    std::int32_t Monthday = 0; // 0..27 for day 1..28
    std::int32_t SendEmail = 0;
    std::string Email;
    std::int32_t DriveHours = DefaultDriveHours; // 0: every time the drive comes

    // Run-time only (seconds since 1970 UTC): computed by the scheduler, never saved,
    // copied or compared. Atomic because the scheduler thread writes them while windows read.
    std::atomic<std::int64_t> NextEvent;
    std::atomic<std::int64_t> PreviousEvent;
};

// 2038-01-01 00:00:00 in local time, the event time of a schedule never computed.
std::int64_t DefaultEventTime();

} // namespace corvane
