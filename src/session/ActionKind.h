// The two actions a set runs. Session files and the log store them as these numbers; a damaged
// file can hold any other number, which is kept as read and refused when the set would run.
#pragma once

#include <cstdint>

namespace corvane {

enum class ActionKind : std::int32_t { Backup = 0, Restore = 1 };

constexpr bool IsKnownAction(ActionKind action) {
    return action == ActionKind::Backup || action == ActionKind::Restore;
}

constexpr ActionKind ActionFromNumber(std::int32_t stored) {
    return static_cast<ActionKind>(stored);
}

constexpr std::int32_t ActionNumber(ActionKind action) {
    return static_cast<std::int32_t>(action);
}

} // namespace corvane
