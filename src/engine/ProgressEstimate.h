// How far a pass has come and how long it still needs, from the bytes it has moved: the rate
// over the last seconds (a large file and a thousand small ones alike) and the time left.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace corvane {

class CProgressEstimate {
  public:
    // `milliseconds` is a steady clock reading; samples older than the window are dropped.
    void Sample(std::int64_t milliseconds, std::uint64_t bytesDone);
    // Bytes per second over the recent samples; 0 while too little time has passed or nothing
    // moved.
    double Rate() const;
    // Whole seconds until `bytesTotal`, or -1 while the rate is unknown.
    std::int64_t SecondsLeft(std::uint64_t bytesTotal) const;

  private:
    std::deque<std::pair<std::int64_t, std::uint64_t>> Samples;
};

// `done` of `total` as a whole percentage, 100 exactly when all is done (0 of 0 is 0).
int ProgressPercent(std::uint64_t done, std::uint64_t total);

// The tray's text while a pass runs: "42% completed", with ", 00:03:10 left" once known.
std::string ProgressTooltip(int percent, std::int64_t secondsLeft);

} // namespace corvane
