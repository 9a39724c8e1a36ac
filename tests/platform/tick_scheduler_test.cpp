// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' scheduler on a clock the test moves by hand, with a 60 Hz display frame: the order
// of the ticks in a batch, the batches of the faster timers a frame apart, input between ticks,
// a late timer, a message box held over ticks and inside one, a period set inside a tick, and a
// handler that stops, replaces or destroys its timer. The bindings' own wake-ups (the timerfd,
// the page's timeouts and frames) are tested with them.
#include "platform/tick_scheduler.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vinkerpo::testing {
namespace {

constexpr std::int64_t ns_per_ms = 1'000'000;
constexpr std::int64_t display_frame_ns = 16'666'667; // 60 Hz
constexpr double frame_ms = static_cast<double>(display_frame_ns) / 1e6;
constexpr std::int64_t never = TickScheduler::never;

// The clock and the display as the test has them, and what the scheduler last asked for.
class FakeBinding final : public TickScheduler::Binding {
public:
    std::int64_t ns = 5'000'000'000'000; // some moment long after the boot
    TickScheduler::Wake wake;
    int plans = 0;

    std::int64_t clock_ns() override { return ns; }
    std::int64_t frame_ns() override { return display_frame_ns; }
    void plan(const TickScheduler::Wake &w) override
    {
        wake = w;
        ++plans;
    }
};

// A scheduler, its clock, and timers that write their names into one log at each tick.
class Timers {
public:
    static constexpr std::int64_t start = 5'000'000'000'000;
    FakeBinding binding;
    TickScheduler scheduler { binding };
    std::string log;

