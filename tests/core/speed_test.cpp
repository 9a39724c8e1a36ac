// SPDX-License-Identifier: GPL-3.0-or-later
// The rule between the difficulty level and the movement tick, and its inverse that the game-over
// box shows. The other tests name the rule; these pin its figures.
#include "core/design.h"
#include "core/speed.h"
#include "platform/scroll_ranges.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

TEST(Speed, EachLevelOfTheBarIsTenMillisecondsMore)
{
    for (int level = scroll_range::form3_min; level <= scroll_range::form3_max; ++level) {
        EXPECT_EQ(interval_for_level(level), level * 10) << "level " << level;
        EXPECT_EQ(level_of_interval(interval_for_level(level)), level) << "level " << level;
    }
}

TEST(Speed, TheStartLevelFiveMovesEveryFiftyMilliseconds)
{
    static_assert(design::timer1_interval == interval_for_level(design::form3_value));
    EXPECT_EQ(design::form3_value, 5);
    EXPECT_EQ(design::timer1_interval, 50);
}

// A level with a fraction goes to the nearest millisecond, halves away from zero, exactly as
// std::lround rounds the product: on a grid of halves and quarters, and either side of a half.
TEST(Speed, AFractionRoundsAsLroundDoes)
{
    for (int i = -4000; i <= 4000; ++i) {
        const double level = i / 200.0;
        for (const double l : { std::nextafter(level, -1e9), level, std::nextafter(level, 1e9) })
            ASSERT_EQ(interval_for_level(l), std::lround(l * 10)) << "level " << l;
    }
    EXPECT_EQ(interval_for_level(0.05), 1);
    EXPECT_EQ(interval_for_level(0.25), 3);
    EXPECT_EQ(interval_for_level(-0.25), -3);
    EXPECT_EQ(interval_for_level(0.04), 0);
}

// The game-over box shows the interval as a level: turbo's milliseconds as tenths.
TEST(Speed, TheLevelShownIsTheIntervalOverTen)
{
    const struct {
        int interval;
        double level;
    } rows[] = { { 50, 5 }, { 200, 20 }, { 10, 1 }, { 3, 0.3 }, { 1, 0.1 }, { 0, 0 } };
    for (const auto &r : rows)
        EXPECT_DOUBLE_EQ(level_of_interval(r.interval), r.level) << r.interval << " ms";
}

} // namespace
} // namespace vinkerpo::testing
