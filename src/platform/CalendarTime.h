// Calendar fields of an instant and back, in local time (the C library's time zone rules) or
// UTC, and their formatting. The only place that calls the C library's time functions.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The local calendar fields of `time` (seconds since 1970 UTC); none when the C library cannot
// represent it.
std::optional<std::tm> LocalFields(std::int64_t time);

// The UTC calendar fields of `time`; none when the C library cannot represent it.
std::optional<std::tm> UtcFields(std::int64_t time);

// The instant at which the local wall clock reads `fields`, as mktime reads them (tm_isdst > 0
// summer time, 0 standard time, < 0 whichever applies); out-of-range values are carried and
// `fields` is normalised in place. -1 when there is no such instant.
std::int64_t LocalInstant(std::tm& fields);

// `fields` formatted by the strftime `pattern`, at most 127 bytes; "" when longer.
std::string FormatFields(const std::tm& fields, std::string_view pattern);

} // namespace corvane
