// SPDX-License-Identifier: GPL-3.0-or-later
// The one scheduler of every timer of the game, whatever runs it: the rules of when a tick runs,
// in plain C++. A binding gives it a clock and the display frame's length and wakes it when it
// asks to be woken; the desktop's QtTimer and the web page's timers are both this.
//
// Ticks run one at a time in order of due time (ticks due together in the order the timers were
// made), each handler seeing what the earlier ones left: a timer disabled by one of them (a game
// over) runs none of its later ticks. A timer at a display frame's length or longer asks to be
// woken for each of its ticks. A faster one (turbo, the splash) does not: it asks for the display
// frames, and each frame, each slower timer's tick and each input event runs every tick of every
// timer that has fallen due by that moment, in one batch. Input runs the ticks due before it
// first; when one of them opens a message box, the input came while the box was on its way and
// goes nowhere.
//
// While a message box is open every timer is held (no ticks), with its enabled flag and interval
// untouched; when the box closes, each timer starts its period afresh, and a batch the box opened
// in goes on from then. A period set inside a tick counts from when that tick fell due, as if it
// had run then. A late tick is not made up for: when something has kept a timer waiting past
// several periods, a timer at a frame or longer runs one tick and the next comes on the following
// period, and a faster one runs only the ticks due in the last two frames.
//
// Everything happens on one thread. A tick never runs inside another: run_due during a tick (a
// handler's nested event loop, a frame painted meanwhile) runs nothing. A handler may change,
// replace or destroy its own timer.
#pragma once

#include "platform/toolkit.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vinkerpo {

class ScheduledTimer;

class TickScheduler {
public:
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

    // When the scheduler wants to run next, on its clock.
    struct Wake {
        std::int64_t tick = never; // the next tick of a timer at a frame or longer
        std::int64_t fast = never; // the next tick of a faster one: from then on, every frame
        std::int64_t next_frame = 0; // a frame's length after the last frame began
        bool frames() const { return fast != never; }
        // The one moment to wake at, for a binding that counts the frames on this clock: the
        // faster timers' batch comes a frame after the last, or at their tick when that is later.
        std::int64_t first() const
        {
            return std::min(tick, frames() ? std::max(fast, next_frame) : never);
        }
    };

    // What the scheduler needs of the program around it.
    class Binding {
    public:
        virtual ~Binding() = default;
        virtual std::int64_t clock_ns() = 0; // a monotonic clock
        virtual std::int64_t frame_ns() = 0; // a display frame's length
        // The scheduler's next wake-up: each call replaces the one before.
        virtual void plan(const Wake &wake) = 0;
    };

    explicit TickScheduler(Binding &binding);
    TickScheduler(const TickScheduler &) = delete;
    TickScheduler &operator=(const TickScheduler &) = delete;

    // Runs every tick that has fallen due by now, as above; nothing while held or while ticks are
    // already running. new_frame: a display frame is shown right after, and the faster timers
    // count their next frame from now.
    void run_due(bool new_frame = false);
    // The binding's wake-up: run_due, a new frame when a frame has passed since the last and a
    // faster timer runs.
    void wake();
    // run_due for an input event before it is handled; true when one of the ticks opened a
    // message box, and the input goes nowhere.
    bool run_before_input();

    // Hold or release every timer (a message box does). Holds nest: each hold(true) wants its
    // hold(false); a release too many does nothing.
    void hold(bool on);
    bool held() const { return hold_depth_ > 0; }
    // Holds begun so far, each a message box that opened.
    long long holds_begun() const { return holds_begun_; }

    // The clock; while ticks run it stands at the moment they began (or at the close of a box
    // opened in them).
    std::int64_t now();
    // Every timer starts its period afresh from now and the frames are counted anew: the clock
    // has changed, or the timers start to run only now.
    void start_afresh();

    // The timers in the order they were made.
    const std::vector<ScheduledTimer *> &timers() const { return timers_; }

private:
    friend class ScheduledTimer;
    bool running(const ScheduledTimer &t) const;
    bool batched(const ScheduledTimer &t, std::int64_t frame) const;
    void rearm(ScheduledTimer &t); // the period afresh from now, or from the tick's due time
    void plan();
    void deliver(ScheduledTimer &t);

    Binding &binding_;
    std::vector<ScheduledTimer *> timers_;
    int hold_depth_ = 0;
    long long holds_begun_ = 0;
    bool batch_ = false; // ticks are running
    std::int64_t batch_time_ = 0; // the clock when they began (or when a box opened in them closed)
    std::int64_t tick_time_ = 0; // when the tick being run fell due (or when its box closed)
    std::int64_t frame_start_ = std::numeric_limits<std::int64_t>::min() / 2; // last frame
};

// A timer of the toolkit run by a TickScheduler, from its making to its end.
class ScheduledTimer final : public Timer {
public:
    ScheduledTimer(TickScheduler &scheduler, int interval_ms = 0, bool enabled = false);
    ScheduledTimer(const ScheduledTimer &) = delete;
    ScheduledTimer &operator=(const ScheduledTimer &) = delete;
    ~ScheduledTimer() override;

    int interval() const override { return interval_; }
    void set_interval(int ms) override;
    bool enabled() const override { return enabled_; }
    void set_enabled(bool on) override;
    void on_tick(std::function<void()> handler) override { handler_ = std::move(handler); }

    long long ticks() const { return ticks_; } // handler runs so far

private:
    friend class TickScheduler;
    TickScheduler &scheduler_;
    int interval_;
    bool enabled_;
    bool in_tick_ = false;
    long long ticks_ = 0;
    std::int64_t due_ = 0; // clock of the next tick while running
    std::function<void()> handler_;
    std::shared_ptr<bool> alive_;
};

} // namespace vinkerpo
