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

    function on_key_down(e) {
        if (Bridge.ended() || outside_windows(e.target))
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
        if (!inside && !outside_windows(e.target))
            Windows.activate(null);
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

    return { start };
})();
