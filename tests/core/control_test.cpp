// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: start, pause, turbo, and what each key does in each state.
#include "fixture.h"

#include <gtest/gtest.h>

namespace vinkerpo::testing {
namespace {

// One snapshot of everything the keys may switch, compared as a single value so a case also fails
// when a key changes a timer it should have left alone.
struct Timers {
    bool label6, t1, t2, t3, t4;
    int interval;
    bool turbo_shown;
    // The defaulted comparison takes in a new field by itself, but timers(), the printer and the
    // constants below fill or list the fields by position and have to be extended by hand in the
    // same order.
    bool operator==(const Timers &) const = default;
};

// GoogleTest finds this through argument-dependent lookup and uses it to print both sides of a
// failed EXPECT_EQ; the flags appear as 0 or 1.
std::ostream &operator<<(std::ostream &os, const Timers &t)
{
    return os << "Label6 " << t.label6 << " T1 " << t.t1 << " T2 " << t.t2 << " T3 " << t.t3
              << " T4 " << t.t4 << " interval " << t.interval << " Label11 " << t.turbo_shown;
}

Timers timers(const Game &g)
{
    return { g.mt.Label6.visible(), g.mt.Timer1.enabled(), g.mt.Timer2.enabled(),
        g.mt.Timer3.enabled(), g.mt.Timer4.enabled(), g.mt.Timer1.interval(),
        g.mt.Label11.visible() };
}

// The plain states belong to a game chosen with Velmon_malli, which runs without the mine
// countdown on Timer2.
enum class From { idle, idle_plain, running, paused, paused_plain, running_turbo, paused_turbo };

// Brings a fresh game into a state by the player's own actions, so the order counts: style, start,
// turbo, pause. For paused_turbo that is start, space, p.
void reach(Game &g, From from)
{
    // Has to precede the start, because the start decides from the chosen style whether Timer2
    // runs.
    if (from == From::idle_plain || from == From::paused_plain)
        g.f.Velmon_malli_Click();
    if (from != From::idle && from != From::idle_plain)
        g.start(1000);
    // Has to precede the pause: turbo is switched on in a running game, while space during a pause
    // drops it.
    if (from == From::running_turbo || from == From::paused_turbo)
        g.key(key::space);
    if (from == From::paused || from == From::paused_plain || from == From::paused_turbo)
        g.key(key::p);
}

struct KeyCase {
    const char *name;
    From from;
    int key;
    Timers after;
};

class KeysInEachState : public ::testing::TestWithParam<KeyCase> { };

TEST_P(KeysInEachState, SwitchTimersAsTheStateTableSays)
{
    const KeyCase &c = GetParam();
    Game g;
    reach(g, c.from);
    g.key(c.key);
    EXPECT_EQ(timers(g), c.after);
}

constexpr int start = design::timer1_interval; // ms, the start level's
//                             Label6  T1     T2     T3     T4    interval Label11
constexpr Timers idle { true, false, false, true, false, start, false };
// Timer3, the idle decoration, is off as soon as a game exists; movement, countdown and clock run
// together.
constexpr Timers running { false, true, true, false, true, start, false };
constexpr Timers running_plain { false, true, false, false, true, start, false };
// Every timer is off here, Timer3 too, so the decoration cannot paint over a paused board. The
// hidden Label6 also tells a pause from the idle state.
constexpr Timers paused { false, false, false, false, false, start, false };
constexpr Timers turbo { false, true, true, false, true, 1, true };
// The interval of 1 and the indicator survive the pause, which is how p can resume in turbo
// without remembering it elsewhere.
constexpr Timers paused_turbo { false, false, false, false, false, 1, true };

// Rows whose start and end states match, such as ctrl_while_paused, pin down that the key is
// ignored there.
INSTANTIATE_TEST_SUITE_P(Control, KeysInEachState,
    ::testing::Values(KeyCase { "ctrl_starts", From::idle, key::ctrl, running },
        KeyCase { "ctrl_while_running", From::running, key::ctrl, running },
        KeyCase { "ctrl_while_paused", From::paused, key::ctrl, paused },
        KeyCase { "p_while_idle", From::idle, key::p, idle },
        KeyCase { "p_pauses", From::running, key::p, paused },
        KeyCase { "p_resumes", From::paused, key::p, running },
        KeyCase { "ctrl_starts_plain_game", From::idle_plain, key::ctrl, running_plain },
        KeyCase { "p_resumes_plain_without_countdown", From::paused_plain, key::p, running_plain },
        KeyCase { "space_while_idle", From::idle, key::space, idle },
        KeyCase { "space_turbo_on", From::running, key::space, turbo },
        KeyCase { "space_turbo_off", From::running_turbo, key::space, running },
        KeyCase { "p_keeps_turbo", From::running_turbo, key::p, paused_turbo },
        KeyCase { "space_while_paused_drops_turbo", From::paused_turbo, key::space, paused },
        KeyCase { "other_key_does_nothing", From::running, 'A', running }),
    ByName());

TEST(Control, GameStartClearsTheBoardAndPlacesOneFood)
{
    Game g;
    g.idle(400); // decoration paints the idle board
    // Painting begins only after 300 idle ticks, so this guard proves the board really was
    // decorated; otherwise the count of black cells below would show nothing about clearing.
    ASSERT_GT(g.f.jouto, 300);
    g.mt.Label2.set_caption("7");
    g.start(1000);
    EXPECT_EQ(g.cells_of(colour::blue), std::vector<int> { 1000 });
    // The board has 1360 cells, and all but the one food must be black again.
    EXPECT_EQ(g.cells_of(colour::black).size(), 1359u);
    EXPECT_EQ(g.mt.Label2.caption(), "0");
    EXPECT_EQ(g.f.jouto, 0);
    EXPECT_FALSE(g.mt.Label6.visible());
}

TEST(Control, PauseKeepsTheGameAndStopsTheClock)
{
    Game g;
    g.start(1000);
    g.tick(3);
    g.clock(2);
    g.countdown(2);
    g.key(key::p);
    const std::string title = g.mt.form1.title();
    const std::string trail = g.trail();
    // These ticks go to stopped timers and must have no effect; the title, trail and countdown are
    // compared with their values at the pause.
    g.tick(5);
    g.clock(5);
    g.countdown(5);
    EXPECT_EQ(g.mt.form1.title(), title);
    EXPECT_EQ(g.trail(), trail);
    EXPECT_EQ(g.f.miina_aika, design::mine_countdown_start - 2);
    g.key(key::p);
    g.tick();
    g.clock();
    // Three ticks led from 700 to 703 before the pause, so the first one after it gives 704. In
    // the same way the clock goes from 2 seconds to 3, not to 8.
    EXPECT_EQ(g.f.paikka, 704);
    EXPECT_TRUE(g.mt.form1.title().ends_with("00:00.03"));
}

TEST(Control, PlainGameSwitchedToMinesGetsItsCountdownAtTheNextResume)
{
    Game g;
    g.f.Velmon_malli_Click();
    g.start(1000);
    EXPECT_FALSE(g.mt.Timer2.enabled());
    g.f.Mii_na_Click();
    EXPECT_FALSE(g.mt.Timer2.enabled());
    // The first p pauses and the second resumes; the resume looks at the style again and so starts
    // Timer2.
    g.key(key::p);
    g.key(key::p);
    EXPECT_TRUE(g.mt.Timer2.enabled());
}

TEST(Control, TurboAfterADifficultyChange)
{
    Game g;
    g.start(1000);
    g.key(key::space);
    ASSERT_EQ(g.mt.Timer1.interval(), 1);
    // OK in the difficulty window during turbo: normal speed, indicator still on.
    g.mt.form3_HScroll1.set_value(8);
    g.forms->form3.Command1_Click();
    EXPECT_EQ(g.mt.Timer1.interval(), interval_for_level(8));
    EXPECT_TRUE(g.mt.Label11.visible());
    // Space goes by the interval and not by the indicator: the level's interval differs from the
    // turbo value, so this press switches turbo on although Label11 is already showing.
    g.key(key::space);
    EXPECT_EQ(g.mt.Timer1.interval(), 1);
    g.key(key::space);
    EXPECT_EQ(g.mt.Timer1.interval(), interval_for_level(8));
    EXPECT_FALSE(g.mt.Label11.visible());
}

TEST(Control, ANewTurboValueTakesEffectAtTheNextSpace)
{
    Game g;
    g.start(1000);
    g.key(key::space);
    g.mt.form4_HScroll1.set_value(3);
    g.forms->form4.Command1_Click();
    // OK only stores the new turbo value; the running timer keeps its old interval until space is
    // pressed.
    EXPECT_EQ(g.mt.Timer1.interval(), 1);
    g.key(key::space); // 1 differs from the new value 3: turbo stays on at 3
    EXPECT_EQ(g.mt.Timer1.interval(), 3);
    EXPECT_TRUE(g.mt.Label11.visible());
    // The interval now equals the turbo value of 3, so this press switches turbo off and returns
    // to the level's speed.
    g.key(key::space);
    EXPECT_EQ(g.mt.Timer1.interval(), design::timer1_interval);
}

TEST(Control, SpaceWhileIdleAppliesALevelChosenWithoutOk)
{
    Game g;
    g.mt.form3_HScroll1.set_value(12);
    EXPECT_EQ(g.mt.Timer1.interval(), design::timer1_interval);
    // Outside a game space never turns turbo on, but it still sets Timer1 from the scroll bar's
    // present position, with or without OK.
    g.key(key::space);
    EXPECT_EQ(g.mt.Timer1.interval(), interval_for_level(12));
    EXPECT_FALSE(g.mt.Label11.visible());
}

} // namespace
} // namespace vinkerpo::testing
