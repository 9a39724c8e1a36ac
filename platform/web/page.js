// SPDX-License-Identifier: GPL-3.0-or-later
// The page of the web edition: the game's windows as elements, the board on a canvas, the
// menus, the message boxes, the timers' scheduler and the keys. Put in front of emscripten's own
// script (--pre-js), so it shares its scope: Module, HEAPU8, HEAPU32, Asyncify.
//
// The game (the WebAssembly module) is entered only through enter(): one call at a time, never
// while a message box holds the game's stack (Asyncify), never after the game has ended.

var VK = (function () {
    const frame_ms = 1000 / 60;
    const ended_mark = "vinkerpo-ended"; // thrown by the program's end, through the game's stack
    const timer_names = ["Timer1", "Timer2", "Timer3", "Timer4", "splash"];
    const window_numbers = { Form1: 1, Form2: 2, Form3: 3, Form4: 4 };
    const menu_items = ["Mii_na", "Velmon_malli", "Vai_keustaso", "Turbo_asetus",
        "Ennätyksen_nollaus", "Lo_petus", "Vinkerpon_ohje", "Oh_jelmasta"];
    const storage_key = "vinkerpo.ini";
    const px = (twips) => Math.trunc(twips / 15);

    // The system colours as the default scheme has them.
    const sys = {
        menu_text: "#000000", window_text: "#000000", active_title_text: "#ffffff",
        highlighted_text: "#ffffff", button_text: "#000000",
    };

    let started = false;
    let ended = false;
    let busy = false; // the game is running a call, or waits in a message box
    const counters = { ticks: { Timer1: 0, Timer2: 0, Timer3: 0, Timer4: 0, splash: 0 }, frames: 0, paints: 0 };
    const design = {}; // the design's texts, from the game (core/design.h)

    const $ = (id) => document.getElementById(id);
    function element(tag, cls, parent) {
        const e = document.createElement(tag);
        if (cls)
            e.className = cls;
        if (parent)
            parent.appendChild(e);
        return e;
    }
    function place(e, left, top, width, height) {
        e.style.left = left + "px";
        e.style.top = top + "px";
        if (width !== undefined) {
            e.style.width = width + "px";
            e.style.height = height + "px";
        }
    }

    // ---- Entering the game ------------------------------------------------------------------

    let queued = [];
    let drain_pending = false;
    function drain_soon() {
        if (drain_pending || !queued.length)
            return;
        drain_pending = true;
        setTimeout(() => {
            drain_pending = false;
            while (queued.length && !busy && !ended)
                queued.shift()();
            if (queued.length && !ended)
                drain_soon();
        }, 0);
    }
    // Runs fn once the game is free: a window's activation, which the desktop delivers after
    // the handler that caused it.
    function post(fn) {
        queued.push(fn);
        drain_soon();
    }

    // An event for the game: at once, or once the game is free.
    function call(fn) {
        if (busy)
            post(() => enter(fn));
        else
            enter(fn);
    }

    // Calls into the game: fn(arg). Gives null when the call has finished, or a promise when
    // it waits in a message box (then busy until it has finished).
    function enter(fn, arg) {
        if (ended || busy || !started)
            return null;
        busy = true;
        try {
            fn(arg);
        } catch (e) {
            busy = false;
            if (e === ended_mark || ended)
                return null;
            throw e;
        }
        if (!Asyncify.currData) {
            busy = false;
            drain_soon();
            return null;
        }
        return Asyncify.whenDone().catch((e) => {
            if (e !== ended_mark && !ended)
                throw e;
        }).finally(() => {
            busy = false;
            drain_soon();
        });
    }

    // ---- Timers -----------------------------------------------------------------------------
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
        if (!frame_request && !ended)
            frame_request = requestAnimationFrame(on_frame);
    }

    function plan() {
        if (in_batch || !started || ended)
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
        if (any_fast || board_dirty)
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
        if (ended)
            return;
        ++counters.frames;
        if (timers.some((t) => running(t) && fast(t)))
            run_due();
        paint();
        plan();
    }

    // Runs every tick due by now, one at a time in order of due time.
    function run_due() {
        if (in_batch || held() || busy || ended || !started)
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
            const waiting = enter(Module._vk_tick, next.id);
            if (ended)
                return;
            if (waiting) {
                // A message box opened in the tick (a game over): the batch goes on once it
                // has been answered and the tick has finished.
                const t = next;
                waiting.then(() => {
                    t.in_tick = false;
                    if (!ended)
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
        if (!started || ended)
            return true;
        if (busy)
            return true;
        const before = boxes_opened;
        run_due();
        return boxes_opened !== before || busy;
    }

    // ---- The board --------------------------------------------------------------------------

    let canvas = null;
    let ctx = null;
    let dpr = 1;
    let board_dirty = false;
    let paint_all = true;
    const marked = new Uint8Array(1401);

    function cell_place(n) {
        if (n === 0)
            return [120, 4320];
        if (n === 1)
            return [120, 4680];
        const r = Math.trunc((n - 1) / 40);
        const c = (n - 1) % 40;
        return [(39 - c) * 120, (r - 1) * 120];
    }
    const device = (twips) => Math.round(twips * dpr / 15);
    const stroke = () => Math.max(1, Math.round(dpr));
    function cell_rect(n) {
        const p = cell_place(n);
        const x = device(p[0]);
        const y = device(p[1]);
        return [x, y, device(p[0] + 135) - x, device(p[1] + 135) - y];
    }
    const meets = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    const css = (c) => "#" + (c & 0xffffff).toString(16).padStart(6, "0");

    function draw_cell(n, fills, borders, plains) {
        const r = cell_rect(n);
        const fill = HEAPU32[fills + n];
        const border = HEAPU32[borders + n];
        const b = stroke();
        if (HEAPU8[plains + n]) {
            ctx.fillStyle = css(border);
            ctx.fillRect(r[0], r[1], r[2], r[3]);
            if (border !== fill) {
                ctx.fillStyle = css(fill);
                ctx.fillRect(r[0] + b, r[1] + b, r[2] - 2 * b, r[3] - 2 * b);
            }
            return;
        }
        // The round outline a board cell has until the load sequence makes it plain.
        ctx.beginPath();
        ctx.ellipse(r[0] + r[2] / 2, r[1] + r[3] / 2, (r[2] - b) / 2, (r[3] - b) / 2, 0, 0, 2 * Math.PI);
        ctx.fillStyle = css(fill);
        ctx.fill();
        ctx.lineWidth = b;
        ctx.strokeStyle = css(border);
        ctx.stroke();
    }

    function draw_line() {
        ctx.fillStyle = "#ffffff";
        ctx.fillRect(0, device(4080), device(4800), stroke());
    }

    function set_up_canvas() {
        dpr = window.devicePixelRatio || 1;
        canvas.width = Math.round(321 * dpr);
        canvas.height = Math.round(336 * dpr);
        ctx = canvas.getContext("2d", { alpha: false });
        image = null;
        paint_all = true;
        board_dirty = true;
        request_frame();
    }

    // The board's pixels as the canvas has them, kept here once every cell is plain (from the
    // end of the load sequence on): a frame then works out the changed cells' squares in this
    // copy and puts each on the canvas in one call, where drawing them would take the canvas
    // a clip and a few hundred fills a frame. Before that, and for a full paint of round cells,
    // the canvas draws.
    let image = null; // ImageData of the canvas's size, or null until the first plain paint
    let pixels = null; // its pixels as 0xAABBGGRR
    let all_plain = false;
    const square = new Int32Array(4); // a cell's square: left, top, right, bottom (exclusive)
    const clip = new Int32Array(4); // the square being worked out
    const pixel = (c) => 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff);

    function cell_box(n) {
        let x, y;
        if (n < 2) {
            x = 120;
            y = n === 0 ? 4320 : 4680;
        } else {
            x = (39 - (n - 1) % 40) * 120;
            y = (Math.trunc((n - 1) / 40) - 1) * 120;
        }
        square[0] = device(x);
        square[1] = device(y);
        square[2] = device(x + 135);
        square[3] = device(y + 135);
    }

    function fill_pixels(x0, y0, x1, y1, value) {
        x0 = Math.max(x0, clip[0]);
        y0 = Math.max(y0, clip[1]);
        x1 = Math.min(x1, clip[2]);
        y1 = Math.min(y1, clip[3]);
        const w = image.width;
        for (let y = y0; y < y1; ++y)
            pixels.fill(value, y * w + x0, y * w + x1);
    }

    function work_out_cell(n, fills, borders, b) {
        cell_box(n);
        if (square[0] >= clip[2] || square[2] <= clip[0] || square[1] >= clip[3] || square[3] <= clip[1])
            return;
        const fill = HEAPU32[fills + n];
        const border = HEAPU32[borders + n];
        fill_pixels(square[0], square[1], square[2], square[3], pixel(border));
        if (border !== fill)
            fill_pixels(square[0] + b, square[1] + b, square[2] - b, square[3] - b, pixel(fill));
    }

    // The square clip as a full paint leaves it: black, every cell reaching into it in the order
    // of their numbers, Line1.
    function work_out(fills, borders) {
        fill_pixels(clip[0], clip[1], clip[2], clip[3], 0xff000000);
        const pitch = device(120);
        const size = device(135);
        const s_lo = Math.max(0, Math.trunc((clip[0] - size) / pitch) - 1);
        const s_hi = Math.min(39, Math.trunc((clip[2] - 1) / pitch) + 1);
        const k_lo = Math.max(0, Math.trunc((clip[1] - size) / pitch) - 1);
        const k_hi = Math.min(33, Math.trunc((clip[3] - 1) / pitch) + 1);
        const b = stroke();
        work_out_cell(0, fills, borders, b);
        work_out_cell(1, fills, borders, b);
        // Cell numbers grow to the left along a row and down the rows.
        for (let k = k_lo; k <= k_hi; ++k) {
            for (let s = s_hi; s >= s_lo; --s)
                work_out_cell(40 * (k + 2) - s, fills, borders, b);
        }
        const top = device(4080);
        fill_pixels(0, top, device(4800), top + stroke(), 0xffffffff);
    }

    function put(x0, y0, x1, y1) {
        ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }

    // At most once a frame: black over the changed cells' squares, and every cell reaching into
    // them drawn again in the order of their numbers, clipped to them, and Line1 over the last
    // row, as the desktop paints.
    function paint() {
        if (!ctx || !started)
            return;
        board_dirty = false;
        const count = Module._vk_board_take_changed();
        if (!count && !paint_all)
            return;
        const fills = Module._vk_board_fills() >> 2;
        const borders = Module._vk_board_borders() >> 2;
        const plains = Module._vk_board_plains();
        ++counters.paints;
        if (!all_plain)
            all_plain = HEAPU8.subarray(plains, plains + 1401).every((p, n) => p || (n > 1 && n < 41));
        if (!all_plain) {
            draw(count, fills, borders, plains);
            return;
        }
        if (!image || paint_all) {
            paint_all = false;
            if (!image) {
                image = ctx.createImageData(canvas.width, canvas.height);
                pixels = new Uint32Array(image.data.buffer);
            }
            clip.set([0, 0, canvas.width, canvas.height]);
            work_out(fills, borders);
            put(0, 0, canvas.width, canvas.height);
            return;
        }
        const changed = Module._vk_board_changed() >> 2;
        for (let i = 0; i < count; ++i) {
            cell_box(HEAP32[changed + i]);
            clip.set(square);
            work_out(fills, borders);
            put(clip[0], clip[1], clip[2], clip[3]);
        }
    }

    // The canvas's own drawing, while a cell still has its round outline.
    function draw(count, fills, borders, plains) {
        if (paint_all) {
            paint_all = false;
            ctx.fillStyle = "#000000";
            ctx.fillRect(0, 0, canvas.width, canvas.height);
            for (let n = 0; n <= 1400; ++n) {
                if (n < 2 || n > 40)
                    draw_cell(n, fills, borders, plains);
            }
            draw_line();
            return;
        }
        const changed = Module._vk_board_changed() >> 2;
        const rects = [];
        for (let i = 0; i < count; ++i)
            rects.push(cell_rect(HEAP32[changed + i]));
        marked.fill(0);
        const pitch = device(120);
        const size = device(135);
        ctx.save();
        ctx.beginPath();
        for (const d of rects)
            ctx.rect(d[0], d[1], d[2], d[3]);
        ctx.clip();
        ctx.fillStyle = "#000000";
        for (const d of rects) {
            ctx.fillRect(d[0], d[1], d[2], d[3]);
            const s_lo = Math.max(0, Math.trunc((d[0] - size) / pitch) - 1);
            const s_hi = Math.min(39, Math.trunc((d[0] + d[2] - 1) / pitch) + 1);
            const k_lo = Math.max(0, Math.trunc((d[1] - size) / pitch) - 1);
            const k_hi = Math.min(33, Math.trunc((d[1] + d[3] - 1) / pitch) + 1);
            for (let k = k_lo; k <= k_hi; ++k) {
                for (let s = s_lo; s <= s_hi; ++s) {
                    const n = 40 * (k + 2) - s;
                    if (meets(cell_rect(n), d))
                        marked[n] = 1;
                }
            }
            for (const n of [0, 1]) {
                if (meets(cell_rect(n), d))
                    marked[n] = 1;
            }
        }
        for (let n = 0; n <= 1400; ++n) {
            if (marked[n])
                draw_cell(n, fills, borders, plains);
        }
        draw_line();
        ctx.restore();
    }

    // ---- Windows ----------------------------------------------------------------------------

    const desktop = () => $("vk-desktop");
    const wins = {}; // by name: { el, client, placed, focus }
    let active = null;
    let z = 10;
    const labels = {}; // "Window.LabelN" -> { caption, visible }
    const scrolls = {}; // window -> { value, min, max }
    const checks = {}; // menu item -> checked

    // A label of a layout table: left, top, width, height in twips, back and text colours, a
    // border, the alignment.
    function make_label(parent, window, name, l, t, w, h, back, text, border, align) {
        const e = element("div", "vk-label", parent);
        e.dataset.control = name;
        place(e, px(l), px(t), px(w), px(h));
        e.style.background = back;
        e.style.color = text;
        if (border)
            e.style.border = "1px solid " + text;
        e.style.textAlign = align;
        const state = labels[window + "." + name];
        if (state) {
            e.textContent = state.caption;
            e.hidden = !state.visible;
        }
        return e;
    }

    function titled(win, name, caption, icon) {
        const bar = element("div", "vk-titlebar", win);
        if (icon) {
            const img = element("img", "vk-icon", bar);
            img.src = "vinkerpo.svg";
            img.alt = "";
            img.draggable = false;
        }
        const c = element("span", "vk-caption", bar);
        c.textContent = caption;
        drag_by(bar, win);
        return bar;
    }

    // An etched frame, with an optional caption set into its top line.
    function frame(parent, l, t, w, h, caption) {
        const f = element("div", "vk-frame", parent);
        place(f, l, t, w, h);
        const top = caption ? 6 : 0;
        const grey = element("div", "vk-frame-grey", f);
        place(grey, 0, top, w - 1, h - top - 1);
        const white = element("div", "vk-frame-white", f);
        place(white, 1, top + 1, w - 1, h - top - 1);
        if (caption) {
            const c = element("span", "vk-frame-caption", f);
            c.textContent = caption;
            place(c, 8, 0);
        }
        return f;
    }

    function ok_button(parent, window, l, t, w, h) {
        const b = element("button", "vk-button", parent);
        b.type = "button";
        b.dataset.control = "Command1";
        b.textContent = "OK";
        b.tabIndex = -1;
        place(b, l, t, w, h);
        b.addEventListener("click", () => ok(window));
        return b;
    }

    function ok(window) {
        call(() => Module._vk_ok(window_numbers[window]));
    }

    function build_form1(win) {
        titled(win, "Form1", design.form1_title || "", true);
        const close = element("span", "vk-close", win.firstChild);
        close.setAttribute("aria-label", "Sulje");
        close.addEventListener("click", (e) => {
            e.stopPropagation();
            call(() => Module._vk_unload());
        });
        build_menus(win);
        const client = element("div", "vk-client", win);
        client.style.width = "321px";
        client.style.height = "336px";
        client.style.background = "#000000";
        canvas = element("canvas", "", client);
        canvas.id = "Shape1";
        canvas.style.width = "321px";
        canvas.style.height = "336px";
        set_up_canvas();
        const s = sys;
        const rows = [
            ["Label6", 1200, 1680, 2295, 1095, s.button_text, s.highlighted_text, true, "left"],
            ["Label9", 2520, 4200, 615, 255, s.button_text, s.highlighted_text, false, "left"],
            ["Label8", 2520, 4440, 615, 255, s.active_title_text, s.button_text, true, "center"],
            ["Label3", 3240, 4200, 615, 255, s.window_text, s.highlighted_text, false, "left"],
            ["Label2", 3240, 4440, 615, 255, s.active_title_text, s.button_text, true, "center"],
            ["Label10", 4080, 4200, 615, 255, s.window_text, s.highlighted_text, false, "center"],
            ["Label1", 3960, 4440, 615, 255, s.active_title_text, s.button_text, true, "center"],
            ["Label5", 360, 4320, 495, 255, "#000000", s.highlighted_text, false, "left"],
            ["Label4", 360, 4680, 495, 255, "#000000", s.highlighted_text, false, "left"],
            ["Label11", 1680, 4440, 855, 255, s.button_text, "#ff0000", false, "center"],
        ];
        const fixed = { Label9: design.label9_caption, Label3: design.label3_caption,
            Label5: design.label5_caption, Label4: design.label4_caption };
        for (const r of rows) {
            const e = make_label(client, "Form1", ...r);
            if (r[0] in fixed)
                e.textContent = fixed[r[0]];
            if (r[0] === "Label6")
                e.classList.add("vk-above");
        }
        return client;
    }

    function build_form2(win) {
        titled(win, "Form2", design.form2_title);
        const client = element("div", "vk-client", win);
        place(client, 0, 0, 309, 294);
        client.style.position = "relative";
        client.style.background = sys.button_text;
        const s = sys;
        const rows = [
            ["Label3", 360, 120, 1335, 255, design.form2_label3],
            ["Label1", 360, 480, 3375, 975, design.form2_label1],
            ["Label4", 360, 1560, 1095, 255, design.form2_label4],
            ["Label2", 360, 1800, 3855, 615, design.form2_label2],
            ["Label5", 360, 2520, 1095, 255, design.form2_label5],
            ["Label6", 360, 2880, 2055, 855, design.form2_label6],
        ];
        for (const r of rows) {
            const e = make_label(client, "Form2", r[0], r[1], r[2], r[3], r[4], s.button_text, s.highlighted_text, false, "left");
            e.textContent = r[5];
        }
        wins.Form2.ok = ok_button(client, "Form2", 112, 256, 81, 25);
        wins.Form2.focus = "ok";
        return client;
    }

    function build_setting(win, name) {
        const turbo = name === "Form4";
        titled(win, name, turbo ? design.form4_title : design.form3_title);
        const client = element("div", "vk-client", win);
        place(client, 0, 0, 176, 56);
        client.style.position = "relative";
        client.style.background = turbo ? sys.menu_text : sys.window_text;
        const f = frame(client, 8, 0, 161, 49, turbo ? "Turbon säätö" : "");
        const value = make_label(f, name, "Label1", 240, 240, 735, 375,
            turbo ? sys.active_title_text : sys.highlighted_text, sys.button_text, true, "center");
        value.classList.add("vk-value");
        wins[name].bar = scroll_bar(client, name, 80, 16, 33, 25);
        wins[name].ok = ok_button(f, name, 112, 16, 41, 25);
        wins[name].focus = "bar";
        return client;
    }

    // A horizontal scroll bar: an arrow at each end, the thumb between. Each click on an arrow
    // or on the track moves the value by one; a dragged thumb sets it when let go.
    function scroll_bar(parent, window, l, t, w, h) {
        const bar = element("div", "vk-scrollbar", parent);
        bar.dataset.control = "HScroll1";
        bar.setAttribute("role", "scrollbar");
        bar.setAttribute("aria-orientation", "horizontal");
        bar.tabIndex = -1;
        place(bar, l, t, w, h);
        const left = element("div", "vk-arrow vk-arrow-left", bar);
        const right = element("div", "vk-arrow vk-arrow-right", bar);
        const track = element("div", "vk-track", bar);
        const thumb = element("div", "vk-thumb", track);
        const step = (d) => {
            const s = scrolls[window];
            if (s)
                scroll_to(window, s.value + d);
        };
        left.addEventListener("click", () => step(-1));
        right.addEventListener("click", () => step(1));
        track.addEventListener("click", (e) => {
            if (e.target !== track)
                return;
            const r = thumb.getBoundingClientRect();
            step(e.clientX < r.left ? -1 : 1);
        });
        thumb.addEventListener("pointerdown", (e) => {
            if (e.button !== 0)
                return;
            e.preventDefault();
            thumb.setPointerCapture(e.pointerId);
            const up = (u) => {
                thumb.removeEventListener("pointerup", up);
                const s = scrolls[window];
                const tr = track.getBoundingClientRect();
                if (!s || tr.width <= 0)
                    return;
                const span = s.max - s.min;
                const at = Math.round(s.min + span * (u.clientX - tr.left) / tr.width);
                scroll_to(window, Math.max(s.min, Math.min(s.max, at)));
            };
            thumb.addEventListener("pointerup", up);
        });
        show_scroll(window, bar);
        return bar;
    }

    function scroll_to(window, value) {
        const s = scrolls[window];
        if (!s)
            return;
        value = Math.max(s.min, Math.min(s.max, value));
        if (value !== s.value)
            call(() => Module._vk_scroll(window_numbers[window], value));
    }

    function show_scroll(window, bar) {
        const s = scrolls[window];
        if (!bar || !s)
            return;
        bar.setAttribute("aria-valuenow", s.value);
        bar.setAttribute("aria-valuemin", s.min);
        bar.setAttribute("aria-valuemax", s.max);
        const thumb = bar.querySelector(".vk-thumb");
        const span = Math.max(1, s.max - s.min);
        thumb.style.left = ((s.value - s.min) / span * 100) + "%";
    }

    function build_splash(win) {
        win.classList.add("vk-splash");
        win.style.width = "327px";
        win.style.height = "225px";
        const ring2 = element("div", "vk-ring2", win);
        const ring3 = element("div", "vk-ring3", ring2);
        const client = element("div", "vk-client", ring3);
        client.style.width = "321px";
        client.style.height = "219px";
        client.style.background = sys.window_text;
        const f = frame(client, 10, 4, 303, 205, "");
        const logo = element("img", "vk-logo", f);
        logo.src = "logo.png";
        logo.alt = "";
        logo.draggable = false;
        place(logo, 16, 32, 121, 159);
        const product = element("div", "vk-label vk-product", f);
        product.dataset.control = "lblProductName";
        product.textContent = design.splash_product;
        place(product, 144, 40);
        const platform = element("div", "vk-label vk-platform", f);
        platform.dataset.control = "lblPlatform";
        platform.textContent = design.splash_platform;
        place(platform, 168, 96);
        const credit = element("div", "vk-label vk-credit", f);
        credit.dataset.control = "lblCopyright";
        credit.textContent = design.splash_credit;
        place(credit, 152, 136, 129, 17);
        return client;
    }

    function load_window(name) {
        if (wins[name])
            return wins[name];
        const w = { el: null, client: null, placed: false, focus: null };
        wins[name] = w;
        const el = element("div", "vk-window");
        el.id = name;
        el.hidden = true;
        w.el = el;
        if (name === "Form1")
            w.client = build_form1(el);
        else if (name === "Form2")
            w.client = build_form2(el);
        else if (name === "Form3" || name === "Form4")
            w.client = build_setting(el, name);
        else
            w.client = build_splash(el);
        // As wide as its client area: a long title is cut, as a title bar cuts it.
        if (name !== "frmSplash")
            el.style.width = w.client.style.width;
        el.addEventListener("pointerdown", () => {
            if (name !== "frmSplash")
                activate(name);
        });
        desktop().appendChild(el);
        return w;
    }

    // Centred on the page, the outer frame included.
    function centre(w) {
        const d = desktop();
        const left = Math.max(0, Math.round((d.clientWidth - w.el.offsetWidth) / 2));
        const top = Math.max(0, Math.round((d.clientHeight - w.el.offsetHeight) / 2));
        place(w.el, left, top);
    }

    function raise(w) {
        w.el.style.zIndex = ++z;
    }

    function activate(name) {
        if (active === name)
            return;
        if (active && wins[active])
            wins[active].el.classList.remove("vk-active");
        active = name;
        if (!name || !wins[name])
            return;
        const w = wins[name];
        w.el.classList.add("vk-active");
        raise(w);
        show_focus(name);
        if (name === "Form1")
            post(() => enter(() => Module._vk_got_focus(1)));
    }

    // The window given up: the main window takes the focus back, as the desktop gives it.
    function give_up(name) {
        if (active !== name)
            return;
        active = null;
        if (wins[name])
            wins[name].el.classList.remove("vk-active");
        if (wins.Form1 && !wins.Form1.el.hidden)
            activate("Form1");
    }

    function window_op(name, op) {
        if (op === 0) {
            load_window(name);
        } else if (op === 1) {
            const w = load_window(name);
            w.el.hidden = false;
            if (!w.placed) {
                centre(w);
                w.placed = true;
            }
            raise(w);
            if (name !== "frmSplash")
                activate(name);
        } else if (op === 2) {
            const w = wins[name];
            if (w) {
                w.el.hidden = true;
                give_up(name);
            }
        } else if (op === 3) {
            const w = wins[name];
            if (w) {
                w.el.remove();
                delete wins[name];
                if (name === "Form1")
                    canvas = ctx = null;
                give_up(name);
            }
        }
    }

    let page_title = null;
    function window_title(name, title) {
        const w = load_window(name);
        const caption = w.el.querySelector(".vk-caption");
        if (caption.textContent !== title)
            caption.textContent = title;
        if (name === "Form1" && title !== page_title) {
            page_title = title;
            document.title = title;
        }
    }

    function window_height(name) {
        const w = wins[name];
        return w ? w.el.offsetHeight : 0;
    }

    function set_window_height(name, pixels) {
        const w = load_window(name);
        if (name === "frmSplash") {
            w.el.style.height = pixels + "px";
            w.client.style.height = Math.max(0, pixels - 6) + "px";
        }
    }

    // Windows move by their title bars, and stay where they are left.
    function drag_by(bar, win) {
        bar.addEventListener("pointerdown", (e) => {
            if (e.button !== 0 || e.target.classList.contains("vk-close"))
                return;
            e.preventDefault();
            const x0 = e.clientX - win.offsetLeft;
            const y0 = e.clientY - win.offsetTop;
            bar.setPointerCapture(e.pointerId);
            const move = (m) => {
                const d = desktop();
                const left = Math.max(-win.offsetWidth + 40, Math.min(d.clientWidth - 40, m.clientX - x0));
                const top = Math.max(0, Math.min(d.clientHeight - 20, m.clientY - y0));
                place(win, left, top);
            };
            const up = () => {
                bar.removeEventListener("pointermove", move);
                bar.removeEventListener("pointerup", up);
                bar.removeEventListener("pointercancel", up);
            };
            bar.addEventListener("pointermove", move);
            bar.addEventListener("pointerup", up);
            bar.addEventListener("pointercancel", up);
        });
    }

    function set_label(window, name, caption, visible) {
        const key = window + "." + name;
        const state = labels[key] || (labels[key] = { caption: "", visible: true });
        if (caption !== null)
            state.caption = caption;
        state.visible = !!visible;
        const w = wins[window];
        const e = w && w.el.querySelector('[data-control="' + name + '"]');
        if (!e)
            return;
        // Only what has changed: an unchanged text or visibility written again would still
        // have the page work out its style and layout afresh.
        if (caption !== null && e.textContent !== caption)
            e.textContent = caption;
        if (e.hidden !== !state.visible)
            e.hidden = !state.visible;
    }

    // ---- Menus ------------------------------------------------------------------------------

    const menus = {}; // top name -> { top, list, items: [element] }
    let open_menu = null; // the open top menu's name
    let open_sub = false; // Pelityyli's submenu open
    let lit = null; // the highlighted item

    function build_menus(win) {
        const bar = element("div", "vk-menubar", win);
        bar.setAttribute("role", "menubar");
        const tree = [
            ["Ase_tukset", "A", "setukset", [
                ["peli_tyyli", "Pelityyli", [["Mii_na", "Miina Mato"], ["Velmon_malli", "Velmo Mato"]]],
                ["Vai_keustaso", "Vaikeustaso"], ["Turbo_asetus", "Turbo"],
                ["Ennätyksen_nollaus", "Ennätyksen nollaus"], ["Lo_petus", "Lopetus"]]],
            ["Oh_je", "O", "hje", [["Vinkerpon_ohje", "Ohje"], ["Oh_jelmasta", "Ohjelmasta"]]],
        ];
        for (const entry of tree) {
            const name = entry[0];
            const entries = entry[3];
            const top = element("div", "vk-menutop", bar);
            top.dataset.control = name;
            top.setAttribute("role", "menuitem");
            top.setAttribute("aria-haspopup", "menu");
            top.setAttribute("aria-expanded", "false");
            element("u", "", top).textContent = entry[1];
            top.appendChild(document.createTextNode(entry[2]));
            const list = element("div", "vk-menu", win);
            list.setAttribute("role", "menu");
            list.hidden = true;
            const items = [];
            for (const item of entries) {
                const sub = item[2];
                const e = menu_entry(list, item[0], item[1]);
                items.push(e);
                if (sub) {
                    e.classList.add("vk-has-sub");
                    e.setAttribute("aria-haspopup", "menu");
                    e.setAttribute("aria-expanded", "false");
                    const sublist = element("div", "vk-menu vk-submenu", e);
                    sublist.setAttribute("role", "menu");
                    sublist.hidden = true;
                    e.sub = sublist;
                    e.subitems = sub.map((x) => menu_entry(sublist, x[0], x[1]));
                }
            }
            menus[name] = { top, list, items };
            top.addEventListener("pointerdown", (e) => {
                e.preventDefault();
                if (open_menu === name)
                    close_menus();
                else
                    open(name, false);
            });
            top.addEventListener("pointerenter", () => {
                if (open_menu && open_menu !== name)
                    open(name, false);
            });
        }
    }

    function menu_entry(list, name, caption) {
        const e = element("div", "vk-item", list);
        e.dataset.control = name;
        const checkable = name === "Mii_na" || name === "Velmon_malli";
        e.setAttribute("role", checkable ? "menuitemcheckbox" : "menuitem");
        if (checkable)
            e.setAttribute("aria-checked", checks[name] ? "true" : "false");
        element("span", "vk-check", e);
        element("span", "vk-text", e).textContent = caption;
        e.addEventListener("pointerenter", () => light(e));
        e.addEventListener("click", (ev) => {
            ev.stopPropagation();
            choose(e);
        });
        return e;
    }

    function open(name, by_keyboard) {
        close_menus();
        const m = menus[name];
        if (!m)
            return;
        open_menu = name;
        m.top.classList.add("vk-open");
        m.top.setAttribute("aria-expanded", "true");
        m.list.hidden = false;
        const win = wins.Form1.el;
        const r = m.top.getBoundingClientRect();
        const w = win.getBoundingClientRect();
        place(m.list, r.left - w.left - win.clientLeft, r.bottom - w.top - win.clientTop);
        if (by_keyboard)
            light(m.items[0]);
    }

    function set_sub(item, on) {
        if (!item || !item.sub)
            return;
        item.sub.hidden = !on;
        item.setAttribute("aria-expanded", on ? "true" : "false");
        open_sub = on;
    }

    function light(e) {
        if (lit)
            lit.classList.remove("vk-lit");
        lit = e;
        if (!e)
            return;
        e.classList.add("vk-lit");
        const m = menus[open_menu];
        if (!m)
            return;
        const parent = m.items.find((i) => i.sub && i.subitems.includes(e));
        for (const i of m.items) {
            if (i.sub && i !== parent)
                set_sub(i, i === e);
        }
    }

    function close_menus() {
        for (const name in menus) {
            const m = menus[name];
            m.list.hidden = true;
            m.top.classList.remove("vk-open");
            m.top.setAttribute("aria-expanded", "false");
            for (const i of m.items)
                set_sub(i, false);
        }
        light(null);
        open_menu = null;
        open_sub = false;
    }

    function choose(e) {
        if (e.sub) {
            set_sub(e, true);
            light(e.subitems[0]);
            return;
        }
        close_menus();
        const i = menu_items.indexOf(e.dataset.control);
        if (i >= 0)
            call(() => Module._vk_menu(i));
    }

    function menu_key(e) {
        const m = menus[open_menu];
        const parent = m.items.find((i) => i.sub && i.subitems.includes(lit));
        const list = parent ? parent.subitems : m.items;
        const at = list.indexOf(lit);
        const tops = Object.keys(menus);
        switch (e.key) {
        case "ArrowDown":
            light(list[(at + 1) % list.length]);
            break;
        case "ArrowUp":
            light(list[(at < 0 ? list.length - 1 : at - 1 + list.length) % list.length]);
            break;
        case "ArrowRight":
            if (lit && lit.sub)
                choose(lit);
            else
                open(tops[(tops.indexOf(open_menu) + 1) % tops.length], true);
            break;
        case "ArrowLeft":
            if (parent) {
                set_sub(parent, false);
                light(parent);
            } else {
                open(tops[(tops.indexOf(open_menu) + tops.length - 1) % tops.length], true);
            }
            break;
        case "Enter":
        case " ":
            if (lit)
                choose(lit);
            break;
        case "Escape":
            if (parent) {
                set_sub(parent, false);
                light(parent);
            } else {
                close_menus();
            }
            break;
        case "Alt":
            close_menus();
            break;
        default:
            break;
        }
    }

    function menu_checked(name, on) {
        checks[name] = on;
        const w = wins.Form1;
        const e = w && w.el.querySelector('[data-control="' + name + '"]');
        if (e && e.getAttribute("aria-checked") !== String(on))
            e.setAttribute("aria-checked", String(on));
    }

    // ---- Message boxes ----------------------------------------------------------------------

    let box = null; // { el, buttons, focus, escape, finish }

    const stop_icon = '<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true"><circle cx="16" cy="16" r="15" fill="#e02020" stroke="#800000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/></svg>';

    function message_box(text, flags, title) {
        return new Promise((resolve) => {
            close_menus();
            hold(true);
            const yes_no = (flags & 7) === 4;
            const before = active;
            const overlay = element("div", "vk-modal", document.body);
            const el = element("div", "vk-msgbox", overlay);
            el.setAttribute("role", "alertdialog");
            el.setAttribute("aria-modal", "true");
            titled(el, "", title || "Vinkerpo");
            const body = element("div", "vk-msgbox-body", el);
            if (flags & 16)
                element("div", "vk-msgbox-icon", body).innerHTML = stop_icon;
            const t = element("div", "vk-msgbox-text", body);
            t.textContent = text.replace(/\r\n?/g, "\n");
            const row = element("div", "vk-msgbox-buttons", el);
            const captions = yes_no ? [["K", "yllä", 6], ["E", "i", 7]] : [["", "OK", 1]];
            const buttons = captions.map((c) => {
                const key = c[0];
                const answer = c[2];
                const b = element("button", "vk-button", row);
                b.type = "button";
                if (key)
                    element("u", "", b).textContent = key;
                b.appendChild(document.createTextNode(c[1]));
                b.answer = answer;
                b.key = key.toLowerCase();
                b.addEventListener("click", () => finish(answer));
                return b;
            });
            const finish = (answer) => {
                if (!box)
                    return;
                box = null;
                overlay.remove();
                hold(false);
                resolve(answer);
                // The window the box came from is active again.
                if (before === "Form1" && wins.Form1 && !wins.Form1.el.hidden)
                    post(() => enter(() => Module._vk_got_focus(1)));
            };
            box = { el, overlay, buttons, finish, focus: (flags & 256) && yes_no ? 1 : 0, escape: buttons.length - 1 };
            focus_box_button(box.focus);
            // Over the active window, as the desktop puts a box over its parent.
            const d = desktop().getBoundingClientRect();
            const over = before && wins[before] ? wins[before].el.getBoundingClientRect() : d;
            const left = Math.max(0, Math.round(over.left + (over.width - el.offsetWidth) / 2));
            const top = Math.max(0, Math.round(over.top + (over.height - el.offsetHeight) / 2));
            place(el, left, top);
        });
    }

    function focus_box_button(i) {
        box.focus = i;
        box.buttons.forEach((b, j) => b.classList.toggle("vk-focus", i === j));
        box.buttons[i].focus({ preventScroll: true });
    }

    function box_key(e) {
        e.preventDefault();
        if (e.type !== "keydown")
            return;
        const k = e.key;
        if (k === "Enter" || k === " ")
            box.buttons[box.focus].click();
        else if (k === "Escape")
            box.buttons[box.escape].click();
        else if (k === "Tab" || k === "ArrowRight" || k === "ArrowLeft" || k === "ArrowUp" || k === "ArrowDown") {
            const back = (k === "Tab" && e.shiftKey) || k === "ArrowLeft" || k === "ArrowUp";
            const n = box.buttons.length;
            focus_box_button((box.focus + (back ? n - 1 : 1)) % n);
        } else if (!e.ctrlKey && k.length === 1) {
            const b = box.buttons.find((x) => x.key && x.key === k.toLowerCase());
            if (b)
                b.click();
        }
    }

    // ---- Keys -------------------------------------------------------------------------------

    function key_code(e) {
        const k = e.key || "";
        if (k === " ")
            return 32;
        if (k.length === 1) {
            const c = k.toUpperCase();
            if ((c >= "A" && c <= "Z") || (c >= "0" && c <= "9"))
                return c.charCodeAt(0);
            return 0;
        }
        const f = /^F([1-9]|1[0-2])$/.exec(k);
        if (f)
            return 111 + Number(f[1]);
        const named = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Control: 17,
            Shift: 16, Alt: 18, Enter: 13, Escape: 27 };
        return named[k] || 0;
    }
    const shift_mask = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);

    // Keys the page keeps from the browser while a game window has them: the game's keys and the
    // menus', and those that would scroll the page or move the focus out of the game.
    const kept = new Set(["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", " ", "p", "P", "F7",
        "Control", "Alt", "AltGraph", "F10", "Tab", "Enter", "Escape", "Home", "End", "PageUp",
        "PageDown", "Backspace", "/", "'"]);

    const accelerator = (e) => e.altKey && !e.ctrlKey && ((e.key || "").toLowerCase() === "a" || e.code === "KeyA" ? "Ase_tukset"
        : (e.key || "").toLowerCase() === "o" || e.code === "KeyO" ? "Oh_je" : null);

    function outside_windows(target) {
        return target && target.closest && target.closest("#vk-page");
    }

    function on_key_down(e) {
        if (ended || outside_windows(e.target))
            return;
        if (box) {
            box_key(e);
            return;
        }
        if (!started)
            return;
        if (ticks_before_input()) {
            e.preventDefault();
            return;
        }
        if (open_menu) {
            e.preventDefault();
            menu_key(e);
            return;
        }
        if (!active)
            return;
        if (active === "Form1") {
            const menu = accelerator(e);
            if (menu) {
                e.preventDefault();
                open(menu, true);
                return;
            }
            if (kept.has(e.key) || e.altKey)
                e.preventDefault();
            const code = key_code(e);
            const mask = shift_mask(e);
            call(() => Module._vk_key(1, code, mask));
            return;
        }
        dialog_key(e, active);
    }

    function on_key_up(e) {
        if (ended || outside_windows(e.target))
            return;
        if (box) {
            e.preventDefault();
            return;
        }
        // No browser menu on a lone Alt, and no click of a focused button on Space's release.
        if (kept.has(e.key))
            e.preventDefault();
    }

    function show_focus(name) {
        const w = wins[name];
        if (!w)
            return;
        if (w.bar)
            w.bar.classList.toggle("vk-focus", w.focus === "bar");
        if (w.ok)
            w.ok.classList.toggle("vk-focus", w.focus === "ok");
    }

    function dialog_key(e, name) {
        const w = wins[name];
        if (!w)
            return;
        if (kept.has(e.key))
            e.preventDefault();
        const k = e.key;
        if (k === "Enter") {
            ok(name);
        } else if (k === "Tab" && w.bar) {
            w.focus = w.focus === "bar" ? "ok" : "bar";
            show_focus(name);
        } else if (k === " " && w.focus === "ok") {
            ok(name);
        } else if (w.focus === "bar") {
            const s = scrolls[name];
            const steps = { ArrowLeft: -1, ArrowDown: -1, PageDown: -1, ArrowRight: 1, ArrowUp: 1, PageUp: 1 };
            if (k in steps)
                scroll_to(name, s.value + steps[k]);
            else if (k === "Home")
                scroll_to(name, s.min);
            else if (k === "End")
                scroll_to(name, s.max);
        }
    }

    function on_pointer(e) {
        if (ended || box || !started)
            return;
        if (ticks_before_input()) {
            e.preventDefault();
            e.stopPropagation();
            return;
        }
        if (e.type !== "pointerdown")
            return;
        const inside = e.target.closest && e.target.closest(".vk-window");
        if (open_menu && !(e.target.closest && e.target.closest(".vk-menu, .vk-menutop")))
            close_menus();
        if (!inside && !outside_windows(e.target))
            activate(null);
        if (inside && document.activeElement && outside_windows(document.activeElement))
            document.activeElement.blur();
    }

    // ---- Services ---------------------------------------------------------------------------

    let audio = null;
    let acted = false;
    // The sound output is opened at the player's first key or click: a page may make sound
    // only from then on, and opening it can take the browser a while, which the first beep in
    // the middle of a game (in turbo, a thousand ticks a second) should not wait for.
    function open_audio(e) {
        if (!e.isTrusted)
            return;
        acted = true;
        if (audio || typeof AudioContext === "undefined")
            return;
        try {
            audio = new AudioContext();
        } catch (e) {
            audio = null;
        }
    }

    function beep() {
        const may = navigator.userActivation ? navigator.userActivation.hasBeenActive : acted;
        if (!may || typeof AudioContext === "undefined")
            return;
        try {
            if (!audio)
                audio = new AudioContext();
            if (audio.state === "suspended")
                audio.resume();
            const t = audio.currentTime;
            const o = audio.createOscillator();
            const g = audio.createGain();
            o.type = "square";
            o.frequency.value = 880;
            g.gain.setValueAtTime(0.06, t);
            g.gain.exponentialRampToValueAtTime(0.0001, t + 0.12);
            o.connect(g).connect(audio.destination);
            o.start(t);
            o.stop(t + 0.13);
        } catch (e) {
            // No sound, as on a desktop without one.
        }
    }

    // The language's decimal separator, worked out once for each language: a number format
    // takes the browser some tens of milliseconds to make, at the end of a game.
    const separators = {};
    function decimal_separator() {
        const language = navigator.language;
        if (!(language in separators)) {
            try {
                const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === "decimal");
                const c = part ? part.value.charCodeAt(0) : 46;
                separators[language] = c < 128 ? c : 46;
            } catch (e) {
                separators[language] = 46;
            }
        }
        return separators[language];
    }

    // The program's end: every timer stopped, no more events, the windows gone, and the page
    // says how to start again.
    function end_program() {
        ended = true;
        if (wake)
            clearTimeout(wake);
        if (frame_request)
            cancelAnimationFrame(frame_request);
        wake = frame_request = 0;
        queued = [];
        close_menus();
        if (box) {
            box.overlay.remove();
            box = null;
        }
        for (const name in wins) {
            wins[name].el.remove();
            delete wins[name];
        }
        canvas = ctx = null;
        active = null;
        $("vk-ended").hidden = false;
        throw ended_mark;
    }

    // One Finnish line on the page for what the game tells on standard error.
    function status(text) {
        if (!/^vinkerpo: /.test(text)) {
            console.warn(text);
            return;
        }
        const line = text.replace(/^vinkerpo: /, "");
        $("vk-status").textContent = line.charAt(0).toUpperCase() + line.slice(1);
    }

    // ---- The record outside the windows -------------------------------------------------

    function save_record_file() {
        if (!started)
            return;
        const length = Module._malloc(4);
        const p = Module._vk_record_file(length);
        const bytes = HEAPU8.slice(p, p + HEAP32[length >> 2]);
        Module._free(length);
        const a = document.createElement("a");
        a.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        a.download = storage_key;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }

    function load_record_file(input) {
        const file = input.files && input.files[0];
        if (!file || !started || ended)
            return;
        const name = file.name;
        input.value = "";
        file.arrayBuffer().then((data) => {
            const bytes = new Uint8Array(data);
            post(() => {
                const p = Module._malloc(bytes.length + 1);
                HEAPU8.set(bytes, p);
                let got = 1;
                enter(() => {
                    got = Module._vk_load_record_file(p, bytes.length);
                });
                Module._free(p);
                // The browser's file control would have shown the file's name; the page says
                // what it took from it.
                if (got === 0)
                    $("vk-status").textContent = "Tiedostossa " + name + " ei ole ennätystä.";
                else if (got === 1)
                    $("vk-status").textContent = "Ennätys luettu tiedostosta " + name + ".";
            });
        }, () => {
            $("vk-status").textContent = "Tiedostoa " + name + " ei voitu lukea.";
        });
    }

    // ---- Start ------------------------------------------------------------------------------

    let ready_resolve;
    const ready = new Promise((resolve) => {
        ready_resolve = resolve;
    });

    function start() {
        started = true;
        try {
            window.localStorage.getItem(storage_key);
        } catch (e) {
            $("vk-status").textContent = "Selain ei anna sivun tallentaa tietoja: ennätys ei säily.";
        }
        document.addEventListener("keydown", on_key_down, true);
        document.addEventListener("keyup", on_key_up, true);
        document.addEventListener("pointerdown", on_pointer, true);
        document.addEventListener("pointerup", on_pointer, true);
        // The game's windows have no context menu of the browser's.
        document.addEventListener("contextmenu", (e) => {
            if (e.target.closest && e.target.closest(".vk-window, .vk-modal"))
                e.preventDefault();
        });
        document.addEventListener("pointerdown", open_audio);
        document.addEventListener("keydown", open_audio);
        window.addEventListener("pagehide", () => {
            if (ended)
                return;
            if (busy) {
                // A box is waiting: the record is written from beside it, as the desktop's end
                // requests do from inside a box's event loop.
                try {
                    Module._vk_unload();
                } catch (e) {
                    if (e !== ended_mark)
                        throw e;
                }
                return;
            }
            enter(() => Module._vk_unload());
        });
        document.addEventListener("visibilitychange", () => {
            if (document.visibilityState === "hidden")
                call(() => Module._vk_save_record());
        });
        window.addEventListener("storage", (e) => {
            if (e.key === storage_key || e.key === null)
                post(() => enter(() => Module._vk_take_stored_record()));
        });
        window.addEventListener("resize", () => {
            if (canvas && (window.devicePixelRatio || 1) !== dpr)
                set_up_canvas();
        });
        $("vk-record-save").addEventListener("click", save_record_file);
        const load = $("vk-record-load");
        load.addEventListener("change", () => load_record_file(load));
        for (const t of timers)
            t.due = now() + t.interval;
        plan();
        ready_resolve();
    }

    window.vinkerpo = Object.freeze({
        counters: () => JSON.parse(JSON.stringify(counters)),
        ready,
    });

    return {
        start,
        design: (name, text) => {
            design[name] = text;
        },
        label: set_label,
        timer: set_timer,
        menuChecked: menu_checked,
        scrollValue: (window, value, min, max) => {
            scrolls[window] = { value, min, max };
            const w = wins[window];
            if (w)
                show_scroll(window, w.bar);
        },
        window: window_op,
        windowTitle: window_title,
        windowHeight: window_height,
        setWindowHeight: set_window_height,
        boardChanged: () => {
            board_dirty = true;
            if (started)
                request_frame();
        },
        beep,
        endProgram: end_program,
        decimalSeparator: decimal_separator,
        messageBox: message_box,
        status,
    };
})();

Module["printErr"] = VK.status;
Module["postRun"] = [VK.start];
Module["onAbort"] = () => {
    const s = document.getElementById("vk-status");
    if (s)
        s.textContent = "Peli ei käynnistynyt tässä selaimessa.";
};
