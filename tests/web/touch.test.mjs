// SPDX-License-Identifier: GPL-3.0-or-later
// The game played by touch on a phone (Chromium's phone emulation): a tap on the board starts a
// game, swipes steer the worm as the arrow keys do, the moment the finger has gone far enough and
// again on a turn within the same touch, under the game's own rule against turning back; the
// buttons below the window are Ctrl, P, Space and F7; no swipe scrolls, zooms or leaves the page;
// the windows are scaled whole into the screen in portrait and landscape, the board drawn at the
// scaled size and the screen's pixel ratio; and a desktop page has none of this.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The game on a phone, with a page of the same site before it in the tab's history (where a
// swipe could take the tab back).
async function phoneGame(t, options = phone) {
    const context = await site.browser.newContext(options);
    t.after(() => context.close());
    const page = await context.newPage();
    const faults = vk.watchPage(page, site.base);
    await page.addInitScript(`window.__vkVisible = ${vk.visibleSource};`);
    await page.goto('data:text/html,<title>before</title><p>A page before the game');
    await page.goto(site.base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.vinkerpo && window.vinkerpo.ready, null, vk.long);
    await page.evaluate(() => window.vinkerpo.ready);
    await vk.waitForMainWindow(page);
    // The same document all along: a reload or a page of the history would lose this.
    await page.evaluate(() => { window.__vkSameDocument = true; });
    const cdp = await context.newCDPSession(page);
    return { page, faults, cdp };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A finger put down at `from` and moved along each leg [dx, dy] in steps of 10 pixels, a frame
// apart; lifted at the end unless `lift` is false.
async function swipe(cdp, from, legs, { lift = true } = {}) {
    let [x, y] = from;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    for (const [dx, dy] of legs) {
        const steps = Math.max(1, Math.round(Math.hypot(dx, dy) / 10));
        for (let i = 0; i < steps; i++) {
            x += dx / steps;
            y += dy / steps;
            await sleep(16);
            await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
        }
    }
    if (lift)
        await lift_finger(cdp);
}
const lift_finger = (cdp) => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

const stroke = { Up: [0, -80], Down: [0, 80], Left: [-80, 0], Right: [80, 0] };

function boardCentre(page) {
    return page.evaluate(() => {
        const r = document.querySelector('#Form1 canvas#Shape1').getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
    });
}

const tap_button = (page, name) => page.getByRole('button', { name, exact: true }).tap();

// The cells the worm reached since `seen`, and its head: of those, the one farthest from the
// head before.
async function moved(page, seen, head) {
    const red = vk.cellsOf(await vk.boardCells(page), vk.colour.red);
    const fresh = red.filter((n) => !seen.includes(n));
    const far = (n) => Math.abs(vk.rowOf(n) - vk.rowOf(head)) + Math.abs(vk.colOf(n) - vk.colOf(head));
    return { red, fresh, head: fresh.length ? fresh.reduce((a, b) => (far(b) > far(a) ? b : a)) : head };
}

// Whether cell n lies straight on from cell `from` in direction `dir`.
function ahead(from, n, dir) {
    const [dr, dc] = [vk.rowOf(n) - vk.rowOf(from), vk.colOf(n) - vk.colOf(from)];
    return { Up: dc === 0 && dr < 0, Down: dc === 0 && dr > 0, Left: dr === 0 && dc < 0,
        Right: dr === 0 && dc > 0 }[dir];
}

async function waitTicks(page, n) {
    const from = (await vk.counters(page)).ticks.Timer1;
    await vk.waitForTicks(page, from, n);
}

async function stillTheGamePage(page, base) {
    assert.equal(page.url(), base, 'the tab is still at the game');
    assert.equal(await page.evaluate(() => window.__vkSameDocument), true, 'the same page, not loaded again');
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY,
        document.getElementById('vk-desktop').scrollLeft, document.getElementById('vk-desktop').scrollTop,
        window.visualViewport.scale]);
    assert.deepEqual(scrolled, [0, 0, 0, 0, 1], 'nothing scrolled or zoomed');
}

