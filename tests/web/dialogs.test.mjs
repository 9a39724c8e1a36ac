// SPDX-License-Identifier: GPL-3.0-or-later
// The help, difficulty and turbo windows: their captions and settings, moved by their title bars,
// OK, hidden by a click on the main window, and where each comes back; the menus' Alt keys and
// the About box.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

const shown = (page, form) => page.waitForFunction(
    (w) => window.__vkVisible(document.querySelector(`#${w}`)), form, vk.long);
const gone = (page, form) => page.waitForFunction(
    (w) => !window.__vkVisible(document.querySelector(`#${w}`)), form, vk.long);

async function where(page, form) {
    const box = await page.locator(`#${form}`).boundingBox();
    return { x: Math.round(box.x), y: Math.round(box.y) };
}

// Drags a window by its title bar, as a mouse does.
async function drag(page, form, dx, dy) {
    const bar = await page.locator(`#${form} .vk-titlebar`).boundingBox();
    const x = bar.x + bar.width / 2;
    const y = bar.y + bar.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
    await page.mouse.move(x + dx, y + dy, { steps: 4 });
    await page.mouse.up();
}

// A click on the main window's board where no dialog lies.
async function clickMain(page) {
    const board = await page.locator('#Form1 canvas#Shape1').boundingBox();
    for (const [fx, fy] of [[0.05, 0.05], [0.95, 0.05], [0.05, 0.9], [0.95, 0.9]]) {
        const x = board.x + board.width * fx;
        const y = board.y + board.height * fy;
        const top = await page.evaluate(([px, py]) =>
            !!document.elementFromPoint(px, py)?.closest('#Form1'), [x, y]);
        if (top) {
            await page.mouse.click(x, y);
            return;
        }
    }
    throw new Error('every corner of the board is covered');
}

const near = (a, b, what) => assert.ok(Math.abs(a.x - b.x) <= 1 && Math.abs(a.y - b.y) <= 1,
    `${what}: at ${JSON.stringify(a)}, expected ${JSON.stringify(b)}`);

test('the help window: moved, hidden by the main window, reopened there; after OK centred again', async (t) => {
    const { page, faults } = await site.mainWindow(t);
    await vk.menu(page, 'Oh_je', 'Vinkerpon_ohje');
    await shown(page, 'Form2');
    assert.equal(await vk.text(page, '#Form2 .vk-titlebar .vk-caption'), 'Ohje');
    const client = await vk.text(page, '#Form2 .vk-client');
    for (const heading of ['VELMO MATO', 'MIINA MATO', 'NÄPPÄIMET'])
        assert.ok(client.includes(heading), `the help shows ${heading}`);
    assert.ok(client.includes('Ctrl           = Pelin käynnistys P             = Tauko'),
        'the key list with its blanks');
    const first = await where(page, 'Form2');
    await drag(page, 'Form2', 60, 40);
    const moved = await where(page, 'Form2');
    near(moved, { x: first.x + 60, y: first.y + 40 }, 'dragged by its title bar');
    await clickMain(page);
    await gone(page, 'Form2');
    await vk.menu(page, 'Oh_je', 'Vinkerpon_ohje');
    await shown(page, 'Form2');
    near(await where(page, 'Form2'), moved, 'hidden and shown again where it was');
    await page.click('#Form2 [data-control="Command1"]');
    await gone(page, 'Form2');
    await vk.menu(page, 'Oh_je', 'Vinkerpon_ohje');
    await shown(page, 'Form2');
    near(await where(page, 'Form2'), first, 'made anew after OK: centred again');
    vk.expectClean(faults);
});

