// SPDX-License-Identifier: GPL-3.0-or-later
// The timers' wake-ups.

const Timers = (() => {
    const timer_names = ["Timer1", "Timer2", "Timer3", "Timer4", "splash"];
    // What the benchmarks and the tests read (window.vinkerpo.counters): the ticks each timer
    // has run, as the game counts them, and the page's animation frames and board paints.
    const counters = {
        get ticks() {
            const ticks = {};
            timer_names.forEach((name, id) => {
                ticks[name] = Bridge.started() ? Module._vk_timer_ticks(id) : 0;
            });
            return ticks;
        },
        frames: 0,
        paints: 0,
    };

    // The game runs every timer itself, by the desktop's rules (platform/tick_scheduler.h), and
    // says when it wants to run next (VK.plan): at a moment, for the next tick of a timer at a
    // frame or longer, and at every animation frame while a faster one runs. The page wakes it
    // then, at each frame before the paint, and before each key or click.

    let frame_request = 0;
    let wake = 0;
    let wake_at = Infinity;

    function request_frame() {
        if (!frame_request && !Bridge.ended())
            frame_request = requestAnimationFrame(on_frame);
    }

    // The game's wish, which replaces the one before: a timeout at at_ms (performance.now's
    // clock; Infinity for none), and frames while frames is true.
    function plan(at_ms, frames) {
        if (!Bridge.started() || Bridge.ended())
            return;
        if (frames)
            request_frame();
        if (at_ms === wake_at)
            return;
        if (wake)
            clearTimeout(wake);
        wake = 0;
        wake_at = at_ms;
        if (at_ms !== Infinity)
            wake = setTimeout(on_wake, Math.max(0, at_ms - performance.now()));
    }

    function on_wake() {
        wake = 0;
        wake_at = Infinity;
        Bridge.enter(Module._vk_wake);
    }

    function on_frame() {
        frame_request = 0;
        if (Bridge.ended())
            return;
        ++counters.frames;
        // The ticks due by now come first, so that the frame shows what they did.
        Bridge.enter(Module._vk_frame);
        if (Bridge.ended())
            return;
        Board.paint();
        if (Board.dirty())
            request_frame();
    }

    // Input comes after the ticks due before it. True when one of them opened a message box
    // (the game then waits in it): the input goes nowhere, as input to a window behind a box
    // does.
    function ticks_before_input() {
        if (!Bridge.started() || Bridge.ended() || Bridge.busy())
            return true;
        let dropped = false;
        const waiting = Bridge.enter(() => {
            dropped = Module._vk_ticks_before_input() === 1;
        });
        return dropped || waiting !== null || Bridge.busy();
    }

    // The timers start their periods once the game has loaded.
    function start() {
        Bridge.enter(Module._vk_start_timers);
    }

    // The program's end: no more wake-ups or frames.
    function stop() {
        if (wake)
            clearTimeout(wake);
        if (frame_request)
            cancelAnimationFrame(frame_request);
        wake = frame_request = 0;
    }

    Bridge.offer({ plan });
    return { counters, request_frame, ticks_before_input, start, stop };
})();
