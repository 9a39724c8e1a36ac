// SPDX-License-Identifier: GPL-3.0-or-later
// The mine game: the countdown, the waves and the two game styles.
#include "fixture.h"

#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

TEST(Mines, CountdownShowsFiveToZeroAndPlacesAWaveEverySixthTick)
{
    Game g;
    g.start(1000);
    std::string shown;
    for (int i = 0; i < 12; ++i) {
        // Draws are scripted just before the tick that uses them. The sixth tick places one mine
        // and the twelfth two, each wave being one larger than the last.
        if (i == 5)
            g.draw_next(500);
        if (i == 11) {
            g.draw_next(600);
            g.draw_next(601);
        }
        g.countdown();
        shown += g.mt.Label1.caption();
    }
    EXPECT_EQ(shown, "432105432105");
    EXPECT_EQ(g.cells_of(colour::yellow), (std::vector<int> { 500, 600, 601 }));
    // Counts the waves so far, so the next wave would have one mine more than this.
    EXPECT_EQ(g.f.miinoja, 2);
}

TEST(Mines, OneReseedAWaveAndAWaveStopsAtTheFoodOrTheWorm)
{
    Game g;
    g.start(1000);
    // Paint alone stands in for the worm, because a wave judges a cell by its colour.
    g.paint(800, colour::red);
    g.f.miinoja = 3; // the next wave has four mines
    const long long seeds = g.mt.services.reseeds;
    g.draw_next(300);
    g.draw_next(300); // an existing mine counts as one of the wave's
    g.draw_next(800); // the worm: the wave ends here
    g.draw_next(400);
    g.f.arvo_miina();
    EXPECT_EQ(g.cells_of(colour::yellow), std::vector<int> { 300 });
    EXPECT_EQ(g.mt.services.reseeds - seeds, 1);
    EXPECT_EQ(g.mt.services.scripted.size(), 1u); // the fourth draw was never made
    // The wave was cut short after two of its four draws, yet the next one still grows.
    EXPECT_EQ(g.f.miinoja, 4);
}

TEST(Mines, AWaveWhoseFirstDrawHitsTheFoodPlacesNothingButStillGrows)
{
    Game g;
    g.start(1000);
    g.draw_next(1000);
    g.f.arvo_miina();
    EXPECT_TRUE(g.cells_of(colour::yellow).empty());
    EXPECT_EQ(g.at(1000), colour::blue);
    EXPECT_EQ(g.f.miinoja, 1);
    // Two draws are needed now, since the wave that placed nothing counted as the first.
    g.draw_next(10 + 41);
    g.draw_next(11 + 41);
    g.f.arvo_miina();
    EXPECT_EQ(g.cells_of(colour::yellow).size(), 2u);
}

TEST(Mines, EatingAtZeroPutsTheWaveOff)
{
    Game g;
    g.start(701);
    // Stops one tick short of the wave, the last moment at which eating can still put it off.
    g.countdown(design::mine_countdown_start);
    ASSERT_EQ(g.mt.Label1.caption(), "0");
    g.draw_next(1000);
    g.tick(); // eats 701
    std::string shown;
    for (int i = 0; i < 7; ++i) {
        g.countdown();
        shown += g.mt.Label1.caption();
    }
    // Eating sets the counter one above its start, so the next tick shows 5 instead of 4. The wave
    // then comes on the seventh tick, where the display returns to 5.
    EXPECT_EQ(shown, "5432105");
    EXPECT_EQ(g.f.miinoja, 1);
}

TEST(Mines, FirstWaveAfterAGameOverIsOneMineAgain)
{
    Game g;
    g.start(41);
    const int ticks_to_a_wave = design::mine_countdown_start + 1;
    g.countdown(2 * ticks_to_a_wave);
    ASSERT_EQ(g.f.miinoja, 2);
    // The waves landed on random cells, so a mine may end the game before the wall does. The
    // remaining ticks then reach a stopped timer and change nothing.
    g.tick(21);
    ASSERT_TRUE(g.game_over_shown());
    g.start(1000);
    // It showed the start when the game ended.
    EXPECT_EQ(g.mt.Label1.caption(), std::to_string(design::mine_countdown_start));
    g.countdown(ticks_to_a_wave);
    // A wave count carried over from the last game would give 3 here.
    EXPECT_EQ(g.f.miinoja, 1);
}

TEST(Mines, PlainGameStopsTheCountdownAndLeavesTheMinesDeadly)
{
    Game g;
    g.start(1000);
    // Two cells ahead of the start at 700, so the first tick below passes and the second hits the
    // mine. Switching style stops new waves only.
    g.paint(702, colour::yellow);
    g.f.Velmon_malli_Click();
    EXPECT_FALSE(g.mt.Timer2.enabled());
    EXPECT_FALSE(g.mt.Mii_na.checked());
    EXPECT_TRUE(g.mt.Velmon_malli.checked());
    EXPECT_FALSE(g.mt.Label1.visible());
    EXPECT_FALSE(g.mt.Label10.visible());
    g.tick();
    EXPECT_FALSE(g.game_over_shown());
    g.tick();
    EXPECT_TRUE(g.game_over_shown());
}

TEST(Mines, ChoosingTheMineGameShowsTheLabelsWithoutStartingTheCountdown)
{
    Game g;
    // Leaves the mine game first, so that the later click is a real switch back.
    g.f.Velmon_malli_Click();
    g.start(1000);
    g.f.Mii_na_Click();
    EXPECT_TRUE(g.mt.Mii_na.checked());
    EXPECT_FALSE(g.mt.Velmon_malli.checked());
    EXPECT_TRUE(g.mt.Label1.visible());
    EXPECT_TRUE(g.mt.Label10.visible());
    EXPECT_FALSE(g.mt.Timer2.enabled());
}

TEST(Mines, AMineOnTheTailsCellIsEatenByTheNextGrowingTick)
{
    Game g;
    g.start(707);
    // The head is on 706 now and the food on 707 comes next, which makes the following tick the
    // growing one.
    g.tick(6); // the tail step of tick 6 cut 701
    ASSERT_EQ(g.f.hanta, "0701");
    g.paint(701, colour::yellow);
    g.draw_next(1000);
    // While growing the tail stays where it is by cutting the same trail entry again, and that
    // blackens the cell whatever has been painted on it since.
    g.tick(); // eats 707: the tail step cuts 701 once more
    EXPECT_EQ(g.at(701), colour::black);
}

} // namespace
} // namespace vinkerpo::testing
