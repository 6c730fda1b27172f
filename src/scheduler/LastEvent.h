// LastEvent: when the scheduler last ran an event, the mark that missed events are found by.
#pragma once

#include "platform/RegistryStore.h"

#include <cstdint>

namespace corvane {

// DWORD value under "Software\Marrowfield\Corvane\Settings\Scheduler": seconds since 1970 UTC
// of the last scheduled run plus one second.
inline constexpr const char* LastEventValue = "LastEvent";

// The recorded time; `now` when it is missing, 0 or cannot be read.
std::int64_t ReadLastEvent(const RegistryStore& store, std::int64_t now);
// Records `time`; failures are ignored. Held as an unsigned 32-bit value (until 2106).
void WriteLastEvent(const RegistryStore& store, std::int64_t time);

} // namespace corvane
