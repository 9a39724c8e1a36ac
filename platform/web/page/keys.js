// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and clicks: the ticks due before them first; then a message box, an open menu, a menu's
// Alt and letter, or the active window takes them. The main window's keys go to the game as its
// key codes (platform/key_codes.h, handed over in the description); a dialog moves its scroll bar
// or presses OK.

const Keys = (() => {
    // The browser's name of a key as the game's key code, 0 for a key the game has no code for.
    function key_code(e) {
        const code = Bridge.description().keys;
        const k = e.key || "";
        if (k === " ")
            return code.space;
        if (k.length === 1) {
            const c = k.toUpperCase();
            if (c >= "A" && c <= "Z")
                return code.letter_a + c.charCodeAt(0) - 65;
            if (c >= "0" && c <= "9")
                return code.digit_0 + c.charCodeAt(0) - 48;
            return 0;
        }
        const f = /^F([1-9]|1[0-2])$/.exec(k);
        if (f)
            return code.f1 + Number(f[1]) - 1;
        const named = { ArrowLeft: code.left, ArrowUp: code.up, ArrowRight: code.right,
            ArrowDown: code.down, Control: code.ctrl, Shift: code.shift, Alt: code.alt,
            Enter: code.enter, Escape: code.escape };
        return named[k] || 0;
    }
    function shift_mask(e) {
        const m = Bridge.description().modifiers;
        return (e.shiftKey ? m.shift : 0) | (e.ctrlKey ? m.ctrl : 0) | (e.altKey ? m.alt : 0);
    }

    // Keys the page keeps from the browser while a game window has them: the game's keys and the
    // menus', and those that would scroll the page or move the focus out of the game.
    const kept = new Set(["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", " ", "p", "P", "F7",
        "Control", "Alt", "AltGraph", "F10", "Tab", "Enter", "Escape", "Home", "End", "PageUp",
        "PageDown", "Backspace", "/", "'"]);

    function outside_windows(target) {
        return target && target.closest && target.closest("#vk-page");
    }

    // The keys a focused control of the page's own (the record's buttons below the windows)
    // uses itself: Tab moves on from it, Enter and Space press it.
    const control_keys = new Set(["Tab", "Enter", " "]);

    // A key the focused control below the windows takes, or null. Any other key goes to the
    // active window, and the focus leaves the control: a click on a button of the page, or a
    // record loaded from a file, does not keep the keys from the game.
    function taken_outside(e) {
        if (!outside_windows(e.target))
            return false;
        if (control_keys.has(e.key) || !Bridge.started())
            return true;
        if (e.target.blur)
            e.target.blur();
        return false;
    }

    function on_key_down(e) {
        if (Bridge.ended() || taken_outside(e))
            return;
        if (Boxes.is_open()) {
            Boxes.key(e);
            return;
        }
        if (!Bridge.started())
            return;
        if (Timers.ticks_before_input()) {
            e.preventDefault();
            return;
        }
        if (Menus.is_open()) {
            e.preventDefault();
            Menus.key(e);
            return;
        }
        const active = Windows.active();
        if (!active)
            return;
        if (Windows.window(active).main) {
            const menu = Menus.accelerator(e);
            if (menu) {
                e.preventDefault();
                Menus.open(menu, true);
                return;
            }
            if (kept.has(e.key) || e.altKey)
                e.preventDefault();
            const code = key_code(e);
            const mask = shift_mask(e);
            Bridge.call(() => Module._vk_key(Bridge.c_string(active), code, mask));
            return;
        }
        dialog_key(e, active);
    }

    // A key of the main window's from the touch layer (a swipe, a tap on the board, a button):
    // the way a key pressed in the main window goes to the game, the ticks due before it first.
    // A dialog that has the keys keeps them; with no window active, the main window takes the
    // focus first, as a click on it gives it.
    function press(code, mask) {
        if (Bridge.ended() || Boxes.is_open() || !Bridge.started() || Menus.is_open())
            return;
        const main = Windows.main_name();
        const w = Windows.window(main);
        const active = Windows.active();
        if (!w || w.el.hidden || (active && active !== main))
            return;
        const key = () => {
            if (!Timers.ticks_before_input())
                Bridge.call(() => Module._vk_key(Bridge.c_string(main), code, mask));
        };
        if (active) {
            key();
            return;
        }
        Windows.activate(main);
        Bridge.post(key);
    }

    function on_key_up(e) {
        if (Bridge.ended() || outside_windows(e.target))
            return;
        if (Boxes.is_open()) {
            e.preventDefault();
            return;
        }
        // No browser menu on a lone Alt, and no click of a focused button on Space's release.
        if (kept.has(e.key))
            e.preventDefault();
    }

    function dialog_key(e, name) {
        const w = Windows.window(name);
        if (!w)
            return;
        if (kept.has(e.key))
            e.preventDefault();
        const k = e.key;
        if (k === "Enter") {
            Windows.ok(name);
        } else if (k === "Tab" && w.bar) {
            w.focus = w.focus === "bar" ? "ok" : "bar";
            Windows.show_focus(name);
        } else if (k === " " && w.focus === "ok") {
            Windows.ok(name);
        } else if (w.focus === "bar") {
            const s = Windows.scroll(name);
            const steps = { ArrowLeft: -1, ArrowDown: -1, PageDown: -1, ArrowRight: 1, ArrowUp: 1, PageUp: 1 };
            if (k in steps)
                Windows.scroll_to(name, s.value + steps[k]);
            else if (k === "Home")
                Windows.scroll_to(name, s.min);
            else if (k === "End")
                Windows.scroll_to(name, s.max);
        }
    }

    function on_pointer(e) {
        if (Bridge.ended() || Boxes.is_open() || !Bridge.started())
            return;
        if (Timers.ticks_before_input()) {
            e.preventDefault();
            e.stopPropagation();
            return;
        }
        if (e.type !== "pointerdown")
            return;
        const inside = e.target.closest && e.target.closest(".vk-window");
        if (Menus.is_open() && !(e.target.closest && e.target.closest(".vk-menu, .vk-menutop")))
            Menus.close();
        // A click outside the windows (the desktop, the line below it) leaves the active window
        // active, with the keys: the page is not a desktop, where such a click goes to another
        // program.
        if (inside && document.activeElement && outside_windows(document.activeElement))
            document.activeElement.blur();
    }

    // Listening from the start of the game on.
    function start() {
        document.addEventListener("keydown", on_key_down, true);
        document.addEventListener("keyup", on_key_up, true);
        document.addEventListener("pointerdown", on_pointer, true);
        document.addEventListener("pointerup", on_pointer, true);
    }

    return { start, press };
})();
