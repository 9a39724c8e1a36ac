// SPDX-License-Identifier: GPL-3.0-or-later
// The page's main window beside the desktop's, pixel by pixel, in the same states: right after
// the splash with a record of 12, and paused in a game of "Velmo Mato" whose worm has run ten
// ticks from the start, to cell 710. The desktop's picture comes from form1_grab (tests/ui) under
// Qt's offscreen platform; the page's is the engine's screenshot of #Form1 .vk-client. Outside the
// labels every pixel is the same colour exactly (the board, its food cell left out since it is
// drawn at random, Line1, the legend); a label has the same background, and its text lies in
// the same place within a few pixels, with about as much ink.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';
import { readPng } from './png.mjs';

const site = vk.useSite(before, after);

// The labels of Form1 in pixels (twips / 15): left, top, width, height.
const labels = {
    Label6: [80, 112, 153, 73], Label9: [168, 280, 41, 17], Label8: [168, 296, 41, 17],
    Label3: [216, 280, 41, 17], Label2: [216, 296, 41, 17], Label10: [272, 280, 41, 17],
    Label1: [264, 296, 41, 17], Label5: [24, 288, 33, 17], Label4: [24, 312, 33, 17],
    Label11: [112, 296, 57, 17],
};
const inside = ([l, t, w, h], x, y) => x >= l && x < l + w && y >= t && y < t + h;
const hex = (c) => `#${c.toString(16).padStart(6, '0').toUpperCase()}`;
const distance = (a, b) => Math.abs((a >> 16) - (b >> 16)) + Math.abs(((a >> 8) & 255) - ((b >> 8) & 255))
    + Math.abs((a & 255) - (b & 255));

function desktopGrab(out, args) {
    const tool = process.env.VINKERPO_FORM1_GRAB
        || path.join(vk.repoRoot, 'build', 'tests', 'ui', 'form1_grab');
    assert.ok(fs.existsSync(tool), `no ${tool}: build the plain build (it makes form1_grab)`);
    execFileSync(tool, [...args.slice(0, -1), out, ...args.slice(-1)], {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
        stdio: ['ignore', 'ignore', 'pipe'],
        timeout: 60000,
    });
    return readPng(fs.readFileSync(out));
}

// The board cells whose centre is food blue and that the instructions, when shown, do not cover.
function foods(image, shown) {
    const found = [];
    for (let n = 41; n <= 1400; n++) {
        const x = vk.colOf(n) * 8 + 4;
        const y = vk.rowOf(n) * 8 + 4;
        if (image.rgb(x, y) === 0x0000ff && !(shown.includes('Label6') && inside(labels.Label6, x, y)))
            found.push(n);
    }
    return found;
}

function ink(image, rect, background) {
    const [l, t, w, h] = rect;
    let count = 0, x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
    for (let y = t; y < t + h; y++)
        for (let x = l; x < l + w; x++)
            if (distance(image.rgb(x, y), background) > 150) {
                count++;
                [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x), Math.max(y1, y)];
            }
    return { count, box: count ? [x0, y0, x1, y1] : null };
}

// The colour most pixels of the rectangle have, inside its one-pixel edge (a border).
function background(image, [l, t, w, h]) {
    const tally = new Map();
    for (let y = t + 1; y < t + h - 1; y++)
        for (let x = l + 1; x < l + w - 1; x++)
            tally.set(image.rgb(x, y), (tally.get(image.rgb(x, y)) || 0) + 1);
    return [...tally].sort((a, b) => b[1] - a[1])[0][0];
}

// The labels the page shows; a hidden one's place is compared as the board is, exactly.
const shownLabels = (page) => page.evaluate((names) => names.filter((n) => window.__vkVisible(
    document.querySelector(`#Form1 [data-control="${n}"]`))), Object.keys(labels));

