// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/toolkit.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace vinkerpo::qt {

// A periodic timer that keeps its pace down to 1 ms. One scheduler runs every QtTimer of the
// program: on Linux one timerfd wakes the event loop, elsewhere a precise single-shot QTimer.
//
// A timer at a display frame's length or longer wakes the program for each of its ticks. A
// faster one (turbo, the splash) does not: the program wakes at the next display frame, at the
// next tick of a slower timer, or for input, whichever comes first, and then runs every tick of
// every timer that has fallen due by that moment, one at a time in order of due time (ticks due
// together in the order the timers were made). Each handler sees what the earlier ones left: a
// timer disabled by one of them (a game over) runs none of its later ticks, and input is handled
// after the ticks that fell due before it. While a modal message box is open every QtTimer is
// held (no ticks), with its enabled flag and interval untouched; when the box closes, each
// enabled timer starts its period afresh.
//
// A late tick is not made up for: when the handler or anything else on the thread has kept a
// timer waiting past several periods, a timer at a frame or longer runs one tick and the next
// comes on the following period, and a faster one runs only the ticks due in the last two
// frames. Make timers on the GUI thread once the QApplication exists; ticks come from its event
// loop, so none arrives before the running handler (the load sequence, say) has returned.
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
    long long ticks() const { return ticks_; } // handler runs so far

private:
    // Starts the period afresh from now, or stops the timer, as the flags say.
    void rearm();
    bool running() const; // enabled with an interval, and not held
    bool batched() const; // faster than a display frame
    void deliver();
    static void plan(); // sets the scheduler's next wake-up
    static void wake(); // the scheduler's wake-up

    int interval_ = 0;
    bool enabled_ = false;
    bool in_tick_ = false;
    long long ticks_ = 0;
    std::int64_t due_ = 0; // clock of the next tick while running
    std::function<void()> handler_;
    std::shared_ptr<bool> alive_;
};

} // namespace vinkerpo::qt
