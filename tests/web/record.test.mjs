// SPDX-License-Identifier: GPL-3.0-or-later
// The record in the browser: localStorage "vinkerpo.ini" holds the desktop file's bytes, one
// character a byte. A seeded record is shown and kept, a game raises it, F7, "Lopetus" and
// leaving the page write it, a write never lowers what another tab stored, the record goes to a
// file and comes back from one, and refused storage costs one notice and nothing else.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

const seed = (value) => localStorage.setItem('vinkerpo.ini', value);

async function game(context, stored) {
    const opened = await vk.openGame(context, site.base,
        stored === undefined ? {} : { setup: seed, setupArg: stored });
    await vk.waitForMainWindow(opened.page);
    return opened;
}

const ended = (page) => page.waitForFunction(
    () => window.__vkVisible(document.querySelector('#vk-ended')), null, vk.long);

// The desktop file's bytes: Latin-1, "ä" the one byte 0xE4.
const fileBytes = (n) => Buffer.from(vk.iniText(n), 'latin1');

test('a seeded record is shown and F7 keeps it, byte for byte', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await game(context, vk.iniText(12));
    assert.equal(await vk.label(page, 'Label8'), '12');
    await page.keyboard.press('F7');
    await ended(page);
    assert.equal(await vk.storedRecord(page), vk.iniText(12));
    assert.notEqual((await vk.text(page, '#vk-ended')).trim(), '', 'the page says the game ended');
    assert.equal(await vk.isVisible(page, '#Form1'), false, 'the game\'s window is gone');
    vk.expectClean(faults);
});

test('a game raises the record, and "Lopetus" writes it', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await game(context, vk.iniText(0));
    await vk.slowest(page);
    await vk.eatFood(page);
    assert.equal(await vk.label(page, 'Label8'), '1');
    await vk.menu(page, 'Ase_tukset', 'Lo_petus');
    await ended(page);
    assert.equal(await vk.storedRecord(page), vk.iniText(1));
    vk.expectClean(faults);
});

for (const [how, leave] of [
    ['going to another page', (page) => page.goto('about:blank')],
    ['closing the tab', (page) => page.close({ runBeforeUnload: true })],
]) {
    test(`leaving the page writes the record: ${how}`, async (t) => {
        const context = await site.context();
        t.after(() => context.close());
        const { page, faults } = await game(context);
        await vk.slowest(page);
        await vk.eatFood(page);
        assert.equal(await vk.storedRecord(page) ?? vk.iniText(0), vk.iniText(0),
            'nothing higher written before the end');
        await leave(page);
        const other = await context.newPage();
        await other.goto(`${site.base}no-such-page-${Date.now()}`).catch(() => {});
        assert.equal(await vk.storedRecord(other), vk.iniText(1), 'pagehide wrote the record');
        vk.expectClean(faults);
    });
}

test('a second tab never lowers the record, and hears of a higher one', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const a = await game(context);
    const b = await game(context);
    await vk.slowest(b.page);
    await vk.eatFood(b.page);
    await b.page.keyboard.press('F7');
    await ended(b.page);
    assert.equal(await vk.storedRecord(a.page), vk.iniText(1));
    // The storage event tells the other tab.
    await a.page.waitForFunction(() => document.querySelector('#Form1 [data-control="Label8"]')
        .textContent === '1', null, vk.long);
    await a.page.keyboard.press('F7');
    await ended(a.page);
    assert.equal(await vk.storedRecord(a.page), vk.iniText(1));
    vk.expectClean(a.faults);
    vk.expectClean(b.faults);
});

test('every write reads the stored record first and keeps the higher', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await game(context, vk.iniText(3));
    // Written from this document, the value sends it no storage event: only the read before the
    // write can find it.
    await page.evaluate((v) => localStorage.setItem('vinkerpo.ini', v), vk.iniText(9));
    assert.equal(await vk.label(page, 'Label8'), '3');
    await page.keyboard.press('F7');
    await ended(page);
    assert.equal(await vk.storedRecord(page), vk.iniText(9));
    vk.expectClean(faults);
});