test('by touch: a tap starts a game, swipes steer the worm round the board, no swipe leaves the page', async (t) => {
    const { page, faults, cdp } = await phoneGame(t);
    await vk.slowest(page);
    // A tap on the board is Ctrl.
    await page.touchscreen.tap(...await boardCentre(page));
    await page.waitForFunction(() => !window.__vkVisible(
        document.querySelector('#Form1 [data-control="Label6"]')), null, vk.long);
    // The swipe counts as soon as the finger has gone far enough: the worm turns up while the
    // finger is still down.
    const centre = await boardCentre(page);
    await swipe(cdp, centre, [stroke.Up], { lift: false });
    await waitTicks(page, 3);
    await tap_button(page, 'Tauko');
    let at = await moved(page, [], 700);
    await lift_finger(cdp);
    assert.ok(vk.rowOf(at.head) < vk.rowOf(700), `the worm turned up before the finger was lifted: ${at.fresh}`);
    // Then each swipe while paused, the game going on for a few ticks: where the worm went.
    // Up then Right in one touch is two keys; Right while going left is a turn back, which the
    // game refuses as it refuses the key.
    for (const [legs, dir] of [[[stroke.Up, stroke.Right], 'Right'], [[stroke.Down], 'Down'],
        [[stroke.Left], 'Left'], [[stroke.Right], 'Left']]) {
        await swipe(cdp, centre, legs);
        await tap_button(page, 'Tauko');
        await waitTicks(page, 3);
        await tap_button(page, 'Tauko');
        await vk.painted(page);
        assert.equal(await vk.messageBox(page), null, 'no crash');
        const now = await moved(page, at.red, at.head);
        assert.ok(now.fresh.length >= 2, `the worm moved on: ${now.fresh}`);
        for (const n of now.fresh)
            assert.ok(ahead(at.head, n, dir), `after ${legs.length} swipes the worm goes ${dir} from ${at.head}: ${now.fresh}`);
        at = now;
    }
    // Swipes across the page round the window and a pull down from its top: nothing moves,
    // the tab stays.
    const size = page.viewportSize();
    await swipe(cdp, [size.width - 3, 60], [[-(size.width - 10), 0]]);
    await swipe(cdp, [3, 60], [[size.width - 10, 0]]);
    await swipe(cdp, [size.width / 2, 2], [[0, 300]]);
    await swipe(cdp, [5, size.height - 120], [[size.width - 10, 0]]);
    await page.waitForTimeout(500);
    await stillTheGamePage(page, site.base);
    assert.equal(await vk.messageBox(page), null, 'no crash');
    vk.expectClean(faults);
});

// A tap of the button, or two taps one right after the other, as the fingers' events only.
async function tapButton(page, cdp, name, times = 1) {
    const r = await page.getByRole('button', { name, exact: true }).boundingBox();
    const point = [{ x: r.x + r.width / 2, y: r.y + r.height / 2, id: 1 }];
    const sent = [];
    for (let i = 0; i < times; i++) {
        sent.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point }));
        sent.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    }
    await Promise.all(sent);
}

async function crashLevel(page) {
    const box = await vk.waitForMessageBox(page, { timeout: 60000 });
    const level = /\n\nVaikeustaso = (.*)\n\n/.exec(box.text)?.[1];
    await tap_button(page, 'OK');
    await vk.waitForNoMessageBox(page);
    return level;
}

test('by touch: Aloita, Tauko, Turbo and Lopeta are Ctrl, P, Space and F7', async (t) => {
    const { page, faults, cdp } = await phoneGame(t);
    assert.deepEqual(await page.locator('#vk-touch button').allTextContents(),
        ['Aloita', 'Tauko', 'Turbo', 'Lopeta']);
    await vk.slowest(page);
    const started = () => page.waitForFunction(() => !window.__vkVisible(
        document.querySelector('#Form1 [data-control="Label6"]')), null, vk.long);
    await tap_button(page, 'Aloita');
    await started();
    await tap_button(page, 'Tauko');
    const paused = (await vk.counters(page)).ticks.Timer1;
    await page.waitForTimeout(700);
    assert.equal((await vk.counters(page)).ticks.Timer1, paused, 'Tauko pauses: the worm stands');
    await tap_button(page, 'Tauko');
    await vk.waitForTicks(page, paused, 1);
    // Turbo twice, as Space twice: on, and off again before the worm has gone far (a turbo tick
    // is a millisecond or so); the crash then comes at the normal level.
    await page.evaluate(() => {
        const l = document.querySelector('#Form1 [data-control="Label11"]');
        window.__vkTurboShown = false;
        // Shown and hidden again in one task: the records say it was shown (its hidden attribute
        // taken away) even where the callback finds it hidden again.
        const look = (records) => {
            window.__vkTurboShown ||= records.some((r) => r.oldValue !== null);
        };
        new MutationObserver(look).observe(l, { attributeFilter: ['hidden'], attributeOldValue: true });
    });
    // Both presses in one task of the page: taps a busy machine spaces out could let the worm
    // reach the wall in turbo between them (the taps themselves are tested just below).
    await page.evaluate(() => {
        const turbo = [...document.querySelectorAll('#vk-touch button')].find((b) => b.textContent === 'Turbo');
        turbo.click();
        turbo.click();
    });
    assert.equal(await crashLevel(page), '20', 'turbo off again: the normal level');
    assert.equal(await page.evaluate(() => window.__vkTurboShown), true, '"Turbo" was shown between');
    // Turbo once: the worm runs to the wall in turbo.
    await tap_button(page, 'Aloita');
    await started();
    await tapButton(page, cdp, 'Turbo');
    assert.match(await crashLevel(page), /^0[,.]1$/, 'a crash in turbo');
    // Lopeta ends the program as F7 does, writing the record the main window shows.
    const record = Number(await vk.label(page, 'Label8'));
    assert.ok(record >= 0);
    await tap_button(page, 'Lopeta');
    await page.waitForFunction(() => window.__vkVisible(document.querySelector('#vk-ended')), null, vk.long);
    assert.equal(await page.locator('#Form1').count(), 0, 'the windows are gone');
    assert.equal(vk.recordIn(await vk.storedRecord(page)), record);
    vk.expectClean(faults);
});

