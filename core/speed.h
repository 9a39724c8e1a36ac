// SPDX-License-Identifier: GPL-3.0-or-later
// The difficulty level and the movement tick: at level n the worm moves every n × 10 ms. This is
// the one place the rule is written: the start interval (core/design.h), every interval the game
// sets from the level (the difficulty window's OK, turbo going off, the game after a game over)
// and the level the game-over box shows all go through it.
#pragma once

namespace vinkerpo {

namespace speed {
// Milliseconds of the movement tick per difficulty level.
inline constexpr int ms_per_level = 10;
} // namespace speed

// The movement interval at a level, to the nearest millisecond, halves away from zero (as
// std::lround rounds, which is not constexpr).
constexpr int interval_for_level(double level)
{
    const double ms = level * speed::ms_per_level;
    const auto whole = static_cast<long long>(ms); // towards zero
    const double rest = ms - static_cast<double>(whole); // exact
    const long long rounded = rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
    return static_cast<int>(rounded);
}

// The level an interval stands for, as the game-over box shows it: 50 ms is 5, turbo's 3 ms 0.3.
constexpr double level_of_interval(int interval_ms)
{
    return interval_ms / static_cast<double>(speed::ms_per_level);
}

} // namespace vinkerpo