    ScheduledTimer &add(char name, int interval, bool enabled = true)
    {
        timers_.push_back(std::make_unique<ScheduledTimer>(scheduler, interval, enabled));
        ScheduledTimer &t = *timers_.back();
        t.on_tick([this, name] { log += name; });
        return t;
    }
    void advance_ms(double ms) { binding.ns += std::llround(ms * 1e6); }
    double since_start_ms() const { return static_cast<double>(binding.ns - start) / 1e6; }

private:
    std::vector<std::unique_ptr<ScheduledTimer>> timers_;
};

// Only an enabled timer with an interval ticks, and disabling drops even a tick already due.
TEST(TickScheduler, TicksOnlyWhileEnabledWithAnInterval)
{
    const struct {
        const char *what;
        int interval;
        bool enabled, disabled_when_due;
        int ticks;
    } rows[] = {
        { "turbo 1 ms", 1, true, false, 3 },
        { "disabled at 1 ms", 1, false, false, 0 },
        { "enabled with interval 0", 0, true, false, 0 },
        { "disabled with its ticks due", 1, true, true, 0 },
    };
    for (const auto &r : rows) {
        Timers t;
        ScheduledTimer &timer = t.add('t', r.interval, r.enabled);
        t.advance_ms(3.5);
        if (r.disabled_when_due)
            timer.set_enabled(false);
        t.scheduler.run_due(true);
        EXPECT_EQ(timer.ticks(), r.ticks) << r.what;
        EXPECT_EQ(timer.interval(), r.interval) << r.what;
        EXPECT_EQ(timer.enabled(), r.enabled && !r.disabled_when_due) << r.what;
        EXPECT_EQ(t.binding.wake.frames(), r.ticks > 0) << r.what;
    }
}

TEST(TickScheduler, TicksDueAtOnceRunInOrderOfDueTime)
{
    const struct {
        const char *what;
        int a, b;
        double until;
        const char *order;
    } rows[] = {
        // Ticks at 2 4 6 and 3 6: the two at 6 in the order the timers were made.
        { "two turbo timers, one tie", 2, 3, 7, "abaab" },
        // b at a frame or longer: its tick at 18 falls between a's at 15 and 20.
        { "a slower timer among the faster", 5, 18, 20, "aaaba" },
        // The same tie the other way round: made first, run first.
        { "a tie of a slower and a faster timer", 20, 4, 20.5, "bbbbab" },
    };
    for (const auto &r : rows) {
        Timers t;
        t.add('a', r.a);
        t.add('b', r.b);
        t.advance_ms(r.until);
        t.scheduler.run_due(true);
        EXPECT_EQ(t.log, r.order) << r.what;
    }
}

// Frame after frame, a second of batches runs as many ticks as a second of single ticks.
TEST(TickScheduler, BatchesAFrameApartKeepTheCount)
{
    const struct {
        int interval, ticks;
    } rows[] = { { 1, 1000 }, { 5, 200 }, { 10, 100 }, { 15, 66 } };
    for (const auto &r : rows) {
        Timers t;
        const ScheduledTimer &timer = t.add('t', r.interval);
        // Frames come a little late, each by its own wake-up latency, and keys come between them.
        for (int frame = 0; t.since_start_ms() + frame_ms + 1 < 1000; ++frame) {
            t.advance_ms(frame_ms + 0.05 * (frame % 7));
            if (frame % 3 == 0)
                t.scheduler.run_before_input();
            else
                t.scheduler.wake();
        }
        t.advance_ms(1000 - t.since_start_ms());
        t.scheduler.run_due(true);
        EXPECT_EQ(timer.ticks(), r.ticks) << r.interval << " ms";
        EXPECT_EQ(t.log.size(), static_cast<std::size_t>(r.ticks)) << r.interval << " ms";
    }
}

// A timer at a frame or longer asks for its tick; a faster one for the frames from its tick on,
// the next of them a frame after the last; a held or stopped timer for nothing.
TEST(TickScheduler, AsksToBeWokenForTheNextTickOrFrame)
{
    constexpr double none = -1;
    const struct {
        const char *what;
        int slow, fast; // intervals, 0: no such timer
        double fast_made_at; // ms after the last frame began
        bool held;
        double tick, fast_tick, first; // ms after the last frame began, or none
    } rows[] = {
        { "the clock alone", 1000, 0, 0, false, 1000, none, 1000 },
        { "the movement timer at level 2", 20, 0, 0, false, 20, none, 20 },
        { "turbo: the next frame", 0, 1, 0, false, none, 1, frame_ms },
        { "level 2 and turbo: the frame first", 20, 1, 0, false, 20, 1, frame_ms },
        { "the splash's tick after the next frame", 0, 15, 10, false, none, 25, 25 },
        { "a slower tick before the splash's", 20, 15, 10, false, 20, 25, 20 },
        { "a box open over both", 1000, 1, 0, true, none, none, none },
    };
    const auto at
        = [](double ms) { return ms == none ? never : Timers::start + std::llround(ms * 1e6); };
    for (const auto &r : rows) {
        Timers t;
        t.scheduler.run_due(true); // the last frame began at start
        if (r.slow > 0)
            t.add('s', r.slow);
        t.add('o', 50, false); // stopped
        t.advance_ms(r.fast_made_at);
        if (r.fast > 0)
            t.add('f', r.fast);
        if (r.held)
            t.scheduler.hold(true);
        const TickScheduler::Wake &w = t.binding.wake;
        EXPECT_EQ(w.tick, at(r.tick)) << r.what;
        EXPECT_EQ(w.fast, at(r.fast_tick)) << r.what;
        EXPECT_EQ(w.frames(), r.fast_tick != none) << r.what;
        EXPECT_EQ(w.next_frame, Timers::start + display_frame_ns) << r.what;
        EXPECT_EQ(w.first(), r.first == frame_ms ? Timers::start + display_frame_ns : at(r.first))
            << r.what;
    }
}

// The batch asks once, when it has run: the handlers' changes in between are no wake-ups.
TEST(TickScheduler, ABatchPlansWhenItEnds)
{
    Timers t;
    ScheduledTimer &movement = t.add('a', 1);
    ScheduledTimer &clock = t.add('c', 1000, false);
    int plans_in_ticks = 0;
    movement.on_tick([&] {
        const int before = t.binding.plans;
        movement.set_interval(2);
        clock.set_enabled(true);
        plans_in_ticks += t.binding.plans - before;
    });
    t.advance_ms(5);
    const int before = t.binding.plans;
    t.scheduler.run_due(true);
    EXPECT_EQ(plans_in_ticks, 0);
    EXPECT_EQ(t.binding.plans, before + 1);
    // The clock was started by the first tick, at 1 ms: its second counts from there.
    EXPECT_EQ(t.binding.wake.tick, Timers::start + 1001 * ns_per_ms);
}

// A wake-up is a new frame for the faster timers once a frame has passed since the last, and
// only while one of them runs; the frame pacer's run_due(true) always is.
TEST(TickScheduler, AWakeUpCountsAsAFrameOnlyForTheFasterTimers)
{
    const struct {
        const char *what;
        int interval;
        double after_ms;
        bool new_frame;
    } rows[] = {
        { "turbo, a frame later", 1, frame_ms + 0.1, true },
        { "turbo, within the frame", 1, 5, false },
        { "only the clock runs", 1000, 1000, false },
    };
    for (const auto &r : rows) {
        Timers t;
        t.add('t', r.interval);
        t.scheduler.run_due(true);
        t.advance_ms(r.after_ms);
        t.scheduler.wake();
        const std::int64_t frame_start = r.new_frame ? t.binding.ns : Timers::start;
        EXPECT_EQ(t.binding.wake.next_frame, frame_start + display_frame_ns) << r.what;
    }
}

// A late timer slips: a backlog of periods gives a timer at a frame or longer one tick, a faster
// one the ticks of the last two frames, and a frame's ticks are no backlog. Then it goes on at its
// pace, one tick each period.
TEST(TickScheduler, ABacklogIsNotMadeUpFor)
{
    const struct {
        const char *what;
        int interval;
        double late_ms;
        int ticks;
    } rows[] = {
        // Due 1 .. 300; the last two frames reach back to 266.7.
        { "turbo 1 ms, 300 ms late", 1, 300, 34 },
        { "turbo 1 ms, late by less than a frame", 1, 16, 16 },
        // Due 15 .. 300: 270, 285, 300.
        { "the splash's 15 ms, 300 ms late", 15, 300, 3 },
        { "idle decoration 100 ms, 350 ms late", 100, 350, 1 },
        { "clock 1000 ms, 5.5 s late", 1000, 5500, 1 },
    };
    for (const auto &r : rows) {
        Timers t;
        const ScheduledTimer &timer = t.add('t', r.interval);
        t.advance_ms(r.late_ms);
        t.scheduler.run_due(true);
        EXPECT_EQ(timer.ticks(), r.ticks) << r.what;
        for (int period = 1; period <= 3; ++period) {
            t.advance_ms(r.interval);
            t.scheduler.run_due(true);
            EXPECT_EQ(timer.ticks(), r.ticks + period) << r.what << ", period " << period;
        }
    }
}

// Input is handled after the ticks due before it and before those due after it; when one of the
// ticks before it opened a message box, the input goes nowhere. Input to an open box (the timers
// held, the ticks not run) is the box's own.
TEST(TickScheduler, InputComesAfterTheTicksDueBeforeIt)
{
    const struct {
        const char *what;
        int box_at_tick; // 0: none
        bool inside_box;
        const char *log;
        bool dropped;
    } rows[] = {
        { "a key between ticks", 0, false, "ttktt", false },
        { "a key behind a game over box", 2, false, "tt", true },
        { "a key to the open box", 0, true, "k", false },
    };
    for (const auto &r : rows) {
        Timers t;
        ScheduledTimer &movement = t.add('t', 1);
        movement.on_tick([&] {
            t.log += 't';
            if (movement.ticks() == r.box_at_tick) {
                // The game over: the movement stops and the box is shown and answered.
                movement.set_enabled(false);
                t.scheduler.hold(true);
                t.advance_ms(400);
                t.scheduler.hold(false);
            }
        });
        if (r.inside_box)
            t.scheduler.hold(true);
        // Ticks due at 1 and 2, the input at 2.5, ticks due at 3 and 4 after it.
        t.advance_ms(2.5);
        const bool dropped = t.scheduler.run_before_input();
        EXPECT_EQ(dropped, r.dropped) << r.what;
        if (!dropped)
            t.log += 'k';
        if (!r.inside_box) {
            t.advance_ms(1.7);
            t.scheduler.run_due(true);
        }
        EXPECT_EQ(t.log, r.log) << r.what;
        // The next input goes where it always did.
        EXPECT_FALSE(t.scheduler.run_before_input()) << r.what;
    }
}

// A handler that ends the game stops its timers' later ticks in the same batch.
TEST(TickScheduler, ATimerStoppedInTheBatchRunsNoneOfItsLaterTicks)
{
    Timers t;
    ScheduledTimer &movement = t.add('a', 1);
    ScheduledTimer &countdown = t.add('b', 2);
    t.add('c', 5);
    movement.on_tick([&] {
        t.log += 'a';
        if (movement.ticks() == 3) {
            movement.set_enabled(false);
            countdown.set_enabled(false);
        }
    });
    // Due: a 1 2 3 ..., b 2 4 ..., c 5 10; the third tick of a stops a and b.
    t.advance_ms(10.5);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, "aabacc");
    EXPECT_FALSE(movement.enabled());
    EXPECT_FALSE(countdown.enabled());
    EXPECT_EQ(movement.interval(), 1);
}

