// Expansion of environment variables (%NAME%) and path tags (<YEAR>, <COMPUTER>, ...) in the
// folders of a backup entry.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

class CClock;

// Expands %NAME% environment variables first, then the tags <COMPUTER>, <USER>, <YEAR>,
// <MONTH>, <MONTHNAME>, <DAY>, <WEEKDAY>, <WEEKNUMBER>, <HOUR12>, <AMPM>, <HOUR24>,
// <MINUTE>, <PROFILE>, <USERPROFILE> and <COMMONPROFILE> in that order (exact, case-sensitive
// matches; every occurrence). All time tags use one reading of the clock, in local time.
// A text without "<" and "%" is returned unchanged. Safe on any thread.
std::string ExpandPathTags(const std::string& text);

// The same with the current time given (seconds since 1970 UTC).
std::string ExpandPathTags(const std::string& text, std::int64_t now);

// The same reading `clock`, only when a time tag is there.
std::string ExpandPathTags(const std::string& text, const CClock& clock);

} // namespace corvane
