// SPDX-License-Identifier: GPL-3.0-or-later
// The movement tick: trail, tail, growth, collisions and the ways off the board.
#include "fixture.h"

#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

// Builds the expected trail: four digits for each cell entered, after the starting cell.
// entries(701, 702) gives "070007010702".
std::string entries(int first, int last)
{
    std::string s = "0700";
    for (int n = first; n <= last; ++n)
        s += four_digit_text(n);
    return s;
}

std::vector<int> span(int first, int last)
{
    std::vector<int> v;
    for (int n = first; n <= last; ++n)
        v.push_back(n);
    return v;
}

// The worm runs left from 700 and eats the food on 707 in its seventh tick.
TEST(Movement, WorkedExampleTickByTick)
{
    // askel advances by the four characters of one trail entry per tick. The tail stays empty
    // until tick 5, which cuts the first entry, 0700. Tick 7 grows, so it cuts 0701 a second time,
    // and from then on six cells are red instead of five. The starting cell 700 is never painted
    // red.
    const struct {
        int askel;
        int head;
        const char *hanta;
        int red_first, red_last;
    } rows[] = {
        { 4, 701, "", 701, 701 },
        { 8, 702, "", 701, 702 },
        { 12, 703, "", 701, 703 },
        { 16, 704, "", 701, 704 },
        { 20, 705, "0700", 701, 705 },
        { 24, 706, "0701", 702, 706 },
        { 28, 707, "0701", 702, 707 },
        { 32, 708, "0702", 703, 708 },
    };
    Game g;
    g.start(707);
    // Must be scripted before the loop, because the next food is drawn within the tick that eats.
    g.draw_next(1000); // where the next food goes once 707 is eaten
    int tick = 0;
    for (const auto &row : rows) {
        ++tick;
        g.tick();
        SCOPED_TRACE("tick " + std::to_string(tick));
        EXPECT_EQ(g.f.askel, row.askel);
        EXPECT_EQ(g.f.paikka, row.head);
        EXPECT_EQ(g.trail(), entries(701, row.head));
        EXPECT_EQ(g.f.hanta, row.hanta);
        EXPECT_EQ(g.cells_of(colour::red), span(row.red_first, row.red_last));
        EXPECT_EQ(g.f.kasvu, tick >= 7 ? 1 : 0);
    }
    EXPECT_EQ(g.f.pisteet, 1);
    EXPECT_EQ(g.mt.Label2.caption(), "1");
    EXPECT_EQ(g.mt.services.beeps, 1);
    // One above the start, since the next countdown tick takes one off before showing it. No
    // countdown tick runs in this test.
    EXPECT_EQ(g.f.miina_aika, design::mine_countdown_start + 1);
    EXPECT_EQ(g.cells_of(colour::blue), std::vector<int> { 1000 });
    EXPECT_FALSE(g.game_over_shown());
}

struct ExitCase {
    const char *name;
    int from;
    int step;
};

class Exits : public ::testing::TestWithParam<ExitCase> { };

// Every way off the board ends the game once, with nothing painted or recorded for the move.
TEST_P(Exits, EndTheGameInOneTick)
{
    const ExitCase &c = GetParam();
    Game g;
    g.start(1000);
    // Position and direction are set directly, past the steering, so that any edge can be tried in
    // a single tick.
    g.f.paikka = static_cast<std::int16_t>(c.from);
    g.f.suunta = static_cast<std::int16_t>(c.step);
    std::string trail_at_box;
    // A value the check below rejects, so the test also fails if the box never opens.
    std::size_t red_at_box = 99;
    // Trail and board have to be read while the box is open, because the reset that follows it
    // clears both.
    g.mt.services.while_box_open = [&](const memory::ShownBox &) {
        trail_at_box = g.trail();
        red_at_box = g.cells_of(colour::red).size();
    };
    g.tick();
    ASSERT_EQ(g.mt.services.boxes.size(), 1u);
    EXPECT_TRUE(g.mt.services.boxes[0].text.starts_with("Mato törmäsi johonkin !"));
    EXPECT_EQ(trail_at_box, "0700");
    EXPECT_EQ(red_at_box, 0u);
    EXPECT_TRUE(g.mt.Label6.visible());
    EXPECT_FALSE(g.mt.Timer1.enabled());
    EXPECT_EQ(g.at(1), colour::yellow);
    EXPECT_EQ(g.f.paikka, 700);
}