// Held, no timer ticks and each keeps its flags; released, each starts its period afresh, and the
// ticks due meanwhile are gone. Holds nest, and a release too many does not spoil the next hold.
TEST(TickScheduler, AHoldStopsEveryTimerAndTheReleaseStartsThemAfresh)
{
    Timers t;
    ScheduledTimer &fast = t.add('a', 1);
    ScheduledTimer &slow = t.add('b', 20);
    const ScheduledTimer &off = t.add('c', 5, false);
    t.scheduler.hold(true);
    t.scheduler.hold(true);
    t.scheduler.hold(false);
    EXPECT_TRUE(t.scheduler.held());
    t.advance_ms(100);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, "");
    EXPECT_TRUE(fast.enabled() && slow.enabled() && !off.enabled());
    EXPECT_EQ(slow.interval(), 20);
    // A timer made while held waits as well.
    t.add('d', 3);
    t.advance_ms(10);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, "");
    EXPECT_EQ(t.scheduler.holds_begun(), 1);
    t.scheduler.hold(false);
    EXPECT_FALSE(t.scheduler.held());
    // From the release: a at 1 2 3, d at 3 (made last, run last), b at 20.
    t.advance_ms(3.5);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, "aaad");
    t.advance_ms(16.5);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log.find('b'), t.log.size() - 1);
    t.scheduler.hold(false); // one too many
    t.scheduler.hold(true);
    const std::string before = t.log;
    t.advance_ms(50);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, before);
    EXPECT_EQ(t.scheduler.holds_begun(), 2);
}

