// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' scheduler.

const Timers = (() => {
    const frame_ms = 1000 / 60;
    const timer_names = ["Timer1", "Timer2", "Timer3", "Timer4", "splash"];
    // What the benchmarks and the tests read (window.vinkerpo.counters).
    const counters = { ticks: { Timer1: 0, Timer2: 0, Timer3: 0, Timer4: 0, splash: 0 }, frames: 0, paints: 0 };

    // One scheduler for all the game's timers, as the desktop's: ticks in order of due time; a
    // timer faster than a display frame runs its due ticks in one batch at the next animation
    // frame; a slower one wakes the page for each tick; input runs the ticks due before it; a
    // message box holds them all. Kept waiting (a hidden tab), a slower timer's missed ticks run
    // as one, a faster one's only as far back as two frames.

    const timers = timer_names.map((name, id) => ({ id, name, interval: 0, enabled: false, due: 0, in_tick: false }));
    let hold_depth = 0;
    let in_batch = false;
    let tick_time = 0;
    let boxes_opened = 0;
    let frame_request = 0;
    let wake = 0;
    let wake_at = Infinity;
    const now = () => performance.now();
    const held = () => hold_depth > 0;
    const running = (t) => t.enabled && t.interval > 0 && !held();
    const fast = (t) => t.interval < frame_ms;

    function set_timer(id, interval, enabled) {
        const t = timers[id];
        t.interval = interval;
        t.enabled = enabled;
        // Inside a tick the period counts from when that tick fell due.
        t.due = (in_batch ? tick_time : now()) + interval;
        plan();
    }

    function hold(on) {
        const was = held();
        hold_depth = on ? hold_depth + 1 : Math.max(0, hold_depth - 1);
        if (held() === was)
            return;
        if (held()) {
            ++boxes_opened;
        } else {
            // The box has closed: every timer starts its period afresh.
            const t0 = now();
            if (in_batch)
                tick_time = t0;
            for (const t of timers)
                t.due = t0 + t.interval;
        }
        plan();
    }

    function request_frame() {
        if (!frame_request && !Bridge.ended())
            frame_request = requestAnimationFrame(on_frame);
    }

    function plan() {
        if (in_batch || !Bridge.started() || Bridge.ended())
            return;
        let at = Infinity;
        let any_fast = false;
        for (const t of timers) {
            if (!running(t))
                continue;
            if (fast(t))
                any_fast = true;
            else
                at = Math.min(at, t.due);
        }
        if (any_fast || Board.dirty())
            request_frame();
        if (at === wake_at)
            return;
        if (wake)
            clearTimeout(wake);
        wake = 0;
        wake_at = at;
        if (at !== Infinity)
            wake = setTimeout(on_wake, Math.max(0, at - now()));
    }

    function on_wake() {
        wake = 0;
        wake_at = Infinity;
        run_due();
        plan();
    }

    function on_frame() {
        frame_request = 0;
        if (Bridge.ended())
            return;
        ++counters.frames;
        if (timers.some((t) => running(t) && fast(t)))
            run_due();
        Board.paint();
        plan();
    }

    // Runs every tick due by now, one at a time in order of due time.
    function run_due() {
        if (in_batch || held() || Bridge.busy() || Bridge.ended() || !Bridge.started())
            return;
        const horizon = now();
        in_batch = true;
        for (const t of timers) {
            if (!running(t) || t.due > horizon)
                continue;
            const period = t.interval;
            if (period < frame_ms) {
                const oldest = horizon - 2 * frame_ms;
                if (t.due < oldest)
                    t.due += Math.ceil((oldest - t.due) / period) * period;
            } else {
                t.due += Math.floor((horizon - t.due) / period) * period;
            }
        }
        batch(horizon);
    }

    function batch(horizon) {
        for (;;) {
            let next = null;
            for (const t of timers) {
                if (running(t) && !t.in_tick && t.due <= horizon && (!next || t.due < next.due))
                    next = t;
            }
            if (!next)
                break;
            tick_time = next.due;
            next.due += next.interval;
            next.in_tick = true;
            ++counters.ticks[next.name];
            const waiting = Bridge.enter(Module._vk_tick, next.id);
            if (Bridge.ended())
                return;
            if (waiting) {
                // A message box opened in the tick (a game over): the batch goes on once it
                // has been answered and the tick has finished.
                const t = next;
                waiting.then(() => {
                    t.in_tick = false;
                    if (!Bridge.ended())
                        batch(horizon);
                });
                return;
            }
            next.in_tick = false;
        }
        in_batch = false;
        plan();
    }

    // Input comes after the ticks due before it. True when one of them opened a message box:
    // the input then goes nowhere, as input to a window behind a box does.
    function ticks_before_input() {
        if (!Bridge.started() || Bridge.ended())
            return true;
        if (Bridge.busy())
            return true;
        const before = boxes_opened;
        run_due();
        return boxes_opened !== before || Bridge.busy();
    }

    // The timers start their periods once the game has loaded.
    function start() {
        for (const t of timers)
            t.due = now() + t.interval;
        plan();
    }

    // The program's end: no more wake-ups or frames.
    function stop() {
        if (wake)
            clearTimeout(wake);
        if (frame_request)
            cancelAnimationFrame(frame_request);
        wake = frame_request = 0;
    }

    Bridge.offer({ timer: set_timer });
    return { counters, hold, request_frame, plan, ticks_before_input, start, stop };
})();