test('the record goes to a vinkerpo.ini file and comes back from one', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await game(context, vk.iniText(12));
    const [download] = await Promise.all([
        page.waitForEvent('download', vk.long),
        page.click('#vk-record-save'),
    ]);
    assert.equal(download.suggestedFilename(), 'vinkerpo.ini');
    const saved = fs.readFileSync(await download.path());
    assert.deepEqual(saved, fileBytes(12), `the desktop's bytes: ${JSON.stringify(saved.toString('latin1'))}`);

    // Loaded into a browser that has no record.
    const fresh = await site.context();
    t.after(() => fresh.close());
    const other = await game(fresh);
    assert.equal(await vk.label(other.page, 'Label8'), '0');
    await other.page.setInputFiles('#vk-record-load',
        { name: 'vinkerpo.ini', mimeType: 'application/octet-stream', buffer: saved });
    await other.page.waitForFunction(() => document.querySelector('#Form1 [data-control="Label8"]')
        .textContent === '12', null, vk.long);
    // A lower one does not lower it; "Ennätys" in UTF-8 is another key, as on the desktop.
    await other.page.setInputFiles('#vk-record-load',
        { name: 'vinkerpo.ini', mimeType: 'application/octet-stream', buffer: fileBytes(4) });
    await other.page.setInputFiles('#vk-record-load', {
        name: 'vinkerpo.ini', mimeType: 'text/plain',
        buffer: Buffer.from('[Vinkerpo]\r\nEnnätys=50\r\n', 'utf8'),
    });
    await other.page.waitForTimeout(500);
    assert.equal(await vk.label(other.page, 'Label8'), '12');
    await other.page.keyboard.press('F7');
    await ended(other.page);
    assert.equal(await vk.storedRecord(other.page), vk.iniText(12));
    vk.expectClean(faults);
    vk.expectClean(other.faults);
});

for (const [what, refuse] of [
    ['a full storage (every write refused)', () => {
        Storage.prototype.setItem = () => {
            throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
    }],
    ['blocked site data (no storage at all)', () => {
        Object.defineProperty(window, 'localStorage', {
            get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
        });
    }],
]) {
    test(`${what}: one line on the page, and the game goes on`, async (t) => {
        const context = await site.context();
        t.after(() => context.close());
        const { page, faults } = await vk.openGame(context, site.base, { setup: refuse });
        await vk.waitForMainWindow(page);
        assert.equal(await vk.label(page, 'Label8'), '0');
        await page.keyboard.press('Control');
        const from = (await vk.counters(page)).ticks.Timer1;
        await vk.waitForTicks(page, from, 3);
        await page.keyboard.press('p');
        await page.keyboard.press('F7');
        await ended(page);
        const status = (await vk.text(page, '#vk-status')).trim();
        assert.notEqual(status, '', 'a notice');
        assert.ok(!status.includes('\n'), `one line: ${JSON.stringify(status)}`);
        assert.equal(await vk.isVisible(page, '#vk-status'), true);
        vk.expectClean(faults);
    });
}

test('"Ennätyksen nollaus" asks first; Yes lowers the record to 0 and removes it from storage', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await game(context, vk.iniText(12));
    await vk.menu(page, 'Ase_tukset', 'Ennätyksen_nollaus');
    const box = await vk.waitForMessageBox(page);
    assert.deepEqual(box, {
        title: 'Enätyksen nollaus',
        text: 'Oletko varma että haluat nollata ennätyksen ?',
        buttons: ['Kyllä', 'Ei'],
    });
    // No is the default button.
    await page.keyboard.press('Enter');
    await vk.waitForNoMessageBox(page);
    assert.equal(await vk.label(page, 'Label8'), '12');
    assert.equal(await vk.storedRecord(page), vk.iniText(12));
    await vk.menu(page, 'Ase_tukset', 'Ennätyksen_nollaus');
    assert.deepEqual(await vk.waitForMessageBox(page), box, 'the same question the second time');
    await page.click('.vk-msgbox button:has-text("Kyllä")');
    await vk.waitForNoMessageBox(page);
    assert.equal(await vk.label(page, 'Label8'), '0');
    const stored = await vk.storedRecord(page);
    assert.equal(vk.recordIn(stored), null, `the entry is gone: ${JSON.stringify(stored)}`);
    await page.keyboard.press('F7');
    await ended(page);
    assert.equal(await vk.storedRecord(page), vk.iniText(0));
    vk.expectClean(faults);
});
