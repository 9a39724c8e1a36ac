// SPDX-License-Identifier: GPL-3.0-or-later
// The page from its first paint: the splash gives way to the main window on the splash's tick
// 106, the title is the main window's, nothing is loaded from another host, and a game plays:
// the keys steer, a food is eaten and the worm grows, and a crash shows the game-over box with
// the desktop's text, its level with the language's decimal separator.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

// In every engine: the start is where an engine's timers, fonts and canvas first show.
vk.acrossEngines('the splash gives way to the main window on its tick 106', async (t, engine) => {
    const tab = await site.tab(t, engine);
    // The splash is there first, the main window not yet (unless the whole show is over already
    // on a very slow start, which the tick count below still tells).
    const early = await tab.evaluate(() => ({
        splash: window.__vkVisible(document.querySelector('#frmSplash')),
        main: window.__vkVisible(document.querySelector('#Form1')),
        ticks: window.vinkerpo.counters().ticks.splash,
    }));
    if (early.ticks < 100) {
        assert.equal(early.splash, true, 'the splash is shown at the start');
        assert.equal(early.main, false, 'the main window waits for the splash');
    }
    await vk.waitForMainWindow(tab);
    const ticks = (await vk.counters(tab)).ticks.splash;
    assert.equal(ticks, 106, 'the main window came on the splash\'s tick 106');
    await tab.waitForTimeout(200);
    assert.equal((await vk.counters(tab)).ticks.splash, 106, 'the splash ticks no more');
    assert.equal(await vk.isVisible(tab, '#frmSplash'), false);
    assert.equal(await vk.pageTitle(tab), vk.designTitle);
    assert.equal(await vk.text(tab, '#Form1 .vk-titlebar .vk-caption'), vk.designTitle,
        'the title stands on the window as in the page\'s title');
    assert.equal(await vk.isVisible(tab, '#Form1 [data-control="Label6"]'), true);
    assert.equal(await vk.label(tab, 'Label2'), '0');
    assert.equal(await vk.label(tab, 'Label8'), '0');
    const cells = await vk.boardCells(tab);
    assert.equal(vk.cellsOf(cells, vk.colour.blue).length, 1, 'one food on a black board');
    assert.equal(vk.cellsOf(cells, vk.colour.black).length, 1359);
    // The icon is the page's, and every file came from the site itself.
    const icon = await tab.evaluate(() => document.querySelector('link[rel~="icon"]')?.href);
    assert.ok(icon, 'the page names its icon');
    assert.equal(await vk.text(tab, '#vk-status'), '', 'no notice on a plain start');
    // The fonts come with the site: every label's first font is one the page loaded itself.
    const fonts = await tab.evaluate(async () => {
        await document.fonts.ready;
        const loaded = [...document.fonts].filter((f) => f.status === 'loaded')
            .map((f) => f.family.replace(/^["']|["']$/g, ''));
        const used = [...document.querySelectorAll('#Form1 [data-control^="Label"]')]
            .map((l) => getComputedStyle(l).fontFamily.split(',')[0].trim().replace(/^["']|["']$/g, ''));
        return { loaded, used: [...new Set(used)] };
    });
    assert.ok(fonts.loaded.length > 0, 'the page loads fonts of its own');
    for (const family of fonts.used)
        assert.ok(fonts.loaded.includes(family), `${family} is one of the site's fonts (${fonts.loaded})`);
    await vk.expectTabClean(tab);
});

test('a game plays: the keys steer, a food is eaten, the worm grows, a crash ends it', async () => {
    const context = await site.context();
    const { page, faults } = await vk.openGame(context, site.base);
    await vk.waitForMainWindow(page);
    await vk.slowest(page);
    const { begun } = await vk.eatFood(page);
    assert.equal(await vk.label(page, 'Label2'), '1', 'a food scores a point');
    assert.equal(await vk.label(page, 'Label8'), '1', 'and raises a record of 0');
    // After tick t the worm has t cells until it reaches 5, and one more for each food from the
    // tick that ate it on (that tick's tail step cuts what the tick before cut); a second food may
    // have lain in its way.
    const red = vk.cellsOf(await vk.boardCells(page), vk.colour.red);
    const score = Number(await vk.label(page, 'Label2'));
    const ran = (await vk.counters(page)).ticks.Timer1 - begun;
    // The trail's first entry, cell 700, is never painted, but its tail step blackens it: a worm
    // that came back through 700 loses that cell from its middle.
    const board = await vk.boardCells(page);
    const gap = board[700] === vk.colour.black
        && [699, 701, 660, 740].filter((n) => board[n] === vk.colour.red).length >= 2 ? 1 : 0;
    assert.equal(red.length, Math.min(ran, 5 + score) - gap,
        `the worm after ${ran} ticks and ${score} foods`);
    assert.ok(red.length + gap >= 6 || ran < 6, 'one food makes the worm of five cells six long');
    assert.equal(vk.cellsOf(await vk.boardCells(page), vk.colour.blue).length, 1,
        'a new food is placed');
    const title = await vk.pageTitle(page);
    // The clock's first tick comes after a second of play, which the paused steering may not
    // have had yet: then the design title stands, ending in eight blanks.
    const clock = vk.clockTitle.exec(title) ?? (title === vk.designTitle ? [title, ' '.repeat(8)] : null);
    assert.ok(clock, `the clock runs in the title: "${title}"`);
    assert.equal(await vk.text(page, '#Form1 .vk-titlebar .vk-caption'), title);
    // Straight on, the worm meets a wall within 40 ticks.
    await page.keyboard.press('p');
    const box = await vk.waitForMessageBox(page, { timeout: 60000 });
    assert.equal(box.title, 'Vinkerpo');
    assert.deepEqual(box.buttons, ['OK']);
    const m = /^Mato törmäsi johonkin !\n\nPisteesi {2}= (\d+)\n\nVaikeustaso = 20\n\n Aikasi = {2}(\d\d:\d\d\.\d\d| {8})$/.exec(box.text);
    assert.ok(m, `the game-over text: ${JSON.stringify(box.text)}`);
    assert.ok(Number(m[1]) >= 1, 'the score of the game');
    assert.ok(m[2] >= clock[1], `the time is the title's clock at the crash (${m[2]})`);
    // While the box is open the timers hold.
    const held = await vk.counters(page);
    await page.waitForTimeout(600);
    assert.deepEqual((await vk.counters(page)).ticks, held.ticks, 'no tick while the box is open');
    await page.keyboard.press('Enter');
    await vk.waitForNoMessageBox(page);
    assert.equal(await vk.pageTitle(page), vk.idleTitle);
    assert.equal(await vk.isVisible(page, '#Form1 [data-control="Label6"]'), true);
    assert.equal(await vk.label(page, 'Label2'), m[1], 'the score stays until the next game');
    const idle = await vk.boardCells(page);
    assert.equal(vk.cellsOf(idle, vk.colour.blue).length, 1, 'one food on the idle board');
    assert.equal(vk.cellsOf(idle, vk.colour.black).length, 1359);
    vk.expectClean(faults);
    await context.close();
});

// The level in the game-over box has the language's decimal separator, or "." where that is no
// ASCII character (Arabic's U+066B), as the desktop writes it.
for (const [locale, own, shown] of [['fi-FI', ',', ','], ['ar-EG', '\u066b', '.']]) {
    test(`a crash in turbo under ${locale} shows the level as 0${shown}1`, async (t) => {
        const { page, faults } = await site.mainWindow(t, { locale });
        assert.equal(await page.evaluate(() => new Intl.NumberFormat(navigator.language)
            .formatToParts(1.5).find((p) => p.type === 'decimal')?.value), own,
        `the browser's own separator under ${locale}`);
        await page.keyboard.press('Control');
        await page.waitForFunction(() => !window.__vkVisible(
            document.querySelector('#Form1 [data-control="Label6"]')), null, vk.long);
        await page.keyboard.press(' ');
        const box = await vk.waitForMessageBox(page, { timeout: 60000 });
        assert.equal(/\n\nVaikeustaso = (.*)\n\n/.exec(box.text)?.[1], `0${shown}1`,
            `the game-over text: ${JSON.stringify(box.text)}`);
        await page.keyboard.press('Enter');
        await vk.waitForNoMessageBox(page);
        vk.expectClean(faults);
    });
}
