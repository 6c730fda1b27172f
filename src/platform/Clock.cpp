// The system's clocks, as an object.
#include "platform/Clock.h"

#include "platform/SystemInfo.h"

namespace corvane {

std::int64_t CSystemClock::Now() const {
    return corvane::Now();
}

std::int32_t CSystemClock::TickCount() const {
    return corvane::TickCount();
}

} // namespace corvane
