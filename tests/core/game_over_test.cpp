// SPDX-License-Identifier: GPL-3.0-or-later
// Game over: the message, the order of its steps, and the state it leaves for the next game.
#include "fixture.h"

#include <array>
#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

// Runs the worm from 700 into the left wall (21 ticks) with `score` points already scored.
void crash(Game &g, std::int16_t score)
{
    g.start(41);
    g.f.pisteet = score;
    g.mt.Label2.set_caption(std::to_string(score));
    g.tick(21);
}

TEST(GameOver, MessageTextByteForByte)
{
    Game g;
    g.start(41);
    g.mt.Label2.set_caption("12");
    g.f.pisteet = 12;
    g.clock(83); // 00:01.23
    g.tick(21);
    ASSERT_EQ(g.mt.services.boxes.size(), 1u);
    const memory::ShownBox &box = g.mt.services.boxes[0];
    EXPECT_EQ(box.text,
        "Mato t\u00f6rm\u00e4si johonkin !\r\rPisteesi  = 12\r\rVaikeustaso = 5\r\r"
        " Aikasi =  00:01.23");
    EXPECT_EQ(box.flags, msgbox::ok_only);
    EXPECT_EQ(box.title, ""); // the program's title, "Vinkerpo"
    // 77 characters: ö and ä are one character each.
    EXPECT_EQ(box.text.size() - 2, 77u);
}

struct LevelCase {
    const char *name;
    int interval;
    const char *separator;
    const char *shown;
};

class LevelShown : public ::testing::TestWithParam<LevelCase> { };

