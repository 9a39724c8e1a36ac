// SPDX-License-Identifier: GPL-3.0-or-later
// The record between runs: read at load, written by the three ways out, removed by the reset.
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The file as another game in the same directory, or the player by hand, leaves it meanwhile.
TEST(Record, AHigherRecordInTheFileIsNeverWrittenOver)
{
    Game g(false);
    g.write_ini(header + entry("15"));
    g.f.Form_Load();
    g.start(1000);
    g.f.pisteet = 20;
    g.f.arvo_uusi();
    ASSERT_EQ(g.mt.Label8.caption(), "20");
    g.write_ini(header + entry("50"));
    g.f.save_record(); // the session manager's save
    EXPECT_EQ(g.ini(), header + entry("50"));
    g.write_ini(header + entry("17"));
    g.key(key::f7);
    EXPECT_TRUE(g.mt.services.ended);
    EXPECT_EQ(g.ini(), header + entry("20"));
}

// A game that set a record writes it as it ends, before its box waits for the player; one that
// did not leaves the file as it is, byte for byte.
struct EndOfGame {
    const char *name;
    int score;
    bool reset_during_the_game;
    std::string file_while_the_box_is_open;
    std::string file_after;
    bool beaten_before_the_reset = false;
};

class GameOverWrites : public ::testing::TestWithParam<EndOfGame> { };

TEST_P(GameOverWrites, TheRecordThatTheGameSet)
{
    const EndOfGame &row = GetParam();
    Game g(false);
    g.write_ini(header + entry("0042"));
    g.f.Form_Load();
    g.start(1000);
    if (row.beaten_before_the_reset) {
        g.f.pisteet = static_cast<std::int16_t>(row.score);
        g.f.arvo_uusi();
    }
    if (row.reset_during_the_game) {
        g.mt.services.answers = { msgbox::answer_yes };
        g.f.Ennätyksen_nollaus_Click();
    }
    g.f.pisteet = static_cast<std::int16_t>(row.score);
    if (!row.reset_during_the_game)
        g.f.arvo_uusi();
    std::string seen;
    g.mt.services.while_box_open = [&](const memory::ShownBox &) { seen = g.ini(); };
    g.paint(g.f.paikka + g.f.suunta, colour::yellow);
    g.tick();
    ASSERT_TRUE(g.game_over_shown());
    EXPECT_EQ(seen, row.file_while_the_box_is_open);
    EXPECT_EQ(g.ini(), row.file_after);
    EXPECT_FALSE(g.mt.services.ended);
}

const EndOfGame ends_of_games[] = {
    { "below_the_record", 41, false, header + entry("0042"), header + entry("0042") },
    { "equal_to_the_record", 42, false, header + entry("0042"), header + entry("0042") },
    { "above_the_record", 43, false, header + entry("43"), header + entry("43") },
    { "after_a_reset_in_the_game", 7, true, header, header + entry("7") },
    // The reset took the beaten record away; only the final score comes back, after the box.
    { "beaten_then_reset_in_the_game", 43, true, header, header + entry("43"), true },
};

INSTANTIATE_TEST_SUITE_P(Record, GameOverWrites, ::testing::ValuesIn(ends_of_games), ByName());

// A game over whose save is refused says so once, and the game goes on; F7 then tries again.
TEST(Record, ARefusedSaveAtGameOverIsToldOnce)
{
    Game g(false);
    g.write_ini(header + entry("5"));
    std::filesystem::permissions(g.dir / "vinkerpo.ini", std::filesystem::perms::owner_read);
    g.f.Form_Load();
    g.start(1000);
    g.f.pisteet = 6;
    g.f.arvo_uusi();
    const auto lines
        = [](const std::string &text) { return std::count(text.begin(), text.end(), '\n'); };
    ::testing::internal::CaptureStderr();
    g.paint(g.f.paikka + g.f.suunta, colour::yellow);
    g.tick();
    const std::string at_game_over = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(g.game_over_shown());
    EXPECT_EQ(lines(at_game_over), 1) << at_game_over;
    // Every word of it the program's own, in Finnish.
    EXPECT_EQ(at_game_over,
        "vinkerpo: ennätystä ei voitu tallentaa tiedostoon " + g.f.ini_polku
            + ": tiedosto on kirjoitussuojattu\n");
    EXPECT_FALSE(g.mt.services.ended);
    ::testing::internal::CaptureStderr();
    g.key(key::f7);
    EXPECT_EQ(lines(::testing::internal::GetCapturedStderr()), 1);
    EXPECT_EQ(g.ini(), header + entry("5"));
}