// A message box opened by a tick holds every timer: the ticks due before it closed are gone, the
// periods start afresh from its close, and the clock of the batch stands there. A frame or an
// input while it is open (a nested event loop, or the page's events) runs nothing.
TEST(TickScheduler, ABoxInsideATickHoldsTheRestOfTheBatch)
{
    Timers t;
    ScheduledTimer &movement = t.add('a', 1);
    t.add('b', 3);
    std::int64_t now_after_box = 0;
    movement.on_tick([&] {
        t.log += 'a';
        if (movement.ticks() != 2)
            return;
        t.scheduler.hold(true);
        // The box stays open for 50 ms, while frames and keys come and go.
        t.advance_ms(50);
        t.scheduler.run_due(true);
        EXPECT_FALSE(t.scheduler.run_before_input());
        t.scheduler.hold(false);
        now_after_box = t.scheduler.now();
    });
    // Due at 10: a 1 to 10, b 3 6 9; the box opens at a's second tick.
    t.advance_ms(10);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, "aa");
    EXPECT_EQ(now_after_box, Timers::start + 60 * ns_per_ms);
    EXPECT_FALSE(t.scheduler.held());
    // From the box's close: a at 1 2 3, b at 3.
    t.advance_ms(3.5);
    t.scheduler.run_due(true);
    EXPECT_EQ(t.log, "aaaaab");
}

