// When each set last ran because its backup drive came.
#include "scheduler/DriveEvents.h"

#include "settings/RegistryKey.h"

namespace corvane {
namespace {
constexpr const char* DriveEventsKeyFormat = "Software\\%s\\%s\\Settings\\Scheduler\\DriveEvents";
}

std::int64_t ReadDriveEvent(const RegistryStore& store, const std::string& setName) {
    CRegistryKey key(store);
    if (key.Open(HKey::CurrentUser, DriveEventsKeyFormat, kMakerName, kProductName) !=
        kErrorSuccess)
        return 0;
    uint32_t value = 0;
    key.ReadDword(setName, value, 0);
    key.Close();
    return value;
}

void WriteDriveEvent(const RegistryStore& store, const std::string& setName, std::int64_t time) {
    CRegistryKey key(store);
    if (key.Create(HKey::CurrentUser, DriveEventsKeyFormat, kMakerName, kProductName) !=
        kErrorSuccess)
        return;
    key.WriteDword(setName, static_cast<uint32_t>(time));
    key.Close();
}

bool DriveEventAllowed(std::int64_t last, std::int32_t hours, std::int64_t now) {
    if (last <= 0 || hours <= 0)
        return true;
    // A clock set back makes the last run lie ahead: the wait is not stretched by it.
    return now - last >= static_cast<std::int64_t>(hours) * 3600 || now < last;
}

} // namespace corvane
