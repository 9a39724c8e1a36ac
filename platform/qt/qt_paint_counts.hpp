// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vinkerpo::qt {

// Opt-in figures for benchmarks that watch the real program from outside. With VINKERPO_COUNTERS
// set to 1, the program writes one line a second to standard error:
//   vinkerpo-counters: clock=S ticks=A,B,... board_paints=N label_paints=N
//                      timer_wakes=N frame_ms=F   (all on one line)
// clock is CLOCK_MONOTONIC in seconds, ticks the ticks each QtTimer has run, in the order the
// timers were made, the paints count paint events of boards and of shown labels, timer_wakes the
// times the timers' scheduler has woken the program, and frame_ms is the display frame the
// timers go by. The totals are always kept (a few increments); nothing is written without the
// variable.
struct PaintCounts {
    static inline long long board = 0;
    static inline long long labels = 0;
};

} // namespace vinkerpo::qt