// While ticks run the clock stands where they began: a frame opened by the first tick of a batch
// is the frame of the whole batch.
TEST(TickScheduler, TheClockStandsStillWhileTheTicksRun)
{
    Timers t;
    ScheduledTimer &movement = t.add('a', 1);
    std::vector<std::int64_t> seen;
    movement.on_tick([&] {
        seen.push_back(t.scheduler.now());
        t.advance_ms(0.3); // the handler takes its time
    });
    t.advance_ms(4);
    const std::int64_t woken = t.binding.ns;
    t.scheduler.run_due(true);
    EXPECT_EQ(seen, std::vector<std::int64_t>(4, woken));
    EXPECT_EQ(t.scheduler.now(), t.binding.ns);
}

// An interval set or a timer started inside a tick counts from when that tick fell due, as if it
// had run on time: a late batch keeps the game's pace.
TEST(TickScheduler, APeriodSetInATickCountsFromItsDueTime)
{
    const struct {
        const char *what;
        int interval, new_interval;
        bool off_and_on;
        double run_at, next_ms;
    } rows[] = {
        // Due at 20, run at 26: the next at 50, not 56.
        { "level 2 to level 3", 20, 30, false, 26, 50 },
        // Due at 5, run at 12: the next at 7, 9, 11 in the same batch.
        { "turbo on in a late batch", 5, 2, false, 12, 7 },
        { "pause and resume in one handler", 50, 50, true, 58, 100 },
    };
    for (const auto &r : rows) {
        Timers t;
        ScheduledTimer &timer = t.add('t', r.interval);
        std::vector<double> runs;
        timer.on_tick([&] {
            runs.push_back(t.since_start_ms());
            if (timer.ticks() > 1)
                return;
            if (r.off_and_on) {
                timer.set_enabled(false);
                timer.set_enabled(true);
            } else {
                timer.set_interval(r.new_interval);
            }
        });
        t.advance_ms(r.run_at);
        t.scheduler.run_due(true);
        if (r.new_interval < frame_ms) {
            EXPECT_EQ(timer.ticks(), 4) << r.what;
            continue;
        }
        EXPECT_EQ(timer.ticks(), 1) << r.what;
        t.advance_ms(r.next_ms - r.run_at - 0.5);
        t.scheduler.run_due(true);
        EXPECT_EQ(timer.ticks(), 1) << r.what << ": too early";
        t.advance_ms(0.5);
        t.scheduler.run_due(true);
        EXPECT_EQ(timer.ticks(), 2) << r.what << ": on time";
    }
}

// A handler may replace itself or destroy its own timer; the batch goes on with the others.
TEST(TickScheduler, AHandlerMayReplaceOrDestroyItsTimer)
{
    for (const bool destroy : { false, true }) {
        Timers t;
        auto splash = std::make_unique<ScheduledTimer>(t.scheduler, 1, true);
        t.add('b', 2);
        splash->on_tick([&] {
            t.log += 's';
            if (destroy)
                splash.reset();
            else
                splash->on_tick([&] { t.log += 'r'; });
        });
        t.advance_ms(4);
        t.scheduler.run_due(true);
        EXPECT_EQ(t.log, destroy ? "sbb" : "srbrrb") << (destroy ? "destroyed" : "replaced");
        EXPECT_EQ(t.scheduler.timers().size(), destroy ? 1U : 2U);
    }
}

} // namespace
} // namespace vinkerpo::testing
