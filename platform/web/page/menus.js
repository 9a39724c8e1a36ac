// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar, from the description's menu tree: menus opened by a click or by
// Alt and the letter of their caption, items chosen by click or by the keyboard, check marks.

const Menus = (() => {
    const element = Dom.element;
    const place = Dom.place;
    const checks = {}; // menu item -> checked
    const accelerators = {}; // a caption's letter -> its menu, for Alt and the letter


    const menus = {}; // top name -> { top, list, items: [element] }
    let open_menu = null; // the open top menu's name
    let lit = null; // the highlighted item

    // A caption of the description with the letter after its "&" underlined.
    function caption_into(e, caption) {
        const at = caption.indexOf("&");
        if (at < 0 || at + 1 >= caption.length) {
            e.appendChild(document.createTextNode(caption));
            return null;
        }
        e.appendChild(document.createTextNode(caption.slice(0, at)));
        element("u", "", e).textContent = caption[at + 1];
        e.appendChild(document.createTextNode(caption.slice(at + 2)));
        return caption[at + 1].toLowerCase();
    }

    // The menu bar of the description's menu tree: its menus, their items and submenus.
    function build(win, tree) {
        const bar = element("div", "vk-menubar", win);
        bar.setAttribute("role", "menubar");
        for (const entry of tree) {
            const name = entry.name;
            const top = element("div", "vk-menutop", bar);
            top.dataset.control = name;
            top.setAttribute("role", "menuitem");
            top.setAttribute("aria-haspopup", "menu");
            top.setAttribute("aria-expanded", "false");
            const letter = caption_into(top, entry.caption);
            if (letter)
                accelerators[letter] = name;
            const list = element("div", "vk-menu", win);
            list.setAttribute("role", "menu");
            list.hidden = true;
            const items = [];
            for (const item of entry.items || []) {
                const e = menu_entry(list, item);
                items.push(e);
                if (item.items) {
                    e.classList.add("vk-has-sub");
                    e.setAttribute("aria-haspopup", "menu");
                    e.setAttribute("aria-expanded", "false");
                    const sublist = element("div", "vk-menu vk-submenu", e);
                    sublist.setAttribute("role", "menu");
                    sublist.hidden = true;
                    e.sub = sublist;
                    e.subitems = item.items.map((x) => menu_entry(sublist, x));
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

    function menu_entry(list, item) {
        const name = item.name;
        const e = element("div", "vk-item", list);
        e.dataset.control = name;
        e.setAttribute("role", item.checkable ? "menuitemcheckbox" : "menuitem");
        if (item.checkable)
            e.setAttribute("aria-checked", checks[name] ? "true" : "false");
        element("span", "vk-check", e);
        caption_into(element("span", "vk-text", e), item.caption);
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
        const win = Windows.window(Windows.main_name()).el;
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
    }

    function choose(e) {
        if (e.sub) {
            set_sub(e, true);
            light(e.subitems[0]);
            return;
        }
        close_menus();
        const name = e.dataset.control;
        Bridge.call(() => Module._vk_menu(Bridge.c_string(name)));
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
        if (!Bridge.description().windows[Windows.main_name()].menus.some(function has(m) {
            return m.name === name || (m.items || []).some(has);
        }))
            Bridge.unknown("menu item", name);
        checks[name] = on;
        const w = Windows.window(Windows.main_name());
        const e = w && w.el.querySelector('[data-control="' + name + '"]');
        if (e && e.getAttribute("aria-checked") !== String(on))
            e.setAttribute("aria-checked", String(on));
    }

    // The menu that Alt and a letter open, or null.
    function accelerator(e) {
        if (!e.altKey || e.ctrlKey)
            return null;
        const key = (e.key || "").toLowerCase();
        if (key in accelerators)
            return accelerators[key];
        const code = /^Key([A-Z])$/.exec(e.code || "");
        return code ? accelerators[code[1].toLowerCase()] || null : null;
    }

    Bridge.offer({ menuChecked: menu_checked });
    return { build, open, close: close_menus, key: menu_key, accelerator, is_open: () => open_menu !== null };
})();