// The main window whole in the viewport, scaled as one, the board's backing store at its size on
// the screen times the pixel ratio, and the title, clock and record at nine tenths of their size
// or more.
async function fitted(page, what) {
    const m = await page.evaluate(() => {
        const rect = (e) => e.getBoundingClientRect().toJSON();
        const win = document.querySelector('#Form1');
        const canvas = win.querySelector('canvas#Shape1');
        const bar = document.querySelector('#vk-touch');
        return {
            view: [innerWidth, innerHeight],
            scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
            win: rect(win),
            canvas: rect(canvas),
            store: [canvas.width, canvas.height],
            layout: [canvas.clientWidth, canvas.clientHeight],
            dpr: devicePixelRatio,
            bar: rect(bar),
            texts: ['.vk-caption', '[data-control="Label8"]', '[data-control="Label9"]'].map((s) => {
                const e = win.querySelector(s);
                return { s, shown: e.getBoundingClientRect().height / e.offsetHeight, box: rect(e) };
            }),
        };
    });
    const [w, h] = m.view;
    assert.ok(m.scroll[0] <= w && m.scroll[1] <= h, `${what}: the page does not scroll (${m.scroll})`);
    const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h;
    assert.ok(inside(m.win), `${what}: the main window lies in the viewport: ${JSON.stringify(m.win)}`);
    assert.ok(inside(m.bar), `${what}: so do the buttons`);
    const apart = m.bar.top >= m.win.bottom || m.bar.left >= m.win.right;
    assert.ok(apart, `${what}: the buttons are below or beside the window, not over it`);
    for (const i of [0, 1]) {
        const on_screen = (i ? m.canvas.height : m.canvas.width) * m.dpr;
        assert.ok(Math.abs(m.store[i] - on_screen) <= 1,
            `${what}: the board's backing store ${m.store} is its size on the screen × ${m.dpr}`);
    }
    const scale = m.canvas.width / m.layout[0];
    assert.ok(Math.abs(m.canvas.height / m.layout[1] - scale) < 0.01, `${what}: one scale across and down`);
    for (const text of m.texts) {
        assert.ok(inside(text.box), `${what}: ${text.s} is on the screen`);
        assert.ok(text.shown >= 0.9, `${what}: ${text.s} at ${text.shown} of its size`);
    }
    // Drawn whole at that size: one food on a black board, read through the scaled canvas.
    const cells = await vk.boardCells(page);
    assert.equal(vk.cellsOf(cells, vk.colour.blue).length, 1, `${what}: one food`);
    assert.equal(vk.cellsOf(cells, vk.colour.black).length, 1359, `${what}: the rest black`);
    return scale;
}

test('by touch: the windows fit the screen whole, upright and on its side, and refit as it turns', async (t) => {
    const { page, faults } = await phoneGame(t);
    const scales = {};
    for (const [width, height] of [[390, 844], [844, 390], [320, 568], [390, 844]]) {
        await page.setViewportSize({ width, height });
        await vk.painted(page);
        scales[`${width}x${height}`] = await fitted(page, `${width} × ${height}`);
        await page.screenshot({ path: `${vk.resultsDir()}/touch-${width}x${height}.png` });
    }
    assert.ok(scales['844x390'] < scales['390x844'], `lying down the window is smaller: ${JSON.stringify(scales)}`);
    vk.expectClean(faults);
});

test('a desktop page has nothing of the touch layer: no buttons, no scaling, the board at its design size', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    const m = await page.evaluate(() => {
        const win = document.querySelector('#Form1');
        const canvas = win.querySelector('canvas#Shape1');
        return {
            coarse: matchMedia('(pointer: coarse)').matches,
            bar: document.querySelectorAll('#vk-touch, .vk-touch-button').length,
            html: document.documentElement.className,
            scale: document.documentElement.style.getPropertyValue('--vk-scale'),
            transform: getComputedStyle(win).transform,
            touch_action: getComputedStyle(document.getElementById('vk-desktop')).touchAction,
            store: [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight],
            width: win.getBoundingClientRect().width,
            offset: win.offsetWidth,
        };
    });
    assert.equal(m.coarse, false, 'a mouse is the pointer');
    assert.equal(m.bar, 0, 'no buttons on the page');
    assert.equal(m.html, '');
    assert.equal(m.scale, '');
    assert.equal(m.transform, 'none');
    assert.equal(m.touch_action, 'auto');
    assert.deepEqual(m.store, [321, 336, 321, 336], 'the board at its design size, one pixel a pixel');
    assert.equal(m.width, m.offset);
    vk.expectClean(faults);
});
