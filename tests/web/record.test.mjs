// SPDX-License-Identifier: GPL-3.0-or-later
// The record in the browser: localStorage "vinkerpo.ini" holds the desktop file's bytes, one
// character a byte. A seeded record is shown and kept, a game raises it, F7, "Lopetus",
// leaving the page and hiding the tab write it, a write never lowers what another tab stored,
// the record goes to a file and comes back from one, and refused storage or a value that is no
// file's costs one notice naming the browser's storage and the reason, and nothing else; the
// record reset replaces a value that is no file's.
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

// In every engine: the storage each keeps, seeded, read and written.
vk.acrossEngines('a seeded record is shown and F7 keeps it, byte for byte', async (t, engine) => {
    const tab = await site.mainTab(t, engine, { setup: seed, setupArg: vk.iniText(12) });
    assert.equal(await vk.label(tab, 'Label8'), '12');
    await tab.keyboard.press('F7');
    await ended(tab);
    assert.equal(await vk.storedRecord(tab), vk.iniText(12));
    assert.notEqual((await vk.text(tab, '#vk-ended')).trim(), '', 'the page says the game ended');
    assert.equal(await vk.isVisible(tab, '#Form1'), false, 'the game\'s window is gone');
    await vk.expectTabClean(tab);
});

vk.acrossEngines('every write reads the stored record first and keeps the higher', async (t, engine) => {
    const tab = await site.mainTab(t, engine, { setup: seed, setupArg: vk.iniText(3) });
    // Written from this document, the value sends it no storage event: only the read before
    // the write can find it.
    await tab.evaluate((v) => localStorage.setItem('vinkerpo.ini', v), vk.iniText(9));
    assert.equal(await vk.label(tab, 'Label8'), '3');
    await tab.keyboard.press('F7');
    await ended(tab);
    assert.equal(await vk.storedRecord(tab), vk.iniText(9));
    await vk.expectTabClean(tab);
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

test('hiding the tab writes the record, and the game goes on', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    // The record shown above the stored one, as after a game that beat it: the entry lowered
    // from this document, which sends it no storage event.
    const { page, faults } = await game(context, vk.iniText(12));
    await page.evaluate((v) => localStorage.setItem('vinkerpo.ini', v), vk.iniText(3));
    await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((v) => localStorage.getItem('vinkerpo.ini') === v,
        vk.iniText(12), { timeout: 5000 }).catch(() => {});
    assert.equal(await vk.storedRecord(page), vk.iniText(12), 'the hidden tab wrote the record');
    assert.equal(await vk.isVisible(page, '#vk-ended'), false, 'the game goes on');
    assert.equal(await vk.isVisible(page, '#Form1'), true);
    vk.expectClean(faults);
});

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

// The file the save button hands the browser, as { name, bytes }: Chromium's download, or in
// another engine, whose download a test cannot take, the link's name and blob as the page made
// them for the browser.
async function savedFile(tab) {
    if (tab.engine === 'chromium') {
        const [download] = await Promise.all([
            tab.page.waitForEvent('download', vk.long),
            tab.click('#vk-record-save'),
        ]);
        return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
    }
    await tab.evaluate(() => {
        window.__vkSaved = null;
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
            HTMLAnchorElement.prototype.click = click;
            const name = this.download;
            fetch(this.href).then((r) => r.arrayBuffer()).then((data) => {
                window.__vkSaved = { name, bytes: [...new Uint8Array(data)] };
            });
        };
    });
    await tab.click('#vk-record-save');
    await tab.waitForFunction(() => !!window.__vkSaved, null, vk.long);
    const saved = await tab.evaluate(() => window.__vkSaved);
    return { name: saved.name, bytes: Buffer.from(saved.bytes) };
}

// In every engine: the file as each makes a blob's bytes and reads a chosen file's.
vk.acrossEngines('the record goes to a vinkerpo.ini file and comes back from one', async (t, engine) => {
    const tab = await site.mainTab(t, engine, { setup: seed, setupArg: vk.iniText(12) });
    const saved = await savedFile(tab);
    assert.equal(saved.name, 'vinkerpo.ini');
    assert.deepEqual(saved.bytes, fileBytes(12),
        `the desktop's bytes: ${JSON.stringify(saved.bytes.toString('latin1'))}`);
    await vk.expectTabClean(tab);

    // Loaded into a browser that has no record.
    const other = await site.mainTab(t, engine);
    assert.equal(await vk.label(other, 'Label8'), '0');
    // Each load says on the page what it took from the file, by the file's name.
    const says = async (line) => {
        await other.waitForFunction((l) => document.querySelector('#vk-status').textContent === l,
            line, { timeout: 10000 }).catch(() => {});
        assert.equal(await vk.text(other, '#vk-status'), line);
    };
    await other.setInputFile('#vk-record-load', { name: 'vinkerpo.ini', buffer: saved.bytes });
    await other.waitForFunction(() => document.querySelector('#Form1 [data-control="Label8"]')
        .textContent === '12', null, vk.long);
    await says('Ennätys luettu tiedostosta vinkerpo.ini.');
    // A lower one does not lower it; "Ennätys" in UTF-8 is another key, as on the desktop.
    await other.setInputFile('#vk-record-load', { name: 'alempi.ini', buffer: fileBytes(4) });
    await says('Ennätys luettu tiedostosta alempi.ini.');
    await other.setInputFile('#vk-record-load',
        { name: 'utf8.ini', buffer: Buffer.from('[Vinkerpo]\r\nEnnätys=50\r\n', 'utf8') });
    await says('Tiedostossa utf8.ini ei ole ennätystä.');
    assert.equal(await vk.label(other, 'Label8'), '12');
    await other.keyboard.press('F7');
    await ended(other);
    assert.equal(await vk.storedRecord(other), vk.iniText(12));
    await vk.expectTabClean(other);
});

