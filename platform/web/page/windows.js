// SPDX-License-Identifier: GPL-3.0-or-later
// The game's windows as elements of the page, built from the windows' description the game hands
// over at start (core/window_design.h): title bars, client areas, labels, frames, buttons, scroll
// bars and pictures; which window is active; moving windows by their title bars.

const Windows = (() => {
    const $ = Dom.$;
    const element = Dom.element;
    const place = Dom.place;
    const px = Dom.px;

    const desktop = () => $("vk-desktop");
    const wins = {}; // by name: { el, client, placed, focus, bar, ok }
    let active = null;
    let z = 10;
    const labels = {}; // "Window.LabelN" -> { caption, visible }
    const scrolls = {}; // window -> { value, min, max }

    // DejaVu Sans's ascent and descent, in ems.
    const ascent = 1901 / 2048;
    const descent = 483 / 2048;

    function design_of(name) {
        const d = Bridge.description().windows[name];
        if (!d)
            Bridge.unknown("window", name);
        return d;
    }

    function main_name() {
        const windows = Bridge.description().windows;
        return Object.keys(windows).find((name) => windows[name].main);
    }

    // A font of the description on an element: its points in the page's pixels (96 dpi, 4 pixels
    // for 3 points), the one place the page turns them. A label that wraps gets the desktop's
    // line height, the font's own, and its first baseline where the desktop puts it, at the
    // ascent rounded up.
    function apply_font(e, font, lines) {
        const size = Math.round(font.points * 96 / 72);
        e.style.fontSize = size + "px";
        const weight = font.bold ? "700" : "400";
        e.style.fontWeight = weight;
        e.style.letterSpacing = TextFit.spacing(size, weight, font.letter_spacing);
        e.style.wordSpacing = TextFit.word_spacing(size, weight, font.word_spacing);
        if (!lines)
            return;
        const height = Math.round(size * (ascent + descent));
        const baseline = (height - size * (ascent + descent)) / 2 + size * ascent;
        e.style.lineHeight = height + "px";
        e.style.paddingTop = Math.max(0, Math.round(Math.ceil(size * ascent) - baseline)) + "px";
    }

    // The element a control lies in: a frame of its window, or the client area.
    function container(w, client, parent) {
        if (!parent)
            return client;
        const e = client.querySelector('[data-control="' + parent + '"]');
        if (!e)
            Bridge.unknown("control to lie in", w + "." + parent);
        return e;
    }

    function make_label(parent, window, l) {
        const e = element("div", "vk-label", parent);
        e.dataset.control = l.name;
        const [left, top, width, height] = l.rect;
        if (width > 0) {
            place(e, px(left), px(top), px(width), px(height));
        } else {
            // Sized to its text, on one line, as the desktop's labels that size themselves.
            e.classList.add("vk-sized");
            place(e, px(left), px(top));
        }
        apply_font(e, l.font || design_of(window).font, width > 0);
        e.style.background = l.back;
        e.style.color = l.text;
        if (l.border)
            e.style.border = "1px solid " + l.text;
        e.style.textAlign = l.align;
        if (l.above_board)
            e.classList.add("vk-above");
        const state = labels[window + "." + l.name];
        e.textContent = state ? state.caption : l.caption;
        e.hidden = state ? !state.visible : !l.visible;
        return e;
    }

    function titled(win, caption, icon) {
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
    function frame(parent, f, font) {
        const e = element("div", "vk-frame", parent);
        e.dataset.control = f.name;
        const [left, top, width, height] = f.rect.map(px);
        place(e, left, top, width, height);
        const line = f.caption ? 6 : 0;
        const grey = element("div", "vk-frame-grey", e);
        place(grey, 0, line, width - 1, height - line - 1);
        const white = element("div", "vk-frame-white", e);
        place(white, 1, line + 1, width - 1, height - line - 1);
        e.style.background = f.back;
        if (f.caption) {
            const c = element("span", "vk-frame-caption", e);
            c.textContent = f.caption;
            apply_font(c, font, false);
            c.style.background = f.back;
            c.style.color = f.caption_colour;
            place(c, 8, 0);
        }
        return e;
    }

    function button(parent, window, b, font) {
        const e = element("button", "vk-button", parent);
        e.type = "button";
        e.dataset.control = b.name;
        e.textContent = b.caption;
        e.tabIndex = -1;
        apply_font(e, font, false);
        place(e, ...b.rect.map(px));
        e.addEventListener("click", () => ok(window));
        return e;
    }

    function ok(window) {
        Bridge.call(() => Module._vk_ok(Bridge.c_string(window)));
    }

    // A horizontal scroll bar: an arrow at each end, the thumb between. Each click on an arrow
    // or on the track moves the value by one; a dragged thumb sets it when let go.
    function scroll_bar(parent, window, s) {
        const bar = element("div", "vk-scrollbar", parent);
        bar.dataset.control = s.name;
        bar.setAttribute("role", "scrollbar");
        bar.setAttribute("aria-orientation", "horizontal");
        bar.tabIndex = -1;
        place(bar, ...s.rect.map(px));
        const left = element("div", "vk-arrow vk-arrow-left", bar);
        const right = element("div", "vk-arrow vk-arrow-right", bar);
        const track = element("div", "vk-track", bar);
        const thumb = element("div", "vk-thumb", track);
        const step = (d) => {
            const v = scrolls[window];
            if (v)
                scroll_to(window, v.value + d);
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
                const v = scrolls[window];
                const tr = track.getBoundingClientRect();
                if (!v || tr.width <= 0)
                    return;
                const span = v.max - v.min;
                const at = Math.round(v.min + span * (u.clientX - tr.left) / tr.width);
                scroll_to(window, Math.max(v.min, Math.min(v.max, at)));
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
            Bridge.call(() => Module._vk_scroll(Bridge.c_string(window), value));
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

    function picture(parent, p) {
        const e = element("img", "vk-picture", parent);
        e.dataset.control = p.name;
        e.src = p.file;
        e.alt = "";
        e.draggable = false;
        place(e, ...p.rect.map(px));
        return e;
    }

    // A window of the description: its frame (the desktop's title bar, or one it draws itself),
    // its client area and every control in it; the main window its menus and the board too.
    function build(name, w) {
        const d = design_of(name);
        const el = w.el;
        const width = px(d.client[0]);
        const height = px(d.client[1]);
        let outer = el;
        if (d.own_frame) {
            el.classList.add("vk-own-frame");
            el.style.width = width + 2 * d.own_frame + "px";
            el.style.height = height + 2 * d.own_frame + "px";
            const ring2 = element("div", "vk-ring2", el);
            outer = element("div", "vk-ring3", ring2);
        } else {
            titled(el, d.title, d.main);
        }
        if (d.main) {
            // The close box: a button to assistive technology too. Like the windows' other
            // buttons it takes no focus from the keys, which are the active window's.
            const close = element("button", "vk-close", el.firstChild);
            close.type = "button";
            close.tabIndex = -1;
            close.setAttribute("aria-label", "Sulje");
            close.addEventListener("click", (e) => {
                e.stopPropagation();
                Bridge.call(() => Module._vk_unload());
            });
            Menus.build(el, d.menus);
        }
        const client = element("div", "vk-client", outer);
        client.style.width = width + "px";
        client.style.height = height + "px";
        client.style.background = d.background;
        if (d.main)
            Board.attach(client, width, height);
        for (const f of d.frames)
            frame(container(name, client, ""), f, d.font);
        for (const l of d.labels)
            make_label(container(name, client, l.parent), name, l);
        for (const p of d.pictures)
            picture(container(name, client, p.parent), p);
        for (const s of d.scroll_bars)
            w.bar = scroll_bar(container(name, client, s.parent), name, s);
        for (const b of d.buttons)
            w.ok = button(container(name, client, b.parent), name, b, d.font);
        w.focus = w.bar ? "bar" : w.ok ? "ok" : null;
        // As wide as its client area: a long title is cut, as a title bar cuts it.
        if (!d.own_frame)
            el.style.width = width + "px";
        w.client = client;
        w.frame = d.own_frame;
        w.main = d.main;
    }

    function load_window(name) {
        if (wins[name])
            return wins[name];
        design_of(name);
        const w = { el: element("div", "vk-window"), client: null, placed: false, focus: null };
        wins[name] = w;
        w.el.id = name;
        w.el.hidden = true;
        build(name, w);
        // A window that draws its own frame (the splash) takes no focus.
        w.el.addEventListener("pointerdown", () => {
            if (!w.frame)
                activate(name);
        });
        desktop().appendChild(w.el);
        return w;
    }

    // The factor the touch layer scales every window by on the screen (1 with a mouse).
    let scale = 1;

    // Centred on the page, the outer frame included, at its size on the screen.
    function centre(w) {
        const d = desktop();
        const left = Math.max(0, Math.round((d.clientWidth - w.el.offsetWidth * scale) / 2));
        const top = Math.max(0, Math.round((d.clientHeight - w.el.offsetHeight * scale) / 2));
        place(w.el, left, top);
    }

    // Scaled by s, every window is centred again, a hidden one when it is next shown: a turned
    // screen has them all in view.
    function set_scale(s) {
        scale = s;
        for (const name in wins) {
            const w = wins[name];
            if (w.el.hidden)
                w.placed = false;
            else if (w.placed)
                centre(w);
        }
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
        if (w.main)
            Bridge.post(() => Bridge.enter(() => Module._vk_got_focus(Bridge.c_string(name))));
    }

    // The window given up: the main window takes the focus back, as the desktop gives it.
    function give_up(name) {
        if (active !== name)
            return;
        active = null;
        if (wins[name])
            wins[name].el.classList.remove("vk-active");
        const main = wins[main_name()];
        if (main && !main.el.hidden)
            activate(main_name());
    }

    const ops = {
        load: (name) => {
            load_window(name);
        },
        show: (name) => {
            const w = load_window(name);
            w.el.hidden = false;
            if (!w.placed) {
                centre(w);
                w.placed = true;
            }
            raise(w);
            if (!w.frame)
                activate(name);
        },
        hide: (name) => {
            const w = wins[name];
            if (w) {
                w.el.hidden = true;
                give_up(name);
            }
        },
        unload: (name) => {
            const w = wins[name];
            if (w) {
                w.el.remove();
                delete wins[name];
                if (w.main)
                    Board.drop();
                give_up(name);
            }
        },
    };

    function window_op(name, op) {
        if (!(op in ops))
            Bridge.unknown("window operation", op);
        design_of(name);
        ops[op](name);
    }

    let page_title = null;
    function window_title(name, title) {
        const w = load_window(name);
        const caption = w.el.querySelector(".vk-caption");
        if (!caption)
            Bridge.unknown("window with a title", name);
        if (caption.textContent !== title)
            caption.textContent = title;
        if (w.main && title !== page_title) {
            page_title = title;
            document.title = title;
        }
    }

    function window_height(name) {
        const w = wins[name];
        return w ? w.el.offsetHeight : 0;
    }

    // Only a window that draws its own frame changes its height: the splash as it shrinks.
    function set_window_height(name, pixels) {
        const w = load_window(name);
        if (!w.frame)
            return;
        w.el.style.height = pixels + "px";
        w.client.style.height = Math.max(0, pixels - 2 * w.frame) + "px";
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
        if (!design_of(window).labels.some((l) => l.name === name))
            Bridge.unknown("label", window + "." + name);
        const key = window + "." + name;
        const state = labels[key] || (labels[key] = { caption: "", visible: true });
        if (caption !== null)
            state.caption = caption;
        state.visible = !!visible;
        const w = wins[window];
        const e = w && w.client.querySelector('.vk-label[data-control="' + name + '"]');
        if (!e)
            return;
        // Only what has changed: an unchanged text or visibility written again would still
        // have the page work out its style and layout afresh.
        if (caption !== null && e.textContent !== caption)
            e.textContent = caption;
        if (e.hidden !== !state.visible)
            e.hidden = !state.visible;
    }

    function scroll_value(window, value, min, max) {
        if (!design_of(window).scroll_bars.length)
            Bridge.unknown("window with a scroll bar", window);
        scrolls[window] = { value, min, max };
        const w = wins[window];
        if (w)
            show_scroll(window, w.bar);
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

    // The program's end: every window off the page.
    function drop_all() {
        for (const name in wins) {
            wins[name].el.remove();
            delete wins[name];
        }
        Board.drop();
        active = null;
    }

    Bridge.offer({
        label: set_label,
        scrollValue: scroll_value,
        window: window_op,
        windowTitle: window_title,
        windowHeight: window_height,
        setWindowHeight: set_window_height,
    });

    return {
        desktop, titled, activate, show_focus, ok, scroll_to, drop_all, main_name, set_scale,
        window: (name) => wins[name],
        active: () => active,
        scroll: (name) => scrolls[name],
    };
})();
