// The main window's summary line over all entries of the active set.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::gui {

// What the summary line shows before any scan delivered numbers.
inline constexpr const char* kSummaryPrompt =
    "Right-click in list and choose 'Rescan' to get summary.";

// "%d files, %d folders", followed, when `totalSize` is not 0, by the total size, the size on
// disk and the cluster size they were rounded to.
std::string SummaryLineText(std::int64_t files, std::int64_t folders, std::uint64_t totalSize,
                            std::uint64_t sizeOnDisk, std::uint64_t clusterBytes);

} // namespace corvane::gui
