// SPDX-License-Identifier: GPL-3.0-or-later
// Pause, turbo and the mine game's countdown, a key coming after the ticks due before it, and the
// game's keys kept from the browser.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

async function start(page) {
    await page.keyboard.press('Control');
    await page.waitForFunction(() => !window.__vkVisible(
        document.querySelector('#Form1 [data-control="Label6"]')), null, vk.long);
}

const stands = async (page, what) => {
    const before = await vk.counters(page);
    const title = await vk.pageTitle(page);
    await page.waitForTimeout(1300);
    const now = await vk.counters(page);
    assert.equal(now.ticks.Timer1, before.ticks.Timer1, `${what}: the worm stands`);
    assert.equal(now.ticks.Timer4, before.ticks.Timer4, `${what}: the clock stands`);
    assert.equal(now.ticks.Timer2, before.ticks.Timer2, `${what}: the countdown stands`);
    assert.equal(await vk.pageTitle(page), title, `${what}: the title keeps its time`);
};

// In every engine: the keys as each engine hands them to the page.
vk.acrossEngines('P pauses and resumes a game with its board; Ctrl during a game does nothing', async (t, engine) => {
    const tab = await site.mainTab(t, engine);
    await vk.slowest(tab);
    await tab.keyboard.press('p');
    assert.equal(await vk.isVisible(tab, '#Form1 [data-control="Label6"]'), true,
        'P while idle starts nothing');
    await start(tab);
    await tab.keyboard.press('ArrowUp');
    const from = (await vk.counters(tab)).ticks.Timer1;
    await vk.waitForTicks(tab, from, 2);
    await tab.keyboard.press('p');
    // The board as painted once the pause is in: a tick that ran just before P may still be on
    // its way to the canvas.
    await vk.painted(tab);
    const board = await vk.boardCells(tab);
    await stands(tab, 'paused');
    assert.deepEqual(await vk.boardCells(tab), board, 'the paused board stays');
    await tab.keyboard.press('Control');
    await stands(tab, 'Ctrl while paused');
    await tab.keyboard.press('p');
    const resumed = (await vk.counters(tab)).ticks.Timer1;
    await vk.waitForTicks(tab, resumed, 2);
    assert.equal(await vk.label(tab, 'Label2'), '0');
    // Ctrl while it runs starts no new game: the worm goes on from where it is.
    const moving = vk.cellsOf(await vk.boardCells(tab), vk.colour.red)[0];
    await tab.keyboard.press('Control');
    await tab.keyboard.press('p');
    const still = vk.cellsOf(await vk.boardCells(tab), vk.colour.red);
    assert.ok(still.length >= 1 && vk.rowOf(still[0]) <= vk.rowOf(moving),
        `the worm went on up from ${moving}: ${still}`);
    await vk.expectTabClean(tab);
});

test('a key comes after the movement tick that fell due before it', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    await vk.slowest(page);
    await start(page);
    const from = (await vk.counters(page)).ticks.Timer1;
    await vk.waitForTicks(page, from, 2);
    await page.keyboard.press('p');
    await vk.painted(page);
    const worm = vk.cellsOf(await vk.boardCells(page), vk.colour.red);
    // P resumes, and P again once the next tick (200 ms on) is due but before the page has had
    // a moment to run it: the tick runs first, then the pause, and the worm stands one cell on.
    await page.evaluate(() => {
        const press = () => {
            for (const type of ['keydown', 'keyup'])
                (document.activeElement || document.body).dispatchEvent(new KeyboardEvent(type,
                    { key: 'p', code: 'KeyP', keyCode: 80, which: 80, bubbles: true, cancelable: true }));
        };
        press();
        const until = performance.now() + 300;
        while (performance.now() < until) {
            // the page gets no moment to run the tick
        }
        press();
    });
    await stands(page, 'paused again');
    const now = vk.cellsOf(await vk.boardCells(page), vk.colour.red);
    const fresh = now.filter((n) => !worm.includes(n));
    assert.equal(fresh.length, 1, `one cell further on: ${worm} -> ${now}`);
    vk.expectClean(faults);
});

// Two presses of Space with no tick between: dispatched by the page itself in one go.
const spaceTwice = (page) => page.evaluate(() => {
    for (let i = 0; i < 2; i++)
        for (const type of ['keydown', 'keyup'])
            (document.activeElement || document.body).dispatchEvent(new KeyboardEvent(type,
                { key: ' ', code: 'Space', keyCode: 32, which: 32, bubbles: true, cancelable: true }));
});

// Notes in the page whether the "Turbo" label was ever shown.
const watchTurbo = (page) => page.evaluate(() => {
    const l = document.querySelector('#Form1 [data-control="Label11"]');
    window.__vkTurboShown = false;
    const look = () => { window.__vkTurboShown ||= window.__vkVisible(l); };
    new MutationObserver(look).observe(document.body, { attributes: true, childList: true, subtree: true });
});

