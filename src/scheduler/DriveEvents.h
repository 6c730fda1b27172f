// When each set last ran because its backup drive came: the mark its "at most once per N
// hours" is counted from, kept across starts of the program.
#pragma once

#include "platform/RegistryStore.h"

#include <cstdint>
#include <string>

namespace corvane {

// DWORD values named after the sets under
// "Software\Marrowfield\Corvane\Settings\Scheduler\DriveEvents": seconds since 1970 UTC.
std::int64_t ReadDriveEvent(const RegistryStore& store, const std::string& setName);
// Failures are ignored.
void WriteDriveEvent(const RegistryStore& store, const std::string& setName, std::int64_t time);

// Whether a set that last ran for its drive at `last` (0: never) may run again at `now`.
bool DriveEventAllowed(std::int64_t last, std::int32_t hours, std::int64_t now);

} // namespace corvane
