/*
 * Formats the summary line from scan totals: the file and folder counts, then the three sizes only
 * when the total size is nonzero.
 */
#include "gui/main/SummaryLine.h"

#include "paths/Format.h"

namespace corvane::gui {

std::string SummaryLineText(std::int64_t files, std::int64_t folders, std::uint64_t totalSize,
                            std::uint64_t sizeOnDisk, std::uint64_t clusterBytes) {
    std::string text = FormatText("%lld files, %lld folders", static_cast<long long>(files),
                                  static_cast<long long>(folders));
    // With totalSize 0 the text ends after the counts, for example "3 files, 2 folders".
    if (totalSize == 0)
        return text;
    return text + " (" + FormatSize(totalSize) + "), size on disk " + FormatSize(sizeOnDisk) +
           " (" + FormatSize(clusterBytes) + " cluster size)";
}

} // namespace corvane::gui
