// The clocks the program reads: calendar time and the monotonic tick count. Handed over as an
// object so tests can set the time.
#pragma once

#include <cstdint>

namespace corvane {

class CClock {
  public:
    virtual ~CClock() = default;
    // Calendar time in seconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t Now() const = 0;
    // Monotonic clock in milliseconds, wrapping as a signed 32-bit value.
    virtual std::int32_t TickCount() const = 0;
};

// The system's clocks.
class CSystemClock final : public CClock {
  public:
    std::int64_t Now() const override;
    std::int32_t TickCount() const override;
};

} // namespace corvane