// The line the page shows for a write that failed, after the reason the storage gave.
const notSaved = (reason) => `Ennätystä ei voitu tallentaa selaimen tallennustilaan (vinkerpo.ini): ${reason}`;
// What another script of the site might keep under the record's name: not a file's bytes.
const foreignValue = '{"ennätys": "\u2605"}';

// In every engine: each refuses storage in its own way.
for (const [what, refuse, reason, kept] of [
    ['a full storage (every write refused)', () => {
        Storage.prototype.setItem = () => {
            throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
    }, 'selaimen tallennustila on täynnä', null],
    ['blocked site data (no storage at all)', () => {
        Object.defineProperty(window, 'localStorage', {
            get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
        });
    }, 'selain ei anna sivun tallentaa tietoja', undefined],
    ['another script\'s value under the record\'s name (kept as it is)', seed,
        'tallennettu arvo ei ole tiedoston tavuja', foreignValue],
]) {
    vk.acrossEngines(`${what}: one line on the page, and the game goes on`, async (t, engine) => {
        const tab = await site.mainTab(t, engine, { setup: refuse, setupArg: foreignValue });
        assert.equal(await vk.label(tab, 'Label8'), '0');
        await tab.keyboard.press('Control');
        const from = (await vk.counters(tab)).ticks.Timer1;
        await vk.waitForTicks(tab, from, 3);
        await tab.keyboard.press('p');
        await tab.keyboard.press('F7');
        await ended(tab);
        const status = (await vk.text(tab, '#vk-status')).trim();
        assert.equal(status, notSaved(reason));
        assert.equal(await vk.isVisible(tab, '#vk-status'), true);
        if (kept !== undefined)
            assert.equal(await vk.storedRecord(tab), kept, 'the stored value is as it was');
        await vk.expectTabClean(tab);
    });
}

// In every engine: a question box, answered by keys and by a click.
vk.acrossEngines('"Ennätyksen nollaus" asks first; Yes lowers the record to 0 and removes it from storage', async (t, engine) => {
    const tab = await site.mainTab(t, engine, { setup: seed, setupArg: vk.iniText(12) });
    await vk.menu(tab, 'Ase_tukset', 'Ennätyksen_nollaus');
    const box = await vk.waitForMessageBox(tab);
    assert.deepEqual(box, {
        title: 'Enätyksen nollaus',
        text: 'Oletko varma että haluat nollata ennätyksen ?',
        buttons: ['Kyllä', 'Ei'],
    });
    // No is the default button, and Escape's answer.
    for (const key of ['Enter', 'Escape']) {
        await tab.keyboard.press(key);
        await vk.waitForNoMessageBox(tab);
        assert.equal(await vk.label(tab, 'Label8'), '12', `${key} keeps the record`);
        assert.equal(await vk.storedRecord(tab), vk.iniText(12));
        await vk.menu(tab, 'Ase_tukset', 'Ennätyksen_nollaus');
        assert.deepEqual(await vk.waitForMessageBox(tab), box, 'the same question each time');
    }
    await tab.click('.vk-msgbox .vk-msgbox-buttons button:first-child');
    await vk.waitForNoMessageBox(tab);
    assert.equal(await vk.label(tab, 'Label8'), '0');
    const stored = await vk.storedRecord(tab);
    assert.equal(vk.recordIn(stored), null, `the entry is gone: ${JSON.stringify(stored)}`);
    await tab.keyboard.press('F7');
    await ended(tab);
    assert.equal(await vk.storedRecord(tab), vk.iniText(0));
    await vk.expectTabClean(tab);
});

test('a value that is no file\'s is told at load, kept by every write, and replaced by the reset', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await game(context, foreignValue);
    const atLoad = 'Selaimen tallennustilassa oleva vinkerpo.ini ei ole tämän pelin tiedosto: '
        + 'ennätystä ei tallenneta ennen ennätyksen nollausta (Asetukset, Ennätyksen nollaus)';
    assert.equal(await vk.text(page, '#vk-status'), atLoad, 'said once, at load');
    assert.equal(await vk.label(page, 'Label8'), '0');
    // An ordinary write (the tab hidden) is refused and says so.
    await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((l) => document.querySelector('#vk-status').textContent === l,
        notSaved('tallennettu arvo ei ole tiedoston tavuja'), { timeout: 5000 }).catch(() => {});
    assert.equal(await vk.text(page, '#vk-status'), notSaved('tallennettu arvo ei ole tiedoston tavuja'));
    assert.equal(await vk.storedRecord(page), foreignValue, 'the value is as it was');
    // The reset, once answered Yes, takes it away; from then on the record is stored.
    await page.evaluate(() => { document.querySelector('#vk-status').textContent = ''; });
    await vk.menu(page, 'Ase_tukset', 'Ennätyksen_nollaus');
    await vk.waitForMessageBox(page);
    await page.click('.vk-msgbox button:has-text("Kyllä")');
    await vk.waitForNoMessageBox(page);
    assert.equal(await vk.storedRecord(page), null, 'the value is gone');
    assert.equal(await vk.text(page, '#vk-status'), '', 'the reset told nothing');
    await page.keyboard.press('F7');
    await ended(page);
    assert.equal(await vk.storedRecord(page), vk.iniText(0));
    assert.equal(await vk.text(page, '#vk-status'), '');
    vk.expectClean(faults);
});
