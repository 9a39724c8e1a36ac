// SPDX-License-Identifier: GPL-3.0-or-later
// The record across tabs of one browser, which share one storage: eight tabs, each holding its
// own record, ended at once in every way a tab ends, leave the highest of them to the next load,
// shown and stored as the file's text; and one tab's record reset is every tab's, not undone by
// the entry of a tab that ended before it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

const rounds = 30;
const tabsPerRound = 8;

const ended = (page) => page.waitForFunction(
    () => window.__vkVisible(document.querySelector('#vk-ended')), null, vk.long);

// The ways a tab ends, each as a player or the browser does it.
const endings = {
    F7: async (page) => {
        await page.keyboard.press('F7');
        await ended(page);
    },
    Lopetus: async (page) => {
        await vk.menu(page, 'Ase_tukset', 'Lo_petus');
        await ended(page);
    },
    close: (page) => page.close({ runBeforeUnload: true }),
    reload: (page) => page.reload({ waitUntil: 'load' }),
};

function shuffled(list) {
    const out = [...list];
    for (let i = out.length - 1; i > 0; i--) {
        const j = Math.floor(Math.random() * (i + 1));
        [out[i], out[j]] = [out[j], out[i]];
    }
    return out;
}

// Each tab's record comes from the storage at its own first load: the value is put there just
// before its scripts run, once a tab (a reload keeps it), as another tab's write would.
const seedOnce = (value) => {
    if (!sessionStorage.getItem('vk-seeded')) {
        sessionStorage.setItem('vk-seeded', '1');
        localStorage.setItem('vinkerpo.ini', value);
    }
};

// Waits for the page to show and store `record`, and gives what it showed and stored by then.
async function settled(page, record) {
    await page.waitForFunction((r) =>
        document.querySelector('#Form1 [data-control="Label8"]').textContent === String(r)
        && localStorage.getItem('vinkerpo.ini') === `[Vinkerpo]\r\nEnn\u00e4tys=${r}\r\n`,
    record, { timeout: 10000 }).catch(() => {});
    return { shown: await vk.label(page, 'Label8'), stored: await vk.storedRecord(page) };
}

// One round in a context of its own (a storage of its own): the tabs loaded, each holding a
// record, ended together in a shuffled order of shuffled ways, and the next load checked.
async function round(t, number) {
    const started = Date.now();
    const context = await site.context();
    try {
        const records = shuffled([...Array(tabsPerRound).keys()].map((i) => 97 + i));
        const tabs = await Promise.all(records.map((r) =>
            vk.openGame(context, site.base, { setup: seedOnce, setupArg: vk.iniText(r) })));
        await Promise.all(tabs.map((tab) => vk.waitForMainWindow(tab.page)));
        // Tabs loading at once may read another's seed, or hear of a higher one: the record each
        // holds is the one it shows.
        const held = await Promise.all(tabs.map((tab) => vk.label(tab.page, 'Label8')));
        const highest = Math.max(...held.map(Number));
        const ways = Object.keys(endings);
        const plan = shuffled(records.map((_, i) => ways[i % ways.length]));
        await Promise.all(shuffled(tabs.map((tab, i) => endings[plan[i]](tab.page))));
        const next = await vk.openGame(context, site.base);
        const got = await settled(next.page, highest);
        const what = `round ${number}: records ${held.join(' ')} ended by ${plan.join(' ')}`;
        assert.equal(got.shown, String(highest), `${what}: the next load shows the highest`);
        assert.equal(got.stored, vk.iniText(highest), `${what}: vinkerpo.ini holds it`);
        for (const tab of [...tabs, next])
            vk.expectClean(tab.faults);
        t.diagnostic(`round ${number}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    } finally {
        await context.close();
    }
}

// The rounds run in a few lanes at once, each round in its own context, to keep the time down:
// most of a round is the tabs' splash screens.
const lanes = 5;

test(`${rounds} rounds of ${tabsPerRound} tabs ending together keep the highest record`, async (t) => {
    const started = Date.now();
    await Promise.all([...Array(lanes).keys()].map(async (lane) => {
        for (let n = lane + 1; n <= rounds; n += lanes)
            await round(t, n);
    }));
    t.diagnostic(`${rounds} rounds in ${((Date.now() - started) / 1000).toFixed(1)} s`);
});

test('a reset in one tab is every tab\'s, and an ended tab\'s record does not bring it back', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const a = await vk.openGame(context, site.base, { setup: seedOnce, setupArg: vk.iniText(12) });
    const b = await vk.openGame(context, site.base);
    await vk.waitForMainWindow(a.page);
    await vk.waitForMainWindow(b.page);
    // A third tab holds 50 (from a file) and ends: the others take its record over.
    const c = await vk.openGame(context, site.base);
    await vk.waitForMainWindow(c.page);
    await c.page.setInputFiles('#vk-record-load',
        { name: 'vinkerpo.ini', mimeType: 'application/octet-stream', buffer: Buffer.from(vk.iniText(50), 'latin1') });
    await c.page.waitForFunction(() => document.querySelector('#Form1 [data-control="Label8"]')
        .textContent === '50', null, vk.long);
    await endings.F7(c.page);
    for (const tab of [a, b])
        assert.equal((await settled(tab.page, 50)).shown, '50');

    await vk.menu(a.page, 'Ase_tukset', 'Ennätyksen_nollaus');
    await vk.waitForMessageBox(a.page);
    await a.page.click('.vk-msgbox button:has-text("Kyllä")');
    await vk.waitForNoMessageBox(a.page);
    assert.equal(await vk.label(a.page, 'Label8'), '0');
    await b.page.waitForFunction(() => document.querySelector('#Form1 [data-control="Label8"]')
        .textContent === '0', null, { timeout: 10000 }).catch(() => {});
    assert.equal(await vk.label(b.page, 'Label8'), '0', 'the other tab follows the reset');
    // The ended tab's entry is gone, and what is left of the others holds the reset's 0.
    const entries = await a.page.evaluate(() => Object.entries(localStorage)
        .filter(([k]) => k.startsWith('vinkerpo.ini#')).map(([, v]) => v));
    assert.ok(entries.every((v) => v === '0'), `every tab's entry holds 0: ${entries.join(', ')}`);

    await Promise.all([endings.F7(b.page), endings.close(a.page)]);
    const next = await vk.openGame(context, site.base);
    await vk.waitForMainWindow(next.page);
    const got = await settled(next.page, 0);
    assert.equal(got.shown, '0');
    assert.equal(got.stored, vk.iniText(0));
    for (const tab of [a, b, c, next])
        vk.expectClean(tab.faults);
});
