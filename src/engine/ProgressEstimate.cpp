#include "engine/ProgressEstimate.h"

#include "paths/Format.h"

#include <cmath>

namespace corvane {

namespace {
// Long enough to smooth a pause between files, short enough to follow a slower disk.
constexpr std::int64_t kWindowMs = 10'000;
// Less than this tells nothing yet.
constexpr std::int64_t kShortestMs = 1'000;
} // namespace

void CProgressEstimate::Sample(std::int64_t milliseconds, std::uint64_t bytesDone) {
    // A count that moves back (a retried copy) or a clock that wraps: start over rather than
    // report a negative rate.
    if (!Samples.empty() &&
        (bytesDone < Samples.back().second || milliseconds < Samples.back().first))
        Samples.clear();
    Samples.emplace_back(milliseconds, bytesDone);
    while (Samples.size() > 2 && milliseconds - Samples[1].first >= kWindowMs)
        Samples.pop_front();
}

double CProgressEstimate::Rate() const {
    if (Samples.size() < 2)
        return 0;
    const auto& [firstMs, firstBytes] = Samples.front();
    const auto& [lastMs, lastBytes] = Samples.back();
    if (lastMs - firstMs < kShortestMs || lastBytes <= firstBytes)
        return 0;
    return static_cast<double>(lastBytes - firstBytes) * 1000.0 /
           static_cast<double>(lastMs - firstMs);
}

std::int64_t CProgressEstimate::SecondsLeft(std::uint64_t bytesTotal) const {
    const double rate = Rate();
    if (rate <= 0)
        return -1;
    const std::uint64_t done = Samples.back().second;
    const std::uint64_t left = bytesTotal > done ? bytesTotal - done : 0;
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(left) / rate));
}

int ProgressPercent(std::uint64_t done, std::uint64_t total) {
    if (total == 0)
        return 0;
    if (done >= total)
        return 100;
    // Without the overflow of done x 100 for the largest counts.
    return static_cast<int>(static_cast<unsigned __int128>(done) * 100 / total);
}

std::string ProgressTooltip(int percent, std::int64_t secondsLeft) {
    std::string text = std::to_string(percent) + "% completed";
    if (secondsLeft >= 0)
        text += ", " + FormatElapsed(secondsLeft, "%H:%M:%S") + " left";
    return text;
}

} // namespace corvane
