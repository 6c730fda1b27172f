// The mass-deletion guard: a backup that would remove a large part of an entry's backup
// asks first, and an unattended one leaves those items where they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// What the question shows: the entry's backup folder, how many items would go out of how many
// it holds, and the first of them.
struct CMassDeletion {
    std::string BackupFolder;
    std::size_t Items = 0;
    std::size_t Held = 0;
    std::vector<std::string> FirstPaths;
};

// How many paths the question lists.
inline constexpr std::size_t MassDeletionShownPaths = 10;

enum class MassDeletionAnswer {
    Continue,      // remove them
    SkipDeletions, // keep this entry's items; the run goes on
    Abort,         // cancel the run
};

// Whether removing `items` of the `held` items of a backup needs the question: at least
// `minimumCount` items and more than `percent` per cent of them. 0 for either switches the
// guard off.
bool NeedsMassDeletionQuestion(std::size_t items, std::size_t held, std::uint32_t minimumCount,
                               std::uint32_t percent);

// The error line of an unattended run that left an entry's items.
std::string MassDeletionSkippedText(const CMassDeletion& deletion, std::uint32_t percent);

} // namespace corvane
