// SPDX-License-Identifier: GPL-3.0-or-later
// Play by touch, on a device whose primary pointer is a finger ("pointer: coarse"): a swipe on
// the board is the arrow key of its direction, a tap on it is Ctrl, and buttons below the window
// are Ctrl, P, Space and F7, each going to the game as that key of the main window's. The
// browser's own gestures are kept off the game, and the windows are scaled as a whole to the
// screen, the board drawn at the scaled size. With a mouse the page is left as it is: none of
// this is on it.

const TouchPlay = (() => {
    const coarse = window.matchMedia ? window.matchMedia("(pointer: coarse)") : null;
    let on = false;
    let bar = null; // the buttons, while on
    let scale = 1;

    // How far a finger goes before its swipe counts, in the screen's CSS pixels; a further
    // swipe in the same touch counts once it has gone as far again in a new direction.
    const swipe_distance = 24;
    // Room kept round the main window when it is scaled to the screen.
    const margin = 4;
    // The main window's frame as vinkerpo.css draws it round its client area: the border, the
    // title bar and the menu bar with its line.
    const frame_width = 2;
    const frame_height = 2 + 20 + 19;

    function codes() {
        return Bridge.description().keys;
    }

    // The buttons: each the key it stands for, a modifier mask beside it as the keyboard gives.
    const buttons = [
        { caption: "Aloita", key: "ctrl" }, { caption: "Tauko", key: "p" },
        { caption: "Turbo", key: "space" }, { caption: "Lopeta", key: "f7" },
    ];

    // A key's code as the keyboard's path gives it (Keys.key_code): P a letter, F7 an F key.
    function key_of(name) {
        const code = codes();
        if (name === "p")
            return code.letter_a + "P".charCodeAt(0) - 65;
        if (name === "f7")
            return code.f1 + 6;
        return code[name];
    }
    function press(name) {
        const mask = name === "ctrl" ? Bridge.description().modifiers.ctrl : 0;
        Keys.press(key_of(name), mask);
    }

    // The touch on the board being followed: its pointer, where its last swipe was counted
    // (or where it began) and that swipe's direction.
    let finger = null;

    function on_board(target) {
        const client = target && target.closest && target.closest(".vk-client");
        const win = client && client.closest(".vk-window");
        return !!win && win.id === Windows.main_name();
    }

    function down(e) {
        if (e.pointerType !== "touch" || !e.isPrimary || !on_board(e.target))
            return;
        // A tap that closes an open menu starts no game.
        finger = { id: e.pointerId, x: e.clientX, y: e.clientY, direction: null, menu: Menus.is_open() };
    }

    function move(e) {
        if (!finger || e.pointerId !== finger.id)
            return;
        const dx = e.clientX - finger.x;
        const dy = e.clientY - finger.y;
        if (Math.max(Math.abs(dx), Math.abs(dy)) < swipe_distance)
            return;
        let direction;
        if (Math.abs(dx) > Math.abs(dy))
            direction = dx > 0 ? "right" : "left";
        else
            direction = dy > 0 ? "down" : "up";
        finger.x = e.clientX;
        finger.y = e.clientY;
        if (direction === finger.direction)
            return;
        finger.direction = direction;
        press(direction);
    }

    function up(e) {
        if (!finger || e.pointerId !== finger.id)
            return;
        const tap = finger.direction === null && !finger.menu && e.type === "pointerup";
        finger = null;
        if (tap && on_board(e.target))
            press("ctrl");
    }

    // No scrolling, zooming, pulling to refresh or going back by a finger on the game.
    function no_gesture(e) {
        if (on && e.target.closest && e.target.closest("#vk-desktop, #vk-touch"))
            e.preventDefault();
    }

    function make_bar() {
        bar = Dom.element("div", "");
        bar.id = "vk-touch";
        bar.setAttribute("role", "toolbar");
        bar.setAttribute("aria-label", "Pelin napit");
        // No destructuring here: emscripten's minifier loses a pattern in a for...of.
        for (const button of buttons) {
            const b = Dom.element("button", "vk-touch-button", bar);
            b.type = "button";
            b.textContent = button.caption;
            b.dataset.key = button.key;
            // The game keeps the keyboard's focus: a button takes none.
            b.addEventListener("pointerdown", (e) => e.preventDefault());
            b.addEventListener("click", () => press(button.key));
        }
        Windows.desktop().after(bar);
    }

    // The main window's design size with its frame, in CSS pixels.
    function main_size() {
        const d = Bridge.description().windows[Windows.main_name()];
        return [Dom.px(d.client[0]) + frame_width, Dom.px(d.client[1]) + frame_height];
    }

    // Every window scaled by one factor, the main window as large as the room for it allows;
    // the board drawn at that size and the screen's pixel ratio.
    function fit() {
        if (!on || Bridge.ended())
            return;
        const desktop = Windows.desktop();
        const size = main_size();
        const s = Math.min((desktop.clientWidth - 2 * margin) / size[0],
            (desktop.clientHeight - 2 * margin) / size[1], 3);
        scale = Math.max(0.25, s);
        document.documentElement.style.setProperty("--vk-scale", String(scale));
        Board.set_scale(scale);
        Windows.set_scale(scale);
    }

    function set_mode() {
        const want = !!coarse && coarse.matches;
        if (want === on)
            return;
        on = want;
        document.documentElement.classList.toggle("vk-touch", on);
        if (on) {
            make_bar();
            fit();
            return;
        }
        bar.remove();
        bar = null;
        scale = 1;
        document.documentElement.style.removeProperty("--vk-scale");
        Board.set_scale(1);
        Windows.set_scale(1);
    }

    // Listening from the start of the game on.
    function start() {
        // Ahead of the page's other listeners, which close an open menu on the same touch.
        window.addEventListener("pointerdown", down, true);
        window.addEventListener("pointermove", move, true);
        window.addEventListener("pointerup", up, true);
        window.addEventListener("pointercancel", up, true);
        document.addEventListener("touchmove", no_gesture, { passive: false });
        window.addEventListener("resize", fit);
        window.addEventListener("orientationchange", fit);
        if (coarse && coarse.addEventListener)
            coarse.addEventListener("change", set_mode);
        set_mode();
    }

    return { start, on: () => on, scale: () => scale };
})();