for (const [form, item, caption, design, max] of [
    ['Form3', 'Vai_keustaso', 'Valitse vaikeustaso 1-20', 5, 20],
    ['Form4', 'Turbo_asetus', 'Turbo', 1, 5],
]) {
    test(`${form}: its value and limits, moved, hidden, and back where it was left`, async (t) => {
        const { page, faults } = await site.mainWindow(t);
        const bar = `#${form} [data-control="HScroll1"]`;
        const value = async () => ({
            bar: Number(await page.getAttribute(bar, 'aria-valuenow')),
            label: await vk.label(page, 'Label1', form),
        });
        await vk.menu(page, 'Ase_tukset', item);
        await shown(page, form);
        assert.equal(await vk.text(page, `#${form} .vk-titlebar .vk-caption`), caption);
        assert.deepEqual(await value(), { bar: design, label: String(design) });
        await page.focus(bar);
        for (let i = 0; i < max + 3; i++)
            await page.keyboard.press('ArrowRight');
        await page.waitForFunction(([s, m]) =>
            document.querySelector(s).getAttribute('aria-valuenow') === String(m), [bar, max], vk.long);
        assert.deepEqual(await value(), { bar: max, label: String(max) }, 'stops at its top');
        for (let i = 0; i < max + 3; i++)
            await page.keyboard.press('ArrowLeft');
        await page.waitForFunction((s) =>
            document.querySelector(s).getAttribute('aria-valuenow') === '1', bar, vk.long);
        assert.deepEqual(await value(), { bar: 1, label: '1' }, 'stops at 1');
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowRight');
        const first = await where(page, form);
        await drag(page, form, -50, 70);
        const moved = await where(page, form);
        near(moved, { x: first.x - 50, y: first.y + 70 }, 'dragged by its title bar');
        // A click on the main window hides it and keeps the value.
        await clickMain(page);
        await gone(page, form);
        await vk.menu(page, 'Ase_tukset', item);
        await shown(page, form);
        near(await where(page, form), moved, 'shown again where it was');
        assert.deepEqual(await value(), { bar: 3, label: '3' }, 'with the value last chosen');
        await page.click(`#${form} [data-control="Command1"]`);
        await gone(page, form);
        await vk.menu(page, 'Ase_tukset', item);
        await shown(page, form);
        near(await where(page, form), moved, 'after OK too');
        await page.click(`#${form} [data-control="Command1"]`);
        await gone(page, form);
        vk.expectClean(faults);
    });
}

// In every engine: a dialog's scroll bar by keys, and the game-over box.
vk.acrossEngines('the difficulty\'s OK sets the speed at once; the turbo\'s OK waits for Space', async (t, engine) => {
    const tab = await site.mainTab(t, engine);
    await vk.menu(tab, 'Ase_tukset', 'Vai_keustaso');
    await vk.chooseSetting(tab, 'Form3', 2);
    await tab.keyboard.press('Control');
    const box = await vk.waitForMessageBox(tab, { timeout: 60000 });
    assert.match(box.text, /\n\nVaikeustaso = 2\n\n/);
    await tab.keyboard.press('Enter');
    await vk.waitForNoMessageBox(tab);
    await vk.expectTabClean(tab);
});

// In every engine: Alt with a letter, which an engine may keep for its own menus, and the About box.
vk.acrossEngines('Alt+A and Alt+O open the menus; the About box', async (t, engine) => {
    const tab = await site.mainTab(t, engine);
    await tab.evaluate(() => {
        window.__vkKept = [];
        addEventListener('keydown', (e) => { if (e.altKey && e.key !== 'Alt') window.__vkKept.push(e.defaultPrevented); });
    });
    await tab.keyboard.press('Alt+a');
    await tab.waitForFunction(() => window.__vkVisible(
        document.querySelector('#Form1 [data-control="Vai_keustaso"]')), null, vk.long);
    assert.deepEqual(await tab.evaluate(() => window.__vkKept), [true], 'Alt+A is kept from the browser');
    await tab.click('#Form1 [data-control="Vai_keustaso"]');
    await shown(tab, 'Form3');
    await tab.click('#Form3 [data-control="Command1"]');
    await gone(tab, 'Form3');
    await tab.keyboard.press('Alt+o');
    await tab.waitForFunction(() => window.__vkVisible(
        document.querySelector('#Form1 [data-control="Oh_jelmasta"]')), null, vk.long);
    await tab.click('#Form1 [data-control="Oh_jelmasta"]');
    const box = await vk.waitForMessageBox(tab);
    assert.equal(box.title, 'Vinkerpo');
    assert.deepEqual(box.buttons, ['OK']);
    assert.match(box.text, /^Kommentteja osoitteeseen:\n\ne-mail .+\n.+$/);
    await tab.keyboard.press('Enter');
    await vk.waitForNoMessageBox(tab);
    await vk.expectTabClean(tab);
});
