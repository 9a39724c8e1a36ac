// SPDX-License-Identifier: GPL-3.0-or-later
// The record between runs: read at load, written by the three ways out, removed by the reset.
#include "fixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

const std::string header = "[Vinkerpo]\r\n";
std::string entry(const std::string &v)
{
    return "Enn\xE4tys=" + v + "\r\n";
}

TEST(Record, FirstRunShowsZeroAndTheQuitCreatesTheFile)
{
    Game g;
    EXPECT_EQ(g.mt.Label8.caption(), "0");
    EXPECT_EQ(g.f.ini_polku, (g.dir / "vinkerpo.ini").string());
    g.f.Lo_petus_Click();
    EXPECT_TRUE(g.mt.services.ended);
    EXPECT_EQ(g.ini(), header + entry("0"));
}

struct QuitCase {
    const char *name;
    std::function<void(Game &)> quit;
};

class QuitPaths : public ::testing::TestWithParam<QuitCase> { };

// A record of 15 in the file and a game that has reached 20: every way out writes 20 at once,
// in the middle of the game, without a game-over box.
TEST_P(QuitPaths, WriteTheRecordShownAndEndAtOnce)
{
    Game g(false);
    g.write_ini(header + entry("15"));
    g.f.Form_Load();
    ASSERT_EQ(g.mt.Label8.caption(), "15");
    g.start(1000);
    g.f.pisteet = 19;
    g.f.arvo_uusi();
    g.f.pisteet = 20;
    g.f.arvo_uusi();
    ASSERT_EQ(g.mt.Label8.caption(), "20");
    GetParam().quit(g);
    EXPECT_TRUE(g.mt.services.ended);
    EXPECT_FALSE(g.game_over_shown());
    EXPECT_EQ(g.ini(), header + entry("20"));
    // No handler runs after the end.
    EXPECT_FALSE(g.mt.Timer1.tick());
}

INSTANTIATE_TEST_SUITE_P(Record, QuitPaths,
    ::testing::Values(QuitCase { "f7", [](Game &g) { g.key(key::f7); } },
        QuitCase { "lopetus", [](Game &g) { g.f.Lo_petus_Click(); } },
        QuitCase { "window_closed", [](Game &g) { g.f.Form_Unload(); } }),
    ByName());

TEST(Record, ReadsAsTheProfileFunctionsDo)
{
    const std::pair<std::string, const char *> files[] = {
        { header + entry("007"), "7" },
        { header + entry("abc"), "0" },
        { "[vinkerpo]\r\nENN\xC4TYS=12\r\n", "12" },
        { "[Vinkerpo]\r\nenn\xE4tys=9\r\n", "9" },
    };
    for (const auto &[bytes, shown] : files) {
        Game g(false);
        g.write_ini(bytes);
        g.f.Form_Load();
        EXPECT_EQ(g.mt.Label8.caption(), shown) << bytes;
        g.key(key::f7);
        EXPECT_NE(g.ini().find(std::string("=") + shown + "\r\n"), std::string::npos) << g.ini();
    }
}

TEST(Record, ResetAnsweredNoChangesNothing)
{
    Game g(false);
    g.write_ini(header + entry("15"));
    g.f.Form_Load();
    g.mt.services.answers = { msgbox::answer_no };
    g.f.Ennätyksen_nollaus_Click();
    ASSERT_EQ(g.mt.services.boxes.size(), 1u);
    const memory::ShownBox &box = g.mt.services.boxes[0];
    EXPECT_EQ(box.text, "Oletko varma että haluat nollata ennätyksen ?");
    EXPECT_EQ(box.title, "Enätyksen nollaus");
    EXPECT_EQ(box.flags, 276);
    EXPECT_EQ(g.mt.Label8.caption(), "15");
    EXPECT_EQ(g.f.ennatys, 15);
    EXPECT_EQ(g.ini(), header + entry("15"));
}

TEST(Record, ResetAnsweredYesShowsZeroAndRemovesTheEntry)
{
    Game g(false);
    g.write_ini(header + entry("15"));
    g.f.Form_Load();
    g.start(1000);
    g.f.pisteet = 7;
    g.mt.services.answers = { msgbox::answer_yes };
    g.f.Ennätyksen_nollaus_Click();
    EXPECT_EQ(g.mt.Label8.caption(), "0");
    EXPECT_EQ(g.f.ennatys, 0);
    EXPECT_EQ(g.ini(), header);
    EXPECT_TRUE(g.mt.Timer1.enabled()); // the game goes on
    g.f.pisteet = 8;
    g.f.arvo_uusi();
    EXPECT_EQ(g.mt.Label8.caption(), "8");
}

TEST(Record, ThePathIsFixedAtLoad)
{
    Game g;
    const std::string path = g.f.ini_polku;
    g.mt.services.cwd = "/somewhere/else";
    g.f.Lo_petus_Click();
    EXPECT_EQ(g.f.ini_polku, path);
    EXPECT_EQ(g.ini(), header + entry("0"));
}

TEST(Record, ARootDirectoryGivesASingleSeparator)
{
    Game g(false);
    g.mt.services.cwd = "/";
    g.f.Form_Load();
    EXPECT_EQ(g.f.ini_polku, "/vinkerpo.ini");
}

TEST(Record, AFailedWriteStillEndsTheProgram)
{
    Game g(false);
    g.mt.services.cwd = (g.dir / "gone").string();
    g.f.Form_Load();
    g.f.Lo_petus_Click();
    EXPECT_TRUE(g.mt.services.ended);
    EXPECT_FALSE(std::filesystem::exists(g.dir / "gone"));
}

} // namespace
} // namespace vinkerpo::testing
