// SPDX-License-Identifier: GPL-3.0-or-later
// Turning: the permissions that stop a single key from turning the worm straight back.
#include "fixture.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace vinkerpo::testing {
namespace {

using State = std::array<int, 5>; // suunta, saa_ylos, saa_alas, saa_vasen, saa_oikea

State state(const Form1 &f)
{
    return { f.suunta, f.saa_ylos, f.saa_alas, f.saa_vasen, f.saa_oikea };
}

void set(Form1 &f, const State &s)
{
    f.suunta = static_cast<std::int16_t>(s[0]);
    f.saa_ylos = static_cast<std::int16_t>(s[1]);
    f.saa_alas = static_cast<std::int16_t>(s[2]);
    f.saa_vasen = static_cast<std::int16_t>(s[3]);
    f.saa_oikea = static_cast<std::int16_t>(s[4]);
}

// From the start, any sequence of single key presses reaches exactly eight combinations, and in
// each the two right-angle turns are open and the way back is barred.
TEST(Steering, OnlyEightStatesAreReachableAndNoneTurnsBack)
{
    Game g;
    const std::set<State> expected = {
        { -40, 1, 0, 1, 1 },
        { -40, 0, 0, 1, 1 },
        { 40, 0, 1, 1, 1 },
        { 40, 0, 0, 1, 1 },
        { 1, 1, 1, 1, 0 },
        { 1, 1, 1, 0, 0 },
        { -1, 1, 1, 0, 1 },
        { -1, 1, 1, 0, 0 },
    };
    std::set<State> seen = { state(g.f) };
    std::vector<State> todo = { state(g.f) };
    while (!todo.empty()) {
        const State from = todo.back();
        todo.pop_back();
        for (int k : { key::up, key::down, key::left, key::right }) {
            set(g.f, from);
            g.key(k);
            if (seen.insert(state(g.f)).second)
                todo.push_back(state(g.f));
        }
    }
    EXPECT_EQ(seen, expected);
    for (const State &s : seen) {
        for (int k : { key::up, key::down, key::left, key::right }) {
            set(g.f, s);
            g.key(k);
            EXPECT_NE(g.f.suunta, -s[0]) << "key " << k << " turned back from " << s[0];
        }
    }
}

TEST(Steering, ARefusedKeyStillRewritesPermissions)
{
    Game g; // moving left, a turn to the right barred
    g.key(key::right);
    EXPECT_EQ(state(g.f), (State { 1, 1, 1, 0, 0 }));
    g.key(key::left); // now refused as well
    EXPECT_EQ(g.f.suunta, 1);
    EXPECT_EQ(state(g.f), (State { 1, 1, 1, 0, 0 }));
    g.key(key::up);
    EXPECT_EQ(state(g.f), (State { -40, 1, 0, 1, 1 }));
}

TEST(Steering, TheKeyOfTheCurrentDirectionChangesNothing)
{
    Game g;
    g.key(key::up);
    const State before = state(g.f);
    g.key(key::up);
    EXPECT_EQ(state(g.f), before);
}

TEST(Steering, TwoKeysWithinOneTickReverseTheWormIntoItself)
{
    Game g;
    g.start(1000);
    g.tick(3); // 701..703
    g.key(key::up);
    g.key(key::right);
    EXPECT_EQ(g.f.suunta, -1);
    g.tick(); // back onto 702
    EXPECT_TRUE(g.game_over_shown());
}

TEST(Steering, KeysWhileIdleOrPausedHoldForTheNextMove)
{
    Game g;
    g.key(key::up);
    g.start(1000);
    g.tick();
    EXPECT_EQ(g.f.paikka, 660);
    g.key(key::p);
    g.key(key::left);
    g.key(key::p);
    g.tick();
    EXPECT_EQ(g.f.paikka, 661);
}

} // namespace
} // namespace vinkerpo::testing