function compare(desktop, web, shown) {
    const rects = Object.entries(labels).filter(([name]) => shown.includes(name));
    assert.deepEqual([web.width, web.height], [desktop.width, desktop.height],
        'the client area is the desktop\'s size');
    assert.deepEqual([web.width, web.height], [321, 336]);
    const food = [...new Set([...foods(desktop, shown), ...foods(web, shown)])];
    assert.ok(food.length <= 2, `one food on each board: ${food}`);
    const masked = (x, y) => food.some((n) => {
        const [cx, cy] = [vk.colOf(n) * 8, vk.rowOf(n) * 8];
        return x >= cx && x < cx + 9 && y >= cy && y < cy + 9;
    });
    // Outside the labels shown: the same colour at every pixel.
    const wrong = [];
    for (let y = 0; y < web.height; y++)
        for (let x = 0; x < web.width; x++) {
            if (masked(x, y) || rects.some(([, r]) => inside(r, x, y)))
                continue;
            if (web.rgb(x, y) !== desktop.rgb(x, y))
                wrong.push(`(${x},${y}) ${hex(web.rgb(x, y))} not ${hex(desktop.rgb(x, y))}`);
        }
    assert.equal(wrong.length, 0, `${wrong.length} pixels differ outside the labels: ${wrong.slice(0, 12).join(', ')}`);

    // The labels: background exactly, text in place within 3 pixels, ink within half and double.
    for (const [name, rect] of rects) {
        const back = background(desktop, rect);
        assert.equal(hex(background(web, rect)), hex(back), `${name}'s background`);
        const [a, b] = [ink(desktop, rect, back), ink(web, rect, back)];
        if (!a.box) {
            assert.equal(b.count, 0, `${name} shows nothing on the desktop; on the page ${b.count} pixels`);
            continue;
        }
        assert.ok(b.box, `${name} shows its text`);
        const off = a.box.map((v, i) => Math.abs(v - b.box[i]));
        assert.ok(Math.max(...off) <= 3,
            `${name}'s text lies at ${b.box} on the page, ${a.box} on the desktop`);
        assert.ok(b.count >= a.count / 2 && b.count <= a.count * 2,
            `${name}'s ink: ${b.count} pixels on the page, ${a.count} on the desktop`);
    }
}

const shoot = async (tab, file) => {
    const png = await tab.screenshot('#Form1 .vk-client');
    fs.writeFileSync(path.join(vk.resultsDir(), file), png);
    return readPng(png);
};

// In every engine: each draws the canvas and lays out the labels' text itself. The desktop's
// picture is taken once.
let afterSplash;
vk.acrossEngines('the main window after the splash looks as on the desktop', async (t, engine) => {
    afterSplash ??= desktopGrab(path.join(vk.resultsDir(), 'form1-desktop.png'), ['12']);
    const tab = await site.mainTab(t, engine,
        { setup: (v) => localStorage.setItem('vinkerpo.ini', v), setupArg: vk.iniText(12) });
    await tab.waitForTimeout(300);
    compare(afterSplash, await shoot(tab, `form1-web-${engine}.png`), await shownLabels(tab));
    await vk.expectTabClean(tab);
});

// The worm of a fresh game after ten ticks left from cell 700: cells 706 to 710, the cells on
// either side black. A food in its way makes it longer: that game is played again.
const tenTicks = (image) => [705, 706, 707, 708, 709, 710, 711].map(
    (n) => image.rgb(vk.colOf(n) * 8 + 4, vk.rowOf(n) * 8 + 4) === 0xff0000).join()
    === 'false,true,true,true,true,true,false';

test('a paused game looks as on the desktop: the worm, the board under the instructions', async () => {
    let desktop;
    for (let i = 0; i < 3 && !(desktop && tenTicks(desktop)); i++)
        desktop = desktopGrab(path.join(vk.resultsDir(), 'form1-game-desktop.png'), ['--game', '0']);
    assert.ok(tenTicks(desktop), 'the desktop\'s worm on cells 706 to 710');
    let web;
    let shown;
    for (let i = 0; i < 3 && !(web && tenTicks(web)); i++) {
        const context = await site.context();
        const { page, faults } = await vk.openGame(context, site.base);
        await vk.waitForMainWindow(page);
        await vk.menu(page, 'Ase_tukset', 'peli_tyyli', 'Velmon_malli');
        await vk.slowest(page);
        await page.keyboard.press('Control');
        await page.waitForFunction(() => {
            const p = document.querySelector('#Form1 canvas#Shape1').getContext('2d')
                .getImageData(10 * 8 + 4, 16 * 8 + 4, 1, 1).data;
            return p[0] === 255 && p[1] === 0 && p[2] === 0;
        }, null, { ...vk.long, polling: 'raf' });
        await page.keyboard.press('p');
        await page.waitForTimeout(300);
        web = await shoot(vk.chromiumTab(page, faults), 'form1-game-web.png');
        shown = await shownLabels(page);
        vk.expectClean(faults);
        await context.close();
    }
    assert.ok(tenTicks(web), 'the page\'s worm on cells 706 to 710');
    assert.ok(!shown.includes('Label6'), 'the instructions are hidden during a game');
    compare(desktop, web, shown);
});
