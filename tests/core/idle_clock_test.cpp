// SPDX-License-Identifier: GPL-3.0-or-later
// The idle decoration and the game clock in the title.
#include "fixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace vinkerpo::testing {
namespace {

TEST(Idle, FirstCellIsPaintedOnThe301stTick)
{
    Game g;
    // Both counters are compared with a snapshot, so whatever the load painted or reseeded does
    // not count.
    const auto before = g.mt.Shape1.fill_writes;
    const long long seeds = g.mt.services.reseeds;
    g.idle(300);
    EXPECT_EQ(g.mt.Shape1.fill_writes, before);
    // The generator is reseeded on every idle tick, including those that paint nothing.
    EXPECT_EQ(g.mt.services.reseeds - seeds, 300);
    g.mt.services.scripted = { draw_for(1400), 0.99 }; // cell first, then the colour index 5
    g.idle();
    EXPECT_EQ(g.at(1400), colour::magenta);
}

TEST(Idle, PaintsAnyColourOverAnythingAndNeverTheLegend)
{
    Game g;
    const int food = g.cells_of(colour::blue).at(0);
    // Skips the wait: with 300 ticks counted, the next one already paints.
    g.f.jouto = 300;
    const Colour by_index[]
        = { colour::blue, colour::yellow, colour::red, colour::green, colour::magenta };
    for (int i = 0; i < 5; ++i) {
        // Each draw lies in the middle of its fifth of the range, away from rounding at the
        // borders. For i = 2 it is 0.5, which times five gives 2.5 and so the third colour, red.
        g.mt.services.scripted = { draw_for(food), (i + 0.5) / 5 };
        g.idle();
        EXPECT_EQ(g.at(food), by_index[i]);
    }
    // Black is not among the colours, so a painted cell never turns black again. 5000 draws over
    // 1360 cells leave few untouched, far below the limit of 359.
    g.idle(5000);
    EXPECT_EQ(g.at(0), colour::blue);
    EXPECT_EQ(g.at(1), colour::yellow);
    EXPECT_LT(g.cells_of(colour::black).size(), 1359u - 1000u);
}

// A counter at its top stays there and the decoration goes on, however long the game idles.
TEST(Idle, TheCounterAtItsTopKeepsPainting)
{
    Game g;
    // One more increment would overflow the 32-bit counter, so the tick has to paint without
    // counting further.
    g.f.jouto = std::numeric_limits<std::int32_t>::max();
    g.mt.services.scripted = { draw_for(1400), 0.99 };
    g.idle();
    EXPECT_EQ(g.f.jouto, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(g.at(1400), colour::magenta);
}

TEST(Idle, DecorationStopsForAGameAndCountsAgainAfterIt)
{
    Game g;
    g.idle(350);
    g.start(41);
    EXPECT_FALSE(g.mt.Timer3.enabled());
    g.tick(21);
    EXPECT_TRUE(g.mt.Timer3.enabled());
    // Counting starts from zero, so the decoration waits another 300 ticks after the game.
    EXPECT_EQ(g.f.jouto, 0);
}

struct ClockCase {
    const char *name;
    std::int16_t h, m, s;
    const char *next;
};

class Clock : public ::testing::TestWithParam<ClockCase> { };

TEST_P(Clock, CarriesAndShowsTheTimeInTheTitle)
{
    const ClockCase &c = GetParam();
    Game g;
    g.start(1000);
    // The time is set directly so that one tick reaches each carry without thousands of ticks
    // before it.
    g.f.tunnit = c.h;
    g.f.minuutit = c.m;
    g.f.sekunnit = c.s;
    g.clock();
    const std::string title = g.mt.form1.title();
    // The name's 12 characters, 31 blanks and 8 characters of time add up to the 51 checked below.
    EXPECT_EQ(title, "Vinkerpo 1.3" + std::string(31, ' ') + c.next);
    EXPECT_EQ(title.size(), 51u);
}

// The hour wraps only after 24 has run its full course: 23:59.59 is followed by 24:00.00, and
// 24:59.59 by 00:00.00.
INSTANTIATE_TEST_SUITE_P(Title, Clock,
    ::testing::Values(ClockCase { "first_tick", 0, 0, 0, "00:00.01" },
        ClockCase { "minute", 0, 0, 59, "00:01.00" }, ClockCase { "hour", 0, 59, 59, "01:00.00" },
        ClockCase { "hour_24_is_shown", 23, 59, 59, "24:00.00" },
        ClockCase { "wraps_after_24_59_59", 24, 59, 59, "00:00.00" }),
    ByName());

TEST(Clock, SixtyFifthAndThreeThousandSixHundredthTicks)
{
    Game g;
    g.start(1000);
    g.clock(65);
    EXPECT_TRUE(g.mt.form1.title().ends_with("00:01.05"));
    // Completes one hour in total, 65 + 3535 ticks, so the minutes carry into the hour through
    // ordinary ticking as well.
    g.clock(3600 - 65);
    EXPECT_TRUE(g.mt.form1.title().ends_with("01:00.00"));
}

} // namespace
} // namespace vinkerpo::testing
