// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a food: the score and record displays, and which cells a food may take.
#include "fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

// Calls arvo_uusi on prepared boards and checks the score and record it shows and the cell it
// turns blue. Most tests queue draws first, so that the refusals and the accepted cell are known
// in advance; one relies on the generator's own draws to find a single free cell. The last test
// takes the generator by itself, since a repeated draw would keep that search from ending.
struct RecordCase {
    const char *name;
    const char *record;
    std::int16_t score;
    const char *record_after;
};

class RecordDisplay : public ::testing::TestWithParam<RecordCase> { };

TEST_P(RecordDisplay, RisesOnlyWhenTheScorePassesIt)
{
    Game g;
    const RecordCase &c = GetParam();
    g.mt.Label8.set_caption(c.record);
    g.f.pisteet = c.score;
    g.f.arvo_uusi();
    EXPECT_EQ(g.mt.Label2.caption(), std::to_string(c.score));
    EXPECT_EQ(g.mt.Label8.caption(), c.record_after);
    EXPECT_GT(g.mt.Label8.refreshes, 0);
    EXPECT_GT(g.mt.Label2.refreshes, 0);
}

// Compared as texts, "10" sorts before "9" and "20" after "100", so the second and last rows would
// fail; the record must be compared as a number.
INSTANTIATE_TEST_SUITE_P(Food, RecordDisplay,
    ::testing::Values(RecordCase { "nothing_yet", "0", 0, "0" },
        RecordCase { "numbers_not_texts", "9", 10, "10" },
        RecordCase { "equal_keeps_record", "10", 10, "10" },
        RecordCase { "one_past", "10", 11, "11" },
        RecordCase { "shorter_text_bigger_record", "100", 20, "100" }),
    ByName());

TEST(Food, ReseedsBeforeEveryDrawAndRetriesRejectedCells)
{
    Game g;
    g.f.putsaa();
    g.f.hanta = "0100";
    g.paint(200, colour::red);
    // Loading has already drawn and reseeded, so only the differences from here on are checked.
    const long long seeds = g.mt.services.reseeds;
    const long long draws = g.mt.services.draws;
    g.draw_next(100); // the tail's cell: black, but refused
    g.draw_next(200); // the worm
    g.draw_next(300);
    g.f.arvo_uusi();
    EXPECT_EQ(g.cells_of(colour::blue), std::vector<int> { 300 });
    EXPECT_EQ(g.at(100), colour::black);
    EXPECT_EQ(g.mt.services.draws - draws, 3);
    EXPECT_EQ(g.mt.services.reseeds - seeds, 3);
}

TEST(Food, AMineBecomesFood)
{
    Game g;
    g.f.putsaa();
    g.paint(555, colour::yellow);
    // Yellow does not protect a cell: the first draw is accepted and the mine is painted over.
    g.draw_next(555);
    g.f.arvo_uusi();
    EXPECT_EQ(g.at(555), colour::blue);
}

TEST(Food, DrawsCoverTheWholeBoardAndNeverTheLegend)
{
    Game g;
    g.f.putsaa();
    g.mt.services.scripted = { 0.0 };
    g.f.arvo_uusi();
    // The largest double below 1 times 1360 still rounds down to 1359, giving cell 1400. The first
    // food stays, as placing another one does not clear it.
    g.mt.services.scripted = { std::nextafter(1.0, 0.0) };
    g.f.arvo_uusi();
    EXPECT_EQ(g.cells_of(colour::blue), (std::vector<int> { 41, 1400 }));
    EXPECT_EQ(g.at(0), colour::blue);
    EXPECT_EQ(g.at(1), colour::yellow);
}

TEST(Food, FindsTheLastFreeCell)
{
    Game g;
    for (int n = 41; n <= 1400; ++n)
        g.paint(n, colour::red);
    g.paint(777, colour::black);
    // This cell is black too, but the tail text names it, which leaves 777 as the one cell to
    // find.
    g.paint(778, colour::black);
    g.f.hanta = "0778";
    g.f.arvo_uusi(); // the generator's own draws, re-seeded from one unchanging clock reading
    EXPECT_EQ(g.at(777), colour::blue);
    EXPECT_EQ(g.at(778), colour::black);
}

TEST(Food, WhileEatingTheHeadsCellIsRefusedUnlessNothingElseIsLeft)
{
    Game g;
    g.f.putsaa();
    g.paint(701, colour::blue); // the head has just entered it
    // The draw of 701 is refused because the call names it as the head's cell, so the food goes to
    // 900.
    g.draw_next(701);
    g.draw_next(900);
    g.f.arvo_uusi(701);
    EXPECT_EQ(g.at(900), colour::blue);

    for (int n = 41; n <= 1400; ++n)
        g.paint(n, colour::red);
    g.paint(701, colour::blue);
    g.f.hanta = "";
    g.f.arvo_uusi(701); // must not hang: the head's cell is the only one left
    EXPECT_EQ(g.cells_of(colour::blue), std::vector<int> { 701 });
}

TEST(Food, ReseedingOnOneClockReadingNeverRepeatsADraw)
{
    MixingRandom a;
    // Lies outside the range of draws, so the first comparison cannot fail by chance.
    double last = -1;
    for (int i = 0; i < 1000; ++i) {
        // The same reading goes in each time, so mixing has to add to the generator's state;
        // replacing it would give the same draw again.
        a.mix(42);
        const double r = a.next();
        ASSERT_NE(r, last) << i;
        ASSERT_GE(r, 0.0);
        // A draw of exactly 1 would give 41 + 1360 = 1401, which is not a cell.
        ASSERT_LT(r, 1.0);
        last = r;
    }
}

} // namespace
} // namespace vinkerpo::testing