test('Space switches turbo on and off; a crash in turbo shows the turbo level', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    await watchTurbo(page);
    // Space while idle keeps normal speed.
    await page.keyboard.press(' ');
    assert.equal(await vk.isVisible(page, '#Form1 [data-control="Label11"]'), false);
    // Space twice: turbo on and off again, the crash comes at level 5.
    await start(page);
    await spaceTwice(page);
    let box = await vk.waitForMessageBox(page, { timeout: 60000 });
    assert.match(box.text, /\n\nVaikeustaso = 5\n\n/, 'turbo off again: the normal level');
    await page.keyboard.press('Enter');
    await vk.waitForNoMessageBox(page);
    // Space once: the worm runs to the wall at 1 ms a tick.
    await start(page);
    const from = await vk.counters(page);
    await page.keyboard.press(' ');
    box = await vk.waitForMessageBox(page, { timeout: 60000 });
    assert.match(box.text, /\n\nVaikeustaso = 0[,.]1\n\n/, `a crash in turbo: ${box.text}`);
    assert.equal(await page.evaluate(() => window.__vkTurboShown), true, '"Turbo" was shown');
    assert.equal(await vk.label(page, 'Label11'), 'Turbo');
    const ran = (await vk.counters(page)).ticks.Timer1 - from.ticks.Timer1;
    assert.ok(ran >= 15 && ran <= 25, `the worm ran ${ran} ticks to the wall`);
    await page.keyboard.press('Enter');
    await vk.waitForNoMessageBox(page);
    assert.equal(await vk.isVisible(page, '#Form1 [data-control="Label11"]'), false,
        'the game over ends turbo');
    vk.expectClean(faults);
});

test('the turbo window\'s value applies at the next Space', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    await vk.menu(page, 'Ase_tukset', 'Turbo_asetus');
    await vk.chooseSetting(page, 'Form4', 5);
    assert.equal(await vk.label(page, 'Label1', 'Form4'), '5');
    await start(page);
    await page.keyboard.press(' ');
    const box = await vk.waitForMessageBox(page, { timeout: 60000 });
    assert.match(box.text, /\n\nVaikeustaso = 0[,.]5\n\n/, `a crash at turbo 5: ${box.text}`);
    await page.keyboard.press('Enter');
    await vk.waitForNoMessageBox(page);
    vk.expectClean(faults);
});

test('the mine game counts down from 5 and drops a mine', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    assert.equal(await page.getAttribute('#Form1 [data-control="Mii_na"]', 'aria-checked'), 'true');
    assert.equal(await page.getAttribute('#Form1 [data-control="Velmon_malli"]', 'aria-checked'),
        'false');
    await vk.slowest(page);
    await vk.recordCaptions(page, 'countdown', '#Form1 [data-control="Label1"]');
    await start(page);
    // A path of some 13 s at 200 ms a tick, away from the walls. A mine may still lie in the
    // way: the crash ends the path, and the countdown seen until then is looked at.
    const alive = await vk.steer(page, [[null, 12], ['Up', 12], ['Right', 26], ['Down', 14]]);
    if (alive)
        await page.keyboard.press('p');
    const seen = await vk.seenCaptions(page, 'countdown');
    const mines = vk.cellsOf(await vk.boardCells(page), vk.colour.yellow);
    const score = await vk.label(page, 'Label2');
    if (score === '0') {
        // Uneaten: 5 4 3 2 1 0, a wave, 5 again.
        assert.deepEqual(seen.slice(0, 7), ['5', '4', '3', '2', '1', '0', '5'],
            `the countdown showed ${seen}`);
        assert.ok(mines.length >= 1, 'the first wave dropped a mine');
    } else {
        // A food eaten starts the countdown afresh.
        assert.deepEqual(seen.slice(0, 2), ['5', '4'], `the countdown showed ${seen}`);
    }
    assert.ok((await vk.counters(page)).ticks.Timer2 >= 6, 'the countdown ticks each second');
    vk.expectClean(faults);
});

test('Velmo Mato: no countdown and no mines', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    await vk.menu(page, 'Ase_tukset', 'peli_tyyli', 'Velmon_malli');
    await page.waitForFunction(() => document.querySelector('#Form1 [data-control="Velmon_malli"]')
        .getAttribute('aria-checked') === 'true', null, vk.long);
    assert.equal(await page.getAttribute('#Form1 [data-control="Mii_na"]', 'aria-checked'), 'false');
    await vk.slowest(page);
    await start(page);
    assert.equal(await vk.steer(page, [[null, 12], ['Up', 12], ['Right', 20]]), true,
        'no crash on a path away from the walls');
    await page.keyboard.press('p');
    assert.equal((await vk.counters(page)).ticks.Timer2, 0, 'no countdown tick');
    assert.equal(await vk.label(page, 'Label1'), '5');
    assert.equal(vk.cellsOf(await vk.boardCells(page), vk.colour.yellow).length, 0, 'no mine');
    vk.expectClean(faults);
});

// In every engine: each keeps other keys for itself (F7, Space, the arrows).
vk.acrossEngines('the game\'s keys reach the game, not the browser', async (t, engine) => {
    const tab = await site.mainTab(t, engine);
    // A listener on the window after the page's own: it sees whether the page kept the key.
    await tab.evaluate(() => {
        window.__vkKept = {};
        addEventListener('keydown', (e) => { window.__vkKept[e.key] = e.defaultPrevented; });
    });
    for (const key of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'p', 'Control'])
        await tab.keyboard.press(key);
    await tab.keyboard.press('Control');
    await tab.keyboard.press('p');
    const kept = await tab.evaluate(() => window.__vkKept);
    for (const key of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' '])
        assert.equal(kept[key], true, `the page keeps ${JSON.stringify(key)} from the browser`);
    assert.equal(await tab.evaluate(() => scrollY), 0, 'nothing scrolled');
    // F7 is caret browsing to Chromium and Firefox: the page takes it and ends the game.
    await tab.keyboard.press('F7');
    await tab.waitForFunction(() => window.__vkVisible(document.querySelector('#vk-ended')),
        null, vk.long);
    assert.equal(await tab.evaluate(() => window.__vkKept.F7), true, 'the page keeps F7');
    await vk.expectTabClean(tab);
});