TEST_P(LevelShown, IsTheIntervalOverTenInTheUsersNumberFormat)
{
    const LevelCase &c = GetParam();
    Game g;
    g.mt.services.separator = c.separator;
    g.start(41);
    g.mt.Timer1.set_interval(c.interval);
    g.tick(21);
    ASSERT_EQ(g.mt.services.boxes.size(), 1u);
    const std::string &text = g.mt.services.boxes[0].text;
    EXPECT_NE(text.find(std::string("\r\rVaikeustaso = ") + c.shown + "\r\r"), std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(GameOver, LevelShown,
    ::testing::Values(LevelCase { "design_level", design::timer1_interval, ",", "5" },
        LevelCase { "slowest", 200, ",", "20" }, LevelCase { "fastest", 10, ",", "1" },
        LevelCase { "turbo_3_finnish", 3, ",", "0,3" },
        LevelCase { "turbo_1_finnish", 1, ",", "0,1" },
        LevelCase { "turbo_5_point", 5, ".", "0.5" }),
    ByName());

// A game that ends before the clock's first tick has lasted less than a second. The title holds
// no clock then: the design title's blanks in the first game, "Vinkerpo 1.3" in later ones, whose
// last eight characters once showed as "erpo 1.3". The box says 00:00.00 in both, and the title
// is left as it was.
TEST(GameOver, TimeBeforeTheFirstClockTickIsZero)
{
    Game g;
    crash(g, 0); // first game: the design title ends in blanks
    crash(g, 0); // a later game: the title game over left
    g.start(41); // a later game with a second on the clock
    g.clock(1);
    g.tick(21);
    ASSERT_EQ(g.mt.services.boxes.size(), 3u);
    EXPECT_TRUE(g.mt.services.boxes[0].text.ends_with("\r\r Aikasi =  00:00.00"));
    EXPECT_TRUE(g.mt.services.boxes[1].text.ends_with("\r\r Aikasi =  00:00.00"));
    EXPECT_TRUE(g.mt.services.boxes[2].text.ends_with("\r\r Aikasi =  00:00.01"));
    EXPECT_NE(g.mt.services.boxes[0].text.find("Pisteesi  = 0\r"), std::string::npos);
    EXPECT_EQ(g.mt.form1.title(), "Vinkerpo 1.3");
}

// While the box is open the game's timers are already stopped and nothing is reset yet.
TEST(GameOver, TimersStopBeforeTheBoxAndTheResetComesAfter)
{
    Game g;
    g.start(41);
    g.key(key::space); // a crash in turbo
    g.clock(5);
    bool checked = false;
    g.mt.services.while_box_open = [&](const memory::ShownBox &) {
        checked = true;
        EXPECT_EQ(g.mt.services.beeps, 1);
        EXPECT_FALSE(g.mt.Timer1.enabled());
        EXPECT_FALSE(g.mt.Timer2.enabled());
        EXPECT_FALSE(g.mt.Timer4.enabled());
        EXPECT_FALSE(g.mt.Timer3.enabled());
        EXPECT_FALSE(g.mt.Label6.visible());
        EXPECT_TRUE(g.mt.Label11.visible());
        EXPECT_EQ(g.mt.Timer1.interval(), 1);
        EXPECT_EQ(g.f.saa_oikea, 0);
        EXPECT_EQ(g.f.saa_vasen, 1);
        EXPECT_NE(g.f.askel, 0);
        EXPECT_TRUE(g.mt.form1.title().ends_with("00:00.05"));
    };
    // The level changed in the difficulty window during the game, without OK.
    g.mt.form3_HScroll1.set_value(7);
    g.tick(21);
    ASSERT_TRUE(checked);
    EXPECT_NE(g.mt.services.boxes[0].text.find("Vaikeustaso = 0.1\r"), std::string::npos);
    EXPECT_EQ(g.mt.Timer1.interval(), interval_for_level(7));
    EXPECT_FALSE(g.mt.Label11.visible());
}

TEST(GameOver, LeavesTheIdleStateBehind)
{
    Game g;
    g.start(1000);
    g.countdown(3); // the countdown shows three below its start
    g.key(key::up);
    g.tick(17); // up from 700 through the top row
    ASSERT_EQ(g.mt.services.boxes.size(), 1u);
    EXPECT_TRUE(g.mt.Label6.visible());
    EXPECT_TRUE(g.mt.Timer3.enabled());
    EXPECT_FALSE(g.mt.Timer1.enabled());
    EXPECT_FALSE(g.mt.Timer2.enabled());
    EXPECT_FALSE(g.mt.Timer4.enabled());
    EXPECT_EQ(g.mt.Timer1.interval(), design::timer1_interval);
    EXPECT_EQ(g.mt.form1.title(), "Vinkerpo 1.3");
    EXPECT_EQ(g.cells_of(colour::blue).size(), 1u);
    EXPECT_EQ(g.cells_of(colour::black).size(), 1359u);
    EXPECT_EQ(g.mt.Label1.caption(), std::to_string(design::mine_countdown_start - 3));
    EXPECT_EQ(g.trail(), "0700");
    EXPECT_EQ(g.f.miina_aika, design::mine_countdown_start);
    EXPECT_EQ(
        (std::array { g.f.suunta, g.f.paikka, g.f.kasvu, g.f.pisteet, g.f.miinoja, g.f.saa_ylos,
            g.f.saa_alas, g.f.saa_vasen, g.f.saa_oikea, g.f.tunnit, g.f.minuutit, g.f.sekunnit }),
        (std::array<std::int16_t, 12> { 1, 700, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0 }));
    EXPECT_EQ(g.f.askel, 0);
    EXPECT_EQ(g.f.jouto, 0);
}

TEST(GameOver, TheFinalScoreStaysShownAndRaisesTheRecord)
{
    Game g;
    g.mt.Label8.set_caption("3");
    crash(g, 4);
    EXPECT_EQ(g.mt.Label2.caption(), "4");
    EXPECT_EQ(g.mt.Label8.caption(), "4");
    EXPECT_EQ(g.f.pisteet, 0);
    g.start(1000);
    EXPECT_EQ(g.mt.Label2.caption(), "0");
}

TEST(GameOver, KeepsHantaForTheNextGamesFirstFood)
{
    Game g;
    g.start(41);
    g.tick(21);
    ASSERT_EQ(g.f.hanta, "0715"); // the tail's last cut in the ended game
    g.draw_next(715); // refused although black
    g.draw_next(1000);
    g.key(key::ctrl);
    EXPECT_EQ(g.cells_of(colour::blue), std::vector<int> { 1000 });
}

} // namespace
} // namespace vinkerpo::testing
