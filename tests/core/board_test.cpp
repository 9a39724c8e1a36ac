// SPDX-License-Identifier: GPL-3.0-or-later
// Cell numbers, their texts, clearing the board, and what loading leaves on it.
#include "fixture.h"

#include <array>
#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

// A row pairs a cell number with whether Shape1 must accept it; `exists` picks which half of the
// test below runs.
struct CellCase {
    const char *name;
    int n;
    bool exists;
};

class CellNumbers : public ::testing::TestWithParam<CellCase> { };

// For a number with no cell, the read and both setters must each throw, so a wrong number cannot
// pass unnoticed through any of the three.
TEST_P(CellNumbers, OnlyBoardAndLegendCellsExist)
{
    Game g;
    const CellCase &c = GetParam();
    if (c.exists) {
        EXPECT_NO_THROW(g.mt.Shape1.fill(c.n));
    } else {
        EXPECT_THROW(g.mt.Shape1.fill(c.n), NoSuchCell);
        EXPECT_THROW(g.mt.Shape1.set_fill(c.n, colour::red), NoSuchCell);
        EXPECT_THROW(g.mt.Shape1.set_border(c.n, colour::black), NoSuchCell);
    }
}

// The numbers sit on both sides of each edge: -1 and 0, 1 and 2, 40 and 41, 1400 and 1401. The gap
// from 2 to 40 belongs to neither the legend nor the board.
INSTANTIATE_TEST_SUITE_P(Board, CellNumbers,
    ::testing::Values(CellCase { "food_legend", 0, true }, CellCase { "mine_legend", 1, true },
        CellCase { "below_first_row", 2, false }, CellCase { "left_of_top_right", 40, false },
        CellCase { "top_right", 41, true }, CellCase { "bottom_left", 1400, true },
        CellCase { "past_bottom_left", 1401, false }, CellCase { "negative", -1, false }),
    ByName());

TEST(Board, LegendSquaresAreBlueAndYellow)
{
    Game g;
    EXPECT_EQ(g.at(0), colour::blue);
    EXPECT_EQ(g.at(1), colour::yellow);
}

TEST(Board, FourDigitTextsRoundTrip)
{
    // These need two, one and no leading zeros. Reading back must stay decimal: "0041" is 41, not
    // octal 33.
    const std::pair<int, const char *> cases[]
        = { { 41, "0041" }, { 700, "0700" }, { 1400, "1400" } };
    for (const auto &[n, text] : cases) {
        EXPECT_EQ(four_digit_text(n), text);
        EXPECT_EQ(cell_number(text), n);
    }
}

TEST(Board, PutsaaBlackensEveryBoardCellAndSparesTheLegend)
{
    Game g;
    const Colour colours[]
        = { colour::red, colour::blue, colour::yellow, colour::green, colour::magenta, 0x123456 };
    for (int n = 41; n <= 1400; ++n) {
        // The remainder stays within the six colours: 41 % 6 is 5, so cell 41 starts as 0x123456.
        // Black is not among them, so a cell that putsaa skips shows up below.
        g.paint(n, colours[n % 6]);
        g.mt.Shape1.set_border(n, colour::red);
    }
    g.f.putsaa();
    // Cells 41 to 1400, both included, make 1360.
    EXPECT_EQ(g.cells_of(colour::black).size(), 1360u);
    for (int n = 41; n <= 1400; ++n)
        ASSERT_EQ(g.mt.Shape1.border(n), colour::black) << n;
    EXPECT_EQ(g.at(0), colour::blue);
    EXPECT_EQ(g.at(1), colour::yellow);
    // The loop above never touched the legend's borders, so this one must still be as loading left
    // it.
    EXPECT_EQ(g.mt.Shape1.border(0), colour::blue);
}

TEST(Board, LoadingLeavesOneFoodOnPlainBlackSquares)
{
    Game g;
    // Legend cell 0 is blue as well but is not counted here: one blue and 1359 black add up to the
    // board's 1360 cells.
    EXPECT_EQ(g.cells_of(colour::blue).size(), 1u);
    EXPECT_EQ(g.cells_of(colour::black).size(), 1359u);
    // The loop takes in the food's square too, which must be plain like the rest; only its fill
    // differs.
    for (int n = 41; n <= 1400; ++n)
        ASSERT_TRUE(g.mt.Shape1.plain(n)) << n;
    EXPECT_FALSE(g.mt.Shape1.plain(0));
    EXPECT_FALSE(g.mt.Shape1.plain(1));
}

TEST(Board, LoadingSetsTheStartValues)
{
    Game g;
    EXPECT_EQ(g.f.suunta, 1);
    EXPECT_EQ(g.f.paikka, 700);
    EXPECT_EQ(g.f.miina_aika, design::mine_countdown_start);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Only the last of the four, `saa_oikea`, starts at 0.
    EXPECT_EQ((std::array { g.f.saa_ylos, g.f.saa_alas, g.f.saa_vasen, g.f.saa_oikea }),
        (std::array<std::int16_t, 4> { 1, 1, 1, 0 }));
    EXPECT_EQ(g.f.askel, 0);
    EXPECT_EQ(g.f.kasvu, 0);
    EXPECT_EQ(g.f.pisteet, 0);
    EXPECT_EQ(g.f.miinoja, 0);
    EXPECT_EQ(g.f.hanta, "");
    // The trail already holds the start cell, `paikka` 700 written in four digits, although
    // `hanta` is still empty.
    EXPECT_EQ(g.trail(), "0700");
    EXPECT_EQ(g.mt.Label2.caption(), "0");
    EXPECT_EQ(g.mt.Label8.caption(), "0");
    EXPECT_EQ(g.mt.Label1.caption(), std::to_string(design::mine_countdown_start));
    EXPECT_TRUE(g.mt.Label6.visible());
    EXPECT_FALSE(g.mt.Label7.visible());
    EXPECT_FALSE(g.mt.Label11.visible());
    EXPECT_TRUE(g.mt.Mii_na.checked());
    EXPECT_FALSE(g.mt.Velmon_malli.checked());
    EXPECT_EQ(g.mt.Timer1.interval(), design::timer1_interval);
    EXPECT_FALSE(g.mt.Timer1.enabled());
    EXPECT_FALSE(g.mt.Timer2.enabled());
    // Timer3 is the only one of the four timers running after loading.
    EXPECT_TRUE(g.mt.Timer3.enabled());
    EXPECT_FALSE(g.mt.Timer4.enabled());
    EXPECT_EQ(g.mt.form3_HScroll1.value(), 5);
    EXPECT_EQ(g.mt.form3_Label1.caption(), "5");
    EXPECT_EQ(g.mt.form4_HScroll1.value(), 1);
    EXPECT_EQ(g.mt.form4_Label1.caption(), "1");
    // The main window stays hidden behind the splash.
    EXPECT_FALSE(g.mt.form1.visible());
    EXPECT_TRUE(g.mt.splash.visible());
    // The comparison is exact, so the 26 trailing spaces count: the title is 38 characters long,
    // and trimming it fails the test.
    EXPECT_EQ(g.mt.form1.title(), "Vinkerpo 1.3" + std::string(26, ' '));
}

} // namespace
} // namespace vinkerpo::testing
