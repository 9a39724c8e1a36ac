// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: the "Pelityyli" submenu readable and opened as the desktop opens it,
// one Finnish line for each way the game's files can fail to load, the keys staying with the
// active window after a click outside the windows, and the close box a button to assistive
// technology.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

// The contrast of every menu item shown (WCAG's ratio of its text colour to the colour behind
// it, the first ancestor's background that is not transparent), by control name.
const shownItemContrasts = (page) => page.evaluate(() => {
    const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
    const luminance = (c) => {
        const [r, g, b] = rgb(c).slice(0, 3).map((v) => {
            const s = v / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const behind = (e) => {
        for (let x = e; x; x = x.parentElement) {
            const c = getComputedStyle(x).backgroundColor;
            const a = rgb(c)[3];
            if (a === undefined || a > 0)
                return c;
        }
        return 'rgb(255, 255, 255)';
    };
    const out = {};
    for (const item of document.querySelectorAll('#Form1 .vk-item')) {
        if (!window.__vkVisible(item))
            continue;
        const text = item.querySelector('.vk-text');
        const [a, b] = [luminance(getComputedStyle(text).color), luminance(behind(item))];
        out[item.dataset.control] = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    }
    return out;
});

const menuState = (page) => page.evaluate(() => ({
    lit: [...document.querySelectorAll('#Form1 .vk-lit')].map((e) => e.dataset.control),
    open: document.querySelector('#Form1 [data-control="peli_tyyli"]').getAttribute('aria-expanded'),
}));

test('the "Pelityyli" submenu: lit by the keyboard it stays shut, Right, Enter or the pointer opens it, every item readable', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    const pointTo = async (name) => {
        const box = await page.locator(`#Form1 [data-control="${name}"]`).boundingBox();
        await page.mouse.move(box.x + 30, box.y + box.height / 2, { steps: 4 });
    };
    const steps = [
        ['Alt+A', () => page.keyboard.press('Alt+a'), ['peli_tyyli'], 'false'],
        ['Down', () => page.keyboard.press('ArrowDown'), ['Vai_keustaso'], 'false'],
        ['Up', () => page.keyboard.press('ArrowUp'), ['peli_tyyli'], 'false'],
        ['Right', () => page.keyboard.press('ArrowRight'), ['peli_tyyli', 'Mii_na'], 'true'],
        ['Down in the submenu', () => page.keyboard.press('ArrowDown'), ['peli_tyyli', 'Velmon_malli'], 'true'],
        ['Left', () => page.keyboard.press('ArrowLeft'), ['peli_tyyli'], 'false'],
        ['Enter', () => page.keyboard.press('Enter'), ['peli_tyyli', 'Mii_na'], 'true'],
        ['Escape', () => page.keyboard.press('Escape'), ['peli_tyyli'], 'false'],
        ['a click on the menu, the pointer on "Lopetus"', async () => {
            await page.keyboard.press('Escape');
            await page.click('#Form1 [data-control="Ase_tukset"]');
            await pointTo('Lo_petus');
        }, ['Lo_petus'], 'false'],
        ['the pointer on "Pelityyli"', () => pointTo('peli_tyyli'), ['peli_tyyli'], 'true'],
        ['the pointer across to "Miina Mato"', () => pointTo('Mii_na'), ['peli_tyyli', 'Mii_na'], 'true'],
        ['the pointer down to "Velmo Mato"', () => pointTo('Velmon_malli'), ['peli_tyyli', 'Velmon_malli'], 'true'],
    ];
    for (const [what, act, lit, open] of steps) {
        await act();
        await vk.painted(page);
        const state = await menuState(page);
        assert.deepEqual(state.lit.sort(), [...lit].sort(), `${what}: the lit items`);
        assert.equal(state.open, open, `${what}: the submenu ${open === 'true' ? 'open' : 'shut'}`);
        const contrasts = await shownItemContrasts(page);
        if (open === 'true')
            assert.ok('Mii_na' in contrasts && 'Velmon_malli' in contrasts, `${what}: the submenu's items shown`);
        for (const [item, ratio] of Object.entries(contrasts))
            assert.ok(ratio >= 4.5, `${what}: ${item} readable, contrast ${ratio.toFixed(2)}`);
    }
    vk.expectClean(faults);
});

// The page's line for a failed fetch: the browser says no more than "Failed to fetch".
const unreachable = 'Pelin tiedostoja ei saatu ladattua: yhteys katkesi tai selain esti pyynnön.';

// Each way: what is done to the page before it loads, the line it shows, and the address loaded
// (the site's own page, or a page of the test's that holds it).
for (const [what, prepare, line, path = ''] of [
    ['the connection drops', (page) => page.route('**/*.wasm', (r) => r.abort('internetdisconnected')),
        unreachable],
    ['a blocker refuses the request', (page) => page.route('**/*.wasm', (r) => r.abort('blockedbyclient')),
        unreachable],
    ['the server has no such file', (page) => page.route('**/*.wasm', (r) => r.fulfill({ status: 404 })),
        'Pelin tiedostoja ei saatu ladattua: palvelimella ei ole tiedostoa vinkerpo.wasm.'],
    ['the file is damaged', (page) => page.route('**/*.wasm', (r) => r.fulfill({
        status: 200, contentType: 'application/wasm', body: Buffer.from('\0asm but not a module'),
    })), 'Peli ei käynnistynyt: selain ei hyväksynyt pelin tiedostoa vinkerpo.wasm.'],
    ['the browser has no WebAssembly', (page) => page.addInitScript(() => {
        delete window.WebAssembly;
    }), 'Peli ei käynnistynyt: tämä selain ei salli WebAssemblyä, jota peli tarvitsee.'],
    ['the page\'s own script does not come', (page) => page.route('**/vinkerpo.js', (r) =>
        r.abort('internetdisconnected')), unreachable],
    ['the page is in a sandboxed frame', (page) => page.route('**/framed.html', (r) => r.fulfill({
        contentType: 'text/html',
        body: '<!DOCTYPE html><iframe sandbox="allow-scripts" src="/" width="800" height="600"></iframe>',
    })), 'Pelin tiedostoja ei saatu ladattua: sivu on kehyksessä, joka ei anna sen hakea omia tiedostojaan.',
    'framed.html'],
]) {
    test(`the game's files do not load, ${what}: one Finnish line, no script error`, async (t) => {
        const context = await site.context();
        t.after(() => context.close());
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.addInitScript(`window.__vkVisible = ${vk.visibleSource};`);
        await prepare(page);
        await page.goto(site.base + path, { waitUntil: 'load' });
        const frame = path ? page.frames().find((f) => f !== page.mainFrame()) : page.mainFrame();
        await frame.waitForFunction(() => document.querySelector('#vk-status')?.textContent, null, vk.long);
        // Time for a later error or a second line to come.
        await page.waitForTimeout(500);
        assert.equal(await frame.evaluate(() => document.querySelector('#vk-status').textContent), line);
        assert.equal(await frame.evaluate(() => window.__vkVisible(document.querySelector('#vk-status'))),
            true, 'the line is shown');
        assert.deepEqual(errors, [], 'no script error');
    });
}

for (const [where, click] of [
    ['on the desktop beside the window', (page) => page.mouse.click(5, 5)],
    ['on the line below the windows', async (page) => {
        const box = await page.locator('#vk-page').boundingBox();
        await page.mouse.click(box.x + box.width - 5, box.y + box.height / 2);
    }],
    ['on the record\'s save button', (page) => Promise.all([
        page.waitForEvent('download', vk.long),
        page.click('#vk-record-save'),
    ])],
    ['on the record\'s load button, and a file chosen there,', async (page) => {
        const [chooser] = await Promise.all([
            page.waitForEvent('filechooser', vk.long),
            page.click('label[for="vk-record-load"]'),
        ]);
        await chooser.setFiles({ name: 'vinkerpo.ini', mimeType: 'text/plain',
            buffer: Buffer.from(vk.iniText(9), 'latin1') });
        await page.waitForFunction(() => document.querySelector('#Form1 [data-control="Label8"]')
            .textContent === '9', null, vk.long);
    }],
]) {
    test(`a click ${where} leaves the main window active: Ctrl starts a game`, async (t) => {
        const { page, faults } = await site.mainWindow(t);
        await click(page);
        assert.equal(await page.evaluate(() => document.querySelector('#Form1')
            .classList.contains('vk-active')), true, 'the main window\'s title bar stays lit');
        await page.keyboard.press('Control');
        await page.waitForFunction(() => !window.__vkVisible(
            document.querySelector('#Form1 [data-control="Label6"]')), null, { timeout: 5000 });
        await page.keyboard.press('p');
        vk.expectClean(faults);
    });
}

test('the close box is a button "Sulje" that ends the game and writes the record', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await vk.openGame(context, site.base,
        { setup: (v) => localStorage.setItem('vinkerpo.ini', v), setupArg: vk.iniText(12) });
    await vk.waitForMainWindow(page);
    // The stored entry gone meanwhile: the close writes it again from the game's record.
    await page.evaluate(() => localStorage.removeItem('vinkerpo.ini'));
    const close = page.locator('#Form1').getByRole('button', { name: 'Sulje', exact: true });
    assert.equal(await close.count(), 1);
    await close.click();
    await page.waitForFunction(() => window.__vkVisible(document.querySelector('#vk-ended')),
        null, vk.long);
    assert.equal(await vk.storedRecord(page), vk.iniText(12));
    vk.expectClean(faults);
});
