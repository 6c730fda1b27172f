// LastEvent: when the scheduler last ran an event, the mark that missed events are found by.
#include "scheduler/LastEvent.h"

#include "settings/RegistryKey.h"

namespace corvane {

namespace {
constexpr const char* SchedulerKeyFormat = "Software\\%s\\%s\\Settings\\Scheduler";
}

std::int64_t ReadLastEvent(const RegistryStore& store, std::int64_t now) {
    CRegistryKey key(store);
    if (key.Open(HKey::CurrentUser, SchedulerKeyFormat, kMakerName, kProductName) != kErrorSuccess)
        return now;
    uint32_t value = 0;
    key.ReadDword(LastEventValue, value, 0);
    key.Close();
    return value == 0 ? now : static_cast<std::int64_t>(value);
}

void WriteLastEvent(const RegistryStore& store, std::int64_t time) {
    CRegistryKey key(store);
    if (key.Create(HKey::CurrentUser, SchedulerKeyFormat, kMakerName, kProductName) !=
        kErrorSuccess)
        return;
    key.WriteDword(LastEventValue, static_cast<uint32_t>(time));
    key.Close();
}

} // namespace corvane