// The reset is the one way down. When its removal fails, the next write carries it through: the
// next that succeeds, as a write that fails in between does not count.
TEST(Record, AResetThatFailedIsCarriedThroughByTheNextWrite)
{
    Game g(false);
    g.write_ini(header + entry("15"));
    g.f.Form_Load();
    const auto file = g.dir / "vinkerpo.ini";
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    g.mt.services.answers = { msgbox::answer_yes };
    g.f.Ennätyksen_nollaus_Click();
    EXPECT_EQ(g.mt.Label8.caption(), "0");
    EXPECT_EQ(g.ini(), header + entry("15"));
    ::testing::internal::CaptureStderr();
    g.f.save_record(); // the session manager's save, refused as well
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g.ini(), header + entry("15"));
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    g.f.Lo_petus_Click();
    EXPECT_EQ(g.ini(), header + entry("0"));
}

TEST(Record, ANewEntryGoesBeforeACommentClosingTheSection)
{
    Game g(false);
    g.write_ini(header + "; oma\r\n");
    g.f.Form_Load();
    g.key(key::f7);
    EXPECT_EQ(g.ini(), header + entry("0") + "; oma\r\n");
}

// Memory running out in the read at load or in the write at F7, in a child whose address space
// is capped a little above what it uses: the file stays, one line tells why on standard error, and
// the program ends as usual.
struct Shortage {
    const char *name;
    double room; // the file's size times this, above what the process already maps
    const char *shown; // the record display after the load
};

class OutOfMemory : public ::testing::TestWithParam<Shortage> { };

TEST_P(OutOfMemory, EndsWithOneLineAndKeepsTheFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the program on a failed allocation";
#endif
    if (const char *preload = std::getenv("LD_PRELOAD");
        preload && std::strstr(preload, "vgpreload"))
        GTEST_SKIP() << "valgrind ends the program on a failed allocation";
    Game g(false);
    const std::string big = header + entry("0042") + std::string(64 << 20, 'x') + "\r\n";
    g.write_ini(big);
    const std::string told = (g.dir / "stderr.txt").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const auto mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize());
        const rlimit cap { mapped + static_cast<rlim_t>(GetParam().room * double(big.size())),
            RLIM_INFINITY };
        if (out < 0 || ::dup2(out, STDERR_FILENO) < 0 || pages == 0
            || ::setrlimit(RLIMIT_AS, &cap) != 0)
            ::_exit(2);
        g.f.Form_Load();
        const bool shown = g.mt.Label8.caption() == GetParam().shown;
        g.key(key::f7);
        ::_exit(shown && g.mt.services.ended ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not cap the address space";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(g.ini() == big);
    std::ifstream in(told);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("vinkerpo: ")) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Record, OutOfMemory,
    ::testing::Values(Shortage { "while_reading_at_load", 0.5, "0" },
        Shortage { "while_writing_at_f7", 1.5, "42" }),
    ByName());

// A working directory whose text, with the file's name, is longer than the system takes in one
// piece: the record is read all the same.
TEST(Record, ALongWorkingDirectoryIsReadAndKept)
{
    Game g(false);
    g.write_ini(header + entry("0042"));
    std::string cwd = g.dir.string();
    while (cwd.size() + 2 <= 4088)
        cwd += "/.";
    g.mt.services.cwd = cwd;
    g.f.Form_Load();
    EXPECT_EQ(g.mt.Label8.caption(), "42");
    g.key(key::f7);
    EXPECT_EQ(g.ini(), header + entry("42"));
}

} // namespace
} // namespace vinkerpo::testing
