// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the page breaks into the same lines in every engine, and none is cut: the
// splash, the main window, the help, difficulty and turbo windows, and a box of each kind, each
// text read line by line from its characters' places. WebKitGTK runs under the X desktop's font
// hinting "hintfull", where it lays the font out with whole-pixel advances, and "hintslight",
// where it keeps the font's own; Chromium's lines are the ones the others are held to, and its
// instructions break as the desktop's do, into five lines.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

const shown = (page, form) => page.waitForFunction(
    (w) => window.__vkVisible(document.querySelector(`#${w}`)), form, vk.long);
const gone = (page, form) => page.waitForFunction(
    (w) => !window.__vkVisible(document.querySelector(`#${w}`)), form, vk.long);

// Each text's lines in the states that show the page's texts, keyed by the state.
async function layouts(t, engine, hinting) {
    const tab = await site.tab(t, engine, { hinting });
    const seen = {};
    const read = async (state) => {
        for (const [name, layout] of Object.entries(await vk.textLayout(tab)))
            seen[`${state}: ${name}`] = layout;
    };
    // The splash, while it is up (the first of its 106 ticks are enough to read it).
    const splash = await tab.evaluate(() => window.vinkerpo.counters().ticks.splash);
    if (splash < 90)
        await read('splash');
    await vk.waitForMainWindow(tab);
    await read('main window');
    for (const [form, top, item] of [
        ['Form3', 'Ase_tukset', 'Vai_keustaso'],
        ['Form4', 'Ase_tukset', 'Turbo_asetus'],
        ['Form2', 'Oh_je', 'Vinkerpon_ohje'],
    ]) {
        await vk.menu(tab, top, item);
        await shown(tab, form);
        await read(form);
        await tab.click(`#${form} [data-control="Command1"]`);
        await gone(tab, form);
    }
    for (const [top, item, key] of [
        ['Oh_je', 'Oh_jelmasta', 'Enter'],
        ['Ase_tukset', 'Ennätyksen_nollaus', 'Escape'],
    ]) {
        await vk.menu(tab, top, item);
        await vk.waitForMessageBox(tab);
        await read(item);
        await tab.keyboard.press(key);
        await vk.waitForNoMessageBox(tab);
    }
    await vk.expectTabClean(tab);
    return { layout: seen, splash: splash < 90 };
}

const uncut = (layout) => Object.entries(layout).filter(([, l]) => l.cut).map(([name, l]) => `${name}: "${l.cut}"`);

let reference;
const chromiumLayout = (t) => {
    reference ??= layouts(t, 'chromium');
    return reference;
};

test('no text is cut, and the instructions break into the desktop\'s five lines (chromium)', async (t) => {
    const { layout } = await chromiumLayout(t);
    assert.deepEqual(uncut(layout), [], 'cut texts');
    assert.deepEqual(layout['main window: Form1 Label6'].lines, [
        '  Paina Ctrl aloittaaksesi peli.', 'Ohjaa matoa nuolinäppäimillä', 'F7 lopettaa pelin',
        'Turbo välilyöntinäppäin', 'Tauko P-näppäin',
    ]);
    assert.deepEqual(layout['Form3: Form3 vk-caption'].lines, ['Valitse vaikeustaso 1-20']);
});

// The other engines at the same time, WebKit's two hintings in two browsers of their own.
describe('the texts as Chromium lays them out', { concurrency: true }, () => {
    for (const [engine, hinting] of [['firefox', null], ['webkit', 'hintfull'], ['webkit', 'hintslight']]) {
        test(`every text breaks into Chromium's lines, none cut (${engine}${hinting ? `, ${hinting}` : ''})`, async (t) => {
            const { layout: theirs, splash } = await chromiumLayout(t);
            const { layout: ours, splash: ourSplash } = await layouts(t, engine, hinting);
            assert.deepEqual(uncut(ours), [], 'cut texts');
            // The splash is compared where both read it.
            const compared = (l, other) => Object.fromEntries(Object.entries(l).filter(([name]) =>
                !name.startsWith('splash: ') || other));
            const differ = Object.keys({ ...compared(theirs, ourSplash), ...compared(ours, splash) })
                .filter((name) => JSON.stringify(ours[name]?.lines) !== JSON.stringify(theirs[name]?.lines))
                .map((name) => `${name}: ${JSON.stringify(ours[name]?.lines)}, in Chromium ${JSON.stringify(theirs[name]?.lines)}`);
            assert.deepEqual(differ, [], 'texts laid out otherwise than in Chromium');
            assert.ok(Object.keys(ours).length > 20, 'the texts of every state were read');
        });
    }
});
