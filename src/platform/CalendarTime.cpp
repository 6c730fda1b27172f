// Calendar time through the C library: localtime_r, gmtime_r, mktime and strftime.
#include "platform/CalendarTime.h"

namespace corvane {

// localtime_r fills this call's own struct rather than the C library's shared one, so calls from
// several threads do not overwrite each other; a null return becomes nullopt.
std::optional<std::tm> LocalFields(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    if (!localtime_r(&t, &fields))
        return std::nullopt;
    return fields;
}

std::optional<std::tm> UtcFields(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    if (!gmtime_r(&t, &fields))
        return std::nullopt;
    return fields;
}

std::int64_t LocalInstant(std::tm& fields) {
    // mktime also fills tm_wday and tm_yday and may move the other fields, which is why `fields`
    // is not const.
    return static_cast<std::int64_t>(std::mktime(&fields));
}

std::string FormatFields(const std::tm& fields, std::string_view pattern) {
    const std::string format(pattern);
    char buffer[128];
    // strftime returns 0 both when the text needs more than 127 bytes plus its terminator and when
    // the pattern yields nothing; either way the result is "".
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &fields);
    return std::string(buffer, length);
}

} // namespace corvane
