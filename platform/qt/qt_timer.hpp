// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tick_scheduler.h"
#include "platform/toolkit.h"

#include <QObject>

#include <cstdint>
#include <functional>

namespace vinkerpo::qt {

// A periodic timer that keeps its pace down to 1 ms: a timer of the program's one TickScheduler
// (platform/tick_scheduler.h, where every rule of when a tick runs is written), which on Linux
// one timerfd wakes through the event loop, elsewhere a precise single-shot QTimer. Every input
// event from the window system runs the ticks due before it first (an event filter on the
// application), and the frame pacer runs them before it paints.
//
// In short: a timer at a display frame's length or longer wakes the program for each of its
// ticks; a faster one (turbo, the splash) runs its ticks in one batch a display frame, at the
// next tick of a slower timer, or before input, whichever comes first; every tick due by then
// runs, one at a time in order of due time. While a modal message box is open every QtTimer is
// held, and when it closes each starts its period afresh; a late tick is not made up for. Make
// timers on the GUI thread once the QApplication exists; ticks come from its event loop, so none
// arrives before the running handler (the load sequence, say) has returned.
class QtTimer final : public QObject, public Timer {
public:
    explicit QtTimer(QObject *parent = nullptr);
    QtTimer(int interval_ms, bool enabled, QObject *parent = nullptr);
    ~QtTimer() override;
    int interval() const override;
    void set_interval(int ms) override;
    bool enabled() const override;
    void set_enabled(bool on) override;
    void on_tick(std::function<void()> handler) override;

    // Hold or release every QtTimer of the program (message boxes do this). Holds nest: each
    // hold_all(true) wants its hold_all(false).
    static void hold_all(bool hold);
    static bool held();

    // Runs every tick that has fallen due by now, as above; nothing while held or while ticks
    // are already running. The scheduler calls it when it wakes, and so does every input event
    // before it is handled. new_frame: a display frame is painted right after (the frame
    // pacer's call), and the faster timers count their next frame from now.
    static void run_due(bool new_frame = false);
    // The timers' clock in nanoseconds (CLOCK_MONOTONIC unless a test has set its own). While
    // ticks are running it stands at the moment the program woke for them.
    static std::int64_t now();
    // For tests: the clock to go by, in nanoseconds; an empty function goes back to
    // CLOCK_MONOTONIC. With a clock of its own the scheduler never wakes the program: ticks run
    // when the test (or an input event) calls run_due.
    static void set_clock(std::function<std::int64_t()> clock);
    // Nanoseconds of a display frame at the primary screen's refresh rate (60 Hz where it
    // reports none): timers with a shorter interval run in batches.
    static std::int64_t frame_ns();

    // Whether a timerfd wakes the scheduler (false: the QTimer fallback).
    bool precise() const;
    long long ticks() const { return timer_.ticks(); } // handler runs so far

private:
    ScheduledTimer timer_;
};

} // namespace vinkerpo::qt
