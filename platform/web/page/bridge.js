// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the bridge to the game (the WebAssembly module), and the page's helpers
// for its elements.
//
// The page's scripts are put in front of emscripten's own (--pre-js), one file a concern, in the
// order the site's build lists them, and share its scope: Module, HEAPU8, HEAPU32, HEAP32,
// Asyncify. Each file is one namespace (Dom, Bridge, Timers, Board, Windows, Menus, Boxes,
// Keys, Services, RecordFiles, Start) that the later files use by name.
//
// The game calls the page through VK, by name: VK.label(...), VK.window(...). A name the page
// does not know is a loud error. The page enters the game only through Bridge.enter(): one call
// at a time, never while a message box holds the game's stack (Asyncify), never after the game
// has ended.

const Dom = (() => {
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
    // Twips to the page's CSS pixels, as the desktop's windows have them at 96 dpi.
    const px = (twips) => Math.trunc(twips / Bridge.description().twips_per_pixel);
    return { $, element, place, px };
})();

const Bridge = (() => {
    const ended_mark = "vinkerpo-ended"; // thrown by the program's end, through the game's stack
    let started = false;
    let ended = false;
    let busy = false; // the game is running a call, or waits in a message box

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

    // The program has ended: nothing more enters the game, and the end unwinds its stack.
    function end() {
        ended = true;
        queued = [];
        throw ended_mark;
    }

    // A call into the game beside a message box that waits (the page going away): the record
    // is written from there, as the desktop's end requests are from inside a box's event loop.
    function beside_box(fn) {
        try {
            fn();
        } catch (e) {
            if (e !== ended_mark)
                throw e;
        }
    }

    // The page's functions the game calls, each under its one name. Asking for another name
    // is a loud error, as the desktop stops at start when a control has no widget.
    const offered = {};
    function offer(functions) {
        for (const name of Object.keys(functions)) {
            if (name in offered)
                throw new Error("vinkerpo: the page offers " + name + " twice");
            offered[name] = functions[name];
        }
    }
    const calls = new Proxy(offered, {
        get(target, name) {
            if (!(name in target)) {
                const message = "vinkerpo: the page has no function " + String(name) + " for the game";
                console.error(message);
                throw new Error(message);
            }
            return target[name];
        },
    });

    // The windows' description, which the game hands over before anything else.
    let description = null;
    offer({
        describe: (d) => {
            description = d;
        },
    });

    // A name as the game takes it: a text in the module's memory, made once a name and kept.
    const names = new Map();
    function c_string(text) {
        let p = names.get(text);
        if (p === undefined) {
            const bytes = new TextEncoder().encode(text);
            p = Module._malloc(bytes.length + 1);
            HEAPU8.set(bytes, p);
            HEAPU8[p + bytes.length] = 0;
            names.set(text, p);
        }
        return p;
    }

    // A name of the game's that the page does not know: a control, a window, a menu item.
    function unknown(kind, name) {
        const message = "vinkerpo: the page knows no " + kind + " " + name;
        console.error(message);
        throw new Error(message);
    }

    return {
        enter, call, post, end, beside_box, offer, calls, unknown, c_string,
        description: () => description,
        start: () => {
            started = true;
        },
        started: () => started,
        ended: () => ended,
        busy: () => busy,
    };
})();

// What the game calls, by name (EM_JS in platform/web/web_toolkit.cpp).
const VK = Bridge.calls;
