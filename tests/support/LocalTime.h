// Local wall-clock times for tests of due times, and a time zone pinned for one test.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace corvane::test {

// Sets TZ for the lifetime of the object and puts the previous value back.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* tz = std::getenv("TZ"))
            Saved = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (Saved)
            setenv("TZ", Saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> Saved;
};

// Wall-clock time in the current zone; `dst` 1 or 0 picks an instance of the hour repeated
// when summer time ends, -1 lets the system choose.
inline std::int64_t Local(int year, int month, int day, int hour, int minute, int second = 0,
                          int dst = -1) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = dst;
    return std::mktime(&fields);
}

// "Mon 2026-06-01 10:00:00 CEST", for failure messages.
inline std::string Show(std::int64_t time) {
    const std::time_t t = time;
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%a %Y-%m-%d %H:%M:%S %Z", &local);
    return text;
}

} // namespace corvane::test
