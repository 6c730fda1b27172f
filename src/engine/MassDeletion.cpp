// The mass-deletion guard's rule and words.
#include "engine/MassDeletion.h"

#include "paths/Format.h"

namespace corvane {

bool NeedsMassDeletionQuestion(std::size_t items, std::size_t held, std::uint32_t minimumCount,
                               std::uint32_t percent) {
    if (minimumCount == 0 || percent == 0 || items < minimumCount)
        return false;
    // In integers, so 50 % of 20 is exactly 10 and 10 items of 20 do not ask.
    return static_cast<std::uint64_t>(items) * 100 > static_cast<std::uint64_t>(held) * percent;
}

std::string MassDeletionSkippedText(const CMassDeletion& deletion, std::uint32_t percent) {
    return FormatText("%zu of the %zu items in %s were not removed: more than %u%% of the backup "
                      "would have gone, and nobody was there to confirm it",
                      deletion.Items, deletion.Held, deletion.BackupFolder.c_str(), percent);
}

} // namespace corvane
