// The rate, time left and percentage a running pass shows.
#include "engine/ProgressEstimate.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ProgressEstimateTest, TimeLeftFollowsTheRecentRate) {
    CProgressEstimate estimate;
    EXPECT_EQ(estimate.SecondsLeft(1000), -1);
    estimate.Sample(0, 0);
    estimate.Sample(500, 50);
    EXPECT_EQ(estimate.SecondsLeft(1000), -1) << "half a second tells nothing yet";
    estimate.Sample(1000, 100);
    EXPECT_DOUBLE_EQ(estimate.Rate(), 100.0);
    EXPECT_EQ(estimate.SecondsLeft(1000), 9);
    // A disk that slows down: after the window only the slow part counts.
    for (std::int64_t ms = 2000; ms <= 30000; ms += 1000)
        estimate.Sample(ms, 100 + static_cast<std::uint64_t>(ms / 1000 - 1) * 10);
    EXPECT_DOUBLE_EQ(estimate.Rate(), 10.0);
    EXPECT_EQ(estimate.SecondsLeft(1000), 61);
}

TEST(ProgressEstimateTest, AStallOrACountThatMovesBackIsUnknownNotNegative) {
    CProgressEstimate estimate;
    estimate.Sample(0, 500);
    estimate.Sample(3000, 500);
    EXPECT_EQ(estimate.SecondsLeft(1000), -1);
    estimate.Sample(4000, 100); // a retried copy starts over
    estimate.Sample(4500, 200);
    EXPECT_EQ(estimate.SecondsLeft(1000), -1);
    estimate.Sample(5000, 300);
    EXPECT_EQ(estimate.SecondsLeft(1000), 4); // 200 bytes a second, 700 left
    EXPECT_EQ(estimate.SecondsLeft(100), 0);
}

TEST(ProgressEstimateTest, PercentEndsFullAndTooltipAddsTheTimeLeftOnceKnown) {
    EXPECT_EQ(ProgressPercent(0, 0), 0);
    EXPECT_EQ(ProgressPercent(10, 10), 100);
    EXPECT_EQ(ProgressPercent(999, 1000), 99);
    EXPECT_EQ(ProgressPercent(1ULL << 62, 1ULL << 62), 100);
    EXPECT_EQ(ProgressTooltip(42, -1), "42% completed");
    EXPECT_EQ(ProgressTooltip(42, 190), "42% completed, 00:03:10 left");
}

} // namespace
} // namespace corvane