// Rows are 40 cells wide and the numbers rise to the left, so 720 ends one row and 721 begins the
// next at the right. Both are valid cells, as are 81 and 80, so a check of the range 41 to 1400
// would miss these walls. The top and bottom exits do leave that range: 60 - 40 = 20 and 1380 + 40
// = 1420.
INSTANTIATE_TEST_SUITE_P(Movement, Exits,
    ::testing::Values(ExitCase { "right_wall_81_to_80", 81, -1 },
        ExitCase { "left_wall_1360_to_1361", 1360, 1 },
        ExitCase { "left_wall_mid_board_720_to_721", 720, 1 },
        ExitCase { "corner_41_to_40", 41, -1 }, ExitCase { "corner_1400_to_1401", 1400, 1 },
        ExitCase { "up_out_of_top_row", 60, -40 }, ExitCase { "down_out_of_bottom_row", 1380, 40 },
        ExitCase { "up_from_41_onto_the_mine_legend", 41, -40 }),
    ByName());

TEST(Movement, UnsteeredWormMeetsTheLeftWallOnTick21)
{
    Game g;
    g.start(41);
    g.tick(20);
    EXPECT_FALSE(g.game_over_shown());
    // 700 + 20 = 720 is the last cell of the row, so the next step is the one that crosses the
    // wall.
    EXPECT_EQ(g.f.paikka, 720);
    g.tick();
    EXPECT_TRUE(g.game_over_shown());
}

TEST(Movement, ColoursOtherThanFoodMineAndWormAreEmpty)
{
    const struct {
        Colour c;
        bool ends;
    } rows[] = { { colour::green, false }, { colour::magenta, false }, { 0x123456, false },
        { colour::yellow, true }, { colour::red, true } };
    for (const auto &row : rows) {
        // A new game for each row, as a collision in one would otherwise reset the board for the
        // next.
        Game g;
        g.start(1000);
        g.paint(701, row.c);
        g.tick();
        EXPECT_EQ(g.game_over_shown(), row.ends) << std::hex << row.c;
    }
}

// A worm of six in a loop of six enters, each tick, the cell its tail would leave in that same
// tick; the body test comes first, so it collides.
TEST(Movement, BodyTestComesBeforeTheTailStep)
{
    Game g;
    g.start(702);
    g.draw_next(1000);
    g.tick(3); // 701, 702 (eats), 703
    // Up is a step of -40, right -1 and down +40, which closes the loop: 703, 663, 662, 661 and
    // back to 701.
    g.key(key::up);
    g.tick(); // 663
    g.key(key::right);
    g.tick(2); // 662, 661
    EXPECT_EQ(g.cells_of(colour::red), (std::vector<int> { 661, 662, 663, 701, 702, 703 }));
    g.key(key::down);
    EXPECT_FALSE(g.game_over_shown());
    // The tail step of this very tick would have cut 701, but the cell is still red when the head
    // is tested.
    g.tick(); // back onto 701, the tail's cell
    EXPECT_TRUE(g.game_over_shown());
}

TEST(Movement, NextGameStartsAfresh)
{
    Game g;
    g.start(702);
    // Places the food that follows the one eaten on 702 away from the worm's row, so growth and
    // score are above zero when the wall ends the game.
    g.draw_next(1000);
    g.tick(21);
    ASSERT_TRUE(g.game_over_shown());
    EXPECT_EQ(g.trail(), "0700");
    EXPECT_NE(g.at(700), colour::red);
    EXPECT_EQ(g.f.kasvu, 0);
    EXPECT_EQ(g.f.pisteet, 0);
    EXPECT_EQ(g.f.askel, 0);
    g.start(1000);
    g.tick();
    EXPECT_EQ(g.f.paikka, 701);
    // Two entries only: the ended game's trail must not remain in front of the new one.
    EXPECT_EQ(g.trail(), "07000701");
    EXPECT_EQ(g.mt.Label2.caption(), "0");
}

TEST(Movement, TheTrailIsOnlyEverAppendedTo)
{
    Game g;
    g.start(1000);
    const std::string *text = &g.mt.Label7.caption();
    g.tick(10);
    EXPECT_EQ(&g.mt.Label7.caption(), text);
    // Eleven entries of four characters, the starting cell and ten moves.
    EXPECT_EQ(g.trail().size(), 44u);
    // By tick 10 the tail has cut the entries up to 0705, yet they stay in the text: the tail
    // moves by reading further along it, not by removing from its front.
    EXPECT_EQ(g.trail().substr(0, 8), "07000701");
}

} // namespace
} // namespace vinkerpo::testing
