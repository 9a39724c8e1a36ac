// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes: modal, over the window they came from, answered by a click or a key. The
// game waits for the answer with its stack put aside (Asyncify), every timer held meanwhile
// (WebServices::message_box).

const Boxes = (() => {
    const element = Dom.element;
    const place = Dom.place;

    let box = null; // { el, buttons, focus, escape, finish }

    const stop_icon = '<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true"><circle cx="16" cy="16" r="15" fill="#e02020" stroke="#800000"/><path d="M10 10L22 22M22 10L10 22" stroke="#fff" stroke-width="3.5" stroke-linecap="round"/></svg>';

    function message_box(text, flags, title) {
        return new Promise((resolve) => {
            const m = Bridge.description().msgbox;
            Menus.close();
            const yes_no = (flags & m.buttons) === m.yes_no;
            const before = Windows.active();
            const overlay = element("div", "vk-modal", document.body);
            const el = element("div", "vk-msgbox", overlay);
            el.setAttribute("role", "alertdialog");
            el.setAttribute("aria-modal", "true");
            Windows.titled(el, title || "Vinkerpo");
            const body = element("div", "vk-msgbox-body", el);
            if (flags & m.stop_icon)
                element("div", "vk-msgbox-icon", body).innerHTML = stop_icon;
            const t = element("div", "vk-msgbox-text", body);
            t.textContent = text.replace(/\r\n?/g, "\n");
            const row = element("div", "vk-msgbox-buttons", el);
            const captions = yes_no ? [["K", "yllä", m.answer_yes], ["E", "i", m.answer_no]] : [["", "OK", m.answer_ok]];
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
                resolve(answer);
                // The window the box came from is active again.
                const w = before && Windows.window(before);
                if (w && w.main && !w.el.hidden)
                    Bridge.post(() => Bridge.enter(() => Module._vk_got_focus(Bridge.c_string(before))));
            };
            box = { el, overlay, buttons, finish, focus: (flags & m.default_button2) && yes_no ? 1 : 0, escape: buttons.length - 1 };
            focus_box_button(box.focus);
            // Over the active window, as the desktop puts a box over its parent.
            const d = Windows.desktop().getBoundingClientRect();
            const over = before && Windows.window(before) ? Windows.window(before).el.getBoundingClientRect() : d;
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

    // The program's end: an open box goes without an answer.
    function drop() {
        if (box) {
            box.overlay.remove();
            box = null;
        }
    }

    Bridge.offer({ messageBox: message_box });
    return { key: box_key, drop, is_open: () => box !== null };
})();
