// SPDX-License-Identifier: GPL-3.0-or-later
// What the web edition's browser tests and its benchmark share: the site served from a folder on
// 127.0.0.1, the engines that load it (engines.mjs: Chromium, Firefox, WebKit), a page that fails
// its test on any script error or console error, or a request to another host, and readers of
// the page's windows, labels and board, which take a Playwright page or a tab of any engine.
import * as engines from './engines.mjs';

import fs from 'node:fs';
import http from 'node:http';
import { describe, test } from 'node:test';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');

export const allEngines = engines.allEngines;

// A test written once and run in each of `engines`, as "NAME (ENGINE)": the engines at the same
// time, each in its own browser, one test of an engine at a time.
export function acrossEngines(name, fn, engines_ = allEngines) {
    describe(name, { concurrency: true }, () => {
        for (const engine of engines_)
            test(`${name} (${engine})`, (t) => fn(t, engine));
    });
}

// The site the tests load: VINKERPO_WEB_SITE, or build-web/site/ of this checkout.
export function siteDir() {
    return path.resolve(process.env.VINKERPO_WEB_SITE || path.join(repoRoot, 'build-web', 'site'));
}

// Where a test leaves what it saw (screenshots, grabs) for a person to look at.
export function resultsDir() {
    const dir = path.resolve(
        process.env.VINKERPO_WEB_RESULTS || path.join(repoRoot, 'build-web', 'test-results'));
    fs.mkdirSync(dir, { recursive: true });
    return dir;
}

export const chromiumPath = engines.chromiumPath;
export const launchBrowser = engines.launchChromium;
export const chromiumTab = engines.chromiumTab;

const mimeTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.json': 'application/json',
    '.png': 'image/png',
    '.gif': 'image/gif',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.woff': 'font/woff',
    '.woff2': 'font/woff2',
    '.ttf': 'font/ttf',
    '.otf': 'font/otf',
    '.txt': 'text/plain; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
};

const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.json', '.svg', '.txt', '.webmanifest']);

// The page the WebKit tabs wait on between two games, and the query that puts scripts in front of
// the page's own: WebDriver runs nothing in a page before its scripts.
const blankPath = '/.vk-blank';
const initQuery = 'vk-init';

// A plain static server of DIR on 127.0.0.1 at a free port, as any web server would serve the
// site: files by path, index.html for a folder, 404 for anything else. It keeps the paths asked.
// `under` serves the site at that path instead of the root ('/peli/'); `gzip` compresses what a
// host compresses (not the PNGs and fonts, which are compressed already) for a browser that
// takes it, at level 9. The files are read at each request: a test may replace them meanwhile.
// For the tests it serves an empty page at /.vk-blank, and index.html asked with ?vk-init=ID with
// the scripts init(scripts) gave ID in front of the page's own.
export async function serveSite(dir = siteDir(), { under = '/', gzip = false } = {}) {
    if (!fs.existsSync(path.join(dir, 'index.html')))
        throw new Error(`no site to test: ${dir}/index.html is missing (build it with scripts/web.sh --build-only)`);
    const asked = [];
    const inits = new Map();
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        if (url.pathname === blankPath) {
            response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' })
                .end('<!DOCTYPE html><title>blank</title>');
            return;
        }
        asked.push(url.pathname);
        if (!url.pathname.startsWith(under)) {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
            return;
        }
        let file = path.join(dir, decodeURIComponent(url.pathname.slice(under.length - 1)));
        if (!file.startsWith(dir)) {
            response.writeHead(403).end();
            return;
        }
        try {
            if (fs.statSync(file).isDirectory())
                file = path.join(file, 'index.html');
            let body = fs.readFileSync(file);
            const init = inits.get(url.searchParams.get(initQuery));
            if (init && path.basename(file) === 'index.html') {
                const scripts = init.map((script) => `<script>${script}</script>`).join('');
                body = Buffer.from(body.toString('utf8').replace('<head>', `<head>${scripts}`));
            }
            const headers = {
                'Content-Type': mimeTypes[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-store',
            };
            if (gzip && compressible.has(path.extname(file))
                && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
                body = zlib.gzipSync(body, { level: 9 });
                headers['Content-Encoding'] = 'gzip';
                headers.Vary = 'Accept-Encoding';
            }
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'HEAD' ? undefined : body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { port } = server.address();
    const url = `http://127.0.0.1:${port}${under}`;
    return {
        url,
        asked,
        blank: `http://127.0.0.1:${port}${blankPath}`,
        // The site's address that serves index.html with `scripts` in front.
        init: (scripts) => {
            const id = String(inits.size + 1);
            inits.set(id, scripts);
            return `${url}?${initQuery}=${id}`;
        },
        close: () => new Promise((resolve) => {
            server.closeAllConnections?.();
            server.close(resolve);
        }),
    };
}

// Everything a page did wrong: script errors, console errors, failed loads, requests to another
// host. A test checks it is empty at its end (expectClean).
export function watchPage(page, base) {
    const faults = engines.watchFaults(page, base);
    page.on('requestfailed', (request) => {
        // A download the test asked for ends its request as "aborted" by design.
        const reason = request.failure()?.errorText || '';
        if (!reason.includes('ERR_ABORTED'))
            faults.push(`request failed: ${request.url()} (${reason})`);
    });
    return faults;
}

// The page's idea of "shown": in the DOM, no hidden attribute on it or above it, laid out
// (not display:none anywhere up the tree) and not visibility:hidden.
export const visibleSource = `(el) => !!el && !el.closest('[hidden]') && el.getClientRects().length > 0
    && getComputedStyle(el).visibility !== 'hidden'`;

// A game in a fresh page: opens the site and waits for the module to load. `setup` runs in the
// page before any of its scripts (to seed or refuse storage).
export async function openGame(context, base, { setup, setupArg } = {}) {
    const page = await context.newPage();
    const faults = watchPage(page, base);
    if (setup)
        await page.addInitScript(setup, setupArg);
    await page.addInitScript(`window.__vkVisible = ${visibleSource};`);
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.vinkerpo && window.vinkerpo.ready, null,
        { timeout: 30000 });
    await page.evaluate(() => window.vinkerpo.ready);
    return { page, faults };
}

export const long = { timeout: 30000 };

// Waits for the main window to be shown and the splash gone.
export async function waitForMainWindow(page) {
    await page.waitForFunction(() => window.__vkVisible(document.querySelector('#Form1'))
        && !window.__vkVisible(document.querySelector('#frmSplash')), null, long);
}

export function isVisible(page, selector) {
    return page.evaluate((s) => window.__vkVisible(document.querySelector(s)), selector);
}

export function text(page, selector) {
    return page.evaluate((s) => {
        const el = document.querySelector(s);
        if (!el)
            throw new Error(`${s} is not on the page`);
        return el.textContent;
    }, selector);
}

export function label(page, name, form = 'Form1') {
    return text(page, `#${form} [data-control="${name}"]`);
}

export function counters(page) {
    return page.evaluate(() => window.vinkerpo.counters());
}

// Waits until the movement timer has run N more ticks than in `from` (counters().ticks.Timer1).
export async function waitForTicks(page, from, n) {
    await page.waitForFunction(([f, k]) => window.vinkerpo.counters().ticks.Timer1 >= f + k,
        [from, n], long);
}

// The open message box, or null: its title, its text (lone CRs as "\n") and button captions.
export function messageBox(page) {
    return page.evaluate(() => {
        const box = [...document.querySelectorAll('.vk-msgbox')].find((b) => window.__vkVisible(b));
        if (!box)
            return null;
        return {
            title: box.querySelector('.vk-caption')?.textContent ?? null,
            text: box.querySelector('.vk-msgbox-text')?.textContent ?? null,
            buttons: [...box.querySelectorAll('button')].map((b) => b.textContent.trim()),
        };
    });
}

export async function waitForMessageBox(page, options = long) {
    await page.waitForFunction(
        () => [...document.querySelectorAll('.vk-msgbox')].some((b) => window.__vkVisible(b)),
        null, options);
    return messageBox(page);
}

export async function waitForNoMessageBox(page) {
    await page.waitForFunction(
        () => ![...document.querySelectorAll('.vk-msgbox')].some((b) => window.__vkVisible(b)),
        null, long);
}

// Waits two animation frames: by then the page has painted what changed before the call (it
// paints in the first frame after a change).
export function painted(page) {
    return page.evaluate(() => new Promise((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The board as the canvas shows it: every cell 41 to 1400 by the colour of its centre pixel,
// '#RRGGBB'. Cell n lies in row (n - 41) div 40 from the top and column 39 - (n - 41) mod 40
// from the left, 8 pixels apart.
export function boardCells(page) {
    return page.evaluate(() => {
        const canvas = document.querySelector('#Form1 canvas#Shape1');
        const sx = canvas.width / canvas.clientWidth || 1;
        const sy = canvas.height / canvas.clientHeight || 1;
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const hex = (v) => v.toString(16).padStart(2, '0').toUpperCase();
        const cells = {};
        for (let n = 41; n <= 1400; n++) {
            const row = Math.floor((n - 41) / 40);
            const col = 39 - ((n - 41) % 40);
            const x = Math.floor((col * 8 + 4) * sx);
            const y = Math.floor((row * 8 + 4) * sy);
            const i = (y * canvas.width + x) * 4;
            cells[n] = `#${hex(data[i])}${hex(data[i + 1])}${hex(data[i + 2])}`;
        }
        return cells;
    });
}

export function cellsOf(cells, colour) {
    return Object.keys(cells).filter((n) => cells[n] === colour).map(Number);
}

export const colour = {
    black: '#000000', red: '#FF0000', blue: '#0000FF', yellow: '#FFFF00',
};

export const rowOf = (n) => Math.floor((n - 41) / 40);
export const colOf = (n) => 39 - ((n - 41) % 40);

// Opens a top menu and runs an item of it, by clicks, as a player does.
export async function menu(page, top, ...items) {
    await page.click(`#Form1 [data-control="${top}"]`);
    for (const item of items)
        await page.click(`#Form1 [data-control="${item}"]`);
}

// Sets a dialog's scroll bar (Form3: level, Form4: turbo) with the arrow keys and presses OK.
export async function chooseSetting(page, form, value) {
    const bar = `#${form} [data-control="HScroll1"]`;
    await page.waitForFunction((s) => window.__vkVisible(document.querySelector(s)), bar, long);
    await page.evaluate((s) => document.querySelector(s).focus(), bar);
    for (let i = 0; i < 25; i++) {
        const attribute = await page.evaluate((s) => document.querySelector(s).getAttribute('aria-valuenow'), bar);
        if (attribute === null)
            throw new Error(`${bar} has no aria-valuenow`);
        const now = Number(attribute);
        if (now === value)
            break;
        await page.keyboard.press(now < value ? 'ArrowRight' : 'ArrowLeft');
        await page.waitForFunction(([s, was]) =>
            Number(document.querySelector(s).getAttribute('aria-valuenow')) !== was, [bar, now], long);
    }
    await page.click(`#${form} [data-control="Command1"]`);
    await page.waitForFunction((w) => !window.__vkVisible(document.querySelector(`#${w}`)),
        form, long);
}

// Level 20 (200 ms a tick): slow enough to steer from a test on a loaded machine.
export async function slowest(page) {
    await menu(page, 'Ase_tukset', 'Vai_keustaso');
    await chooseSetting(page, 'Form3', 20);
}

// Whether the game is paused or idle: the movement timer's count stands still for a while.
async function standing(page) {
    const before = (await counters(page)).ticks.Timer1;
    await page.waitForTimeout(300);
    return (await counters(page)).ticks.Timer1 === before;
}

// From the idle board, at level 20, starts a game and steers the worm onto the food, a few ticks
// at a time: the game is paused (P) while the board is read and the next arrow pressed, and runs
// between for about as many ticks as there are cells to go, less a margin, counted on the page's
// own movement-tick counter. Returns with the game paused right after the food was eaten
// (the score moved on), the worm's direction, the food's cell, and the movement timer's count
// at the game's start. A crash starts another game, three at most.
export async function eatFood(page) {
    for (let game = 1; game <= 3; game++) {
        const begun = (await counters(page)).ticks.Timer1;
        await page.keyboard.press('Control');
        await page.waitForFunction(() => !window.__vkVisible(
            document.querySelector('#Form1 [data-control="Label6"]')), null, long);
        await page.keyboard.press('p');
        if (!(await standing(page)))
            await page.keyboard.press('p');
        const score0 = await label(page, 'Label2');
        let dir = 'Left';
        let last = null;
        let seen = new Set();
        let aimed = null;
        for (let round = 0; round < 120; round++) {
            if (await messageBox(page)) {
                await page.keyboard.press('Enter');
                await waitForNoMessageBox(page);
                break;
            }
            if ((await label(page, 'Label2')) !== score0)
                return { dir, head: aimed, begun };
            const cells = await boardCells(page);
            const food = cellsOf(cells, colour.blue)[0];
            // The worm is five cells and more: its head is the cell it reached since the last
            // look that lies farthest from the head then (700 before the first tick).
            const red = cellsOf(cells, colour.red);
            const fresh = red.filter((n) => !seen.has(n));
            const from0 = last ?? 700;
            const far = (n) => Math.abs(rowOf(n) - rowOf(from0)) + Math.abs(colOf(n) - colOf(from0));
            const head = fresh.length ? fresh.reduce((a, b) => (far(b) > far(a) ? b : a)) : from0;
            seen = new Set(red);
            if (last !== null && head !== last) {
                if (rowOf(head) < rowOf(last)) dir = 'Up';
                else if (rowOf(head) > rowOf(last)) dir = 'Down';
                else if (head > last) dir = 'Left';
                else dir = 'Right';
            }
            last = head;
            if (food === undefined)
                throw new Error('no food on the board');
            aimed = food;
            const [hr, hc, fr, fc] = [rowOf(head), colOf(head), rowOf(food), colOf(food)];
            let key;
            let d;
            if (hr !== fr) {
                key = fr < hr ? 'Up' : 'Down';
                d = Math.abs(fr - hr);
                if ((key === 'Up' && dir === 'Down') || (key === 'Down' && dir === 'Up')) {
                    key = hc < 20 ? 'Right' : 'Left';
                    d = 2;
                }
            } else {
                key = fc < hc ? 'Left' : 'Right';
                d = Math.abs(fc - hc);
                if ((key === 'Left' && dir === 'Right') || (key === 'Right' && dir === 'Left')) {
                    key = hr < 17 ? 'Down' : 'Up';
                    d = 2;
                }
            }
            dir = key;
            const ticks = d > 3 ? d - 2 : 1;
            const from = (await counters(page)).ticks.Timer1;
            await page.keyboard.press(`Arrow${key}`);
            await page.keyboard.press('p');
            await waitForTicks(page, from, ticks);
            await page.keyboard.press('p');
            await page.waitForTimeout(50);
        }
    }
    throw new Error('the worm found no food in three games');
}

// The record as the page keeps it: the localStorage value of "vinkerpo.ini".
export function storedRecord(page) {
    return page.evaluate(() => localStorage.getItem('vinkerpo.ini'));
}

// The record file's text as the desktop writes it.
export const iniText = (n) => `[Vinkerpo]\r\nEnn\u00e4tys=${n}\r\n`;

// The record in a record file's text, or null.
export function recordIn(ini) {
    const m = /^Enn\u00e4tys=(\d+)\r?$/m.exec(ini ?? '');
    return m ? Number(m[1]) : null;
}

// The design title: "Vinkerpo 1.3" and 26 blanks; during a game 31 blanks and the clock.
export const designTitle = `Vinkerpo 1.3${' '.repeat(26)}`;
export const idleTitle = 'Vinkerpo 1.3';
export const clockTitle = /^Vinkerpo 1\.3 {31}(\d\d:\d\d\.\d\d)$/;

// Fails with every fault the page showed.
export function expectClean(faults) {
    if (faults.length)
        throw new Error(`the page went wrong:\n  ${faults.join('\n  ')}`);
}

// The site and its browsers for one test file: call at the top of the file; `site.base` and
// `site.browser` (Chromium's) are set before its first test. Each test makes its own context
// (fresh storage). Firefox and WebKit start at their first tab, each WebKit hinting on an X
// display of its own.
export function useSite(before, after) {
    const site = {};
    const launched = new Map();
    before(async () => {
        site.server = await serveSite();
        site.base = site.server.url;
        site.browser = await launchBrowser();
    });
    after(async () => {
        for (const browser of launched.values())
            await (await browser.catch(() => null))?.close();
        await site.browser?.close();
        await site.server?.close();
    });
    site.context = (options = {}) => site.browser.newContext({
        viewport: engines.viewport,
        deviceScaleFactor: 1,
        acceptDownloads: true,
        ...options,
    });
    const browserOf = (key, launch) => {
        if (!launched.has(key))
            launched.set(key, launch());
        return launched.get(key);
    };
    // A tab of `engine` with the game loaded in fresh storage, closed when test `t` ends.
    // `setup(setupArg)` runs in the page before its scripts (to seed or refuse storage);
    // `hinting` is the X desktop's font hinting WebKit runs under (null: none set).
    site.tab = async (t, engine, { setup, setupArg, hinting = null } = {}) => {
        const inits = [`window.__vkVisible = ${visibleSource};`];
        let tab;
        if (engine === 'chromium') {
            const context = await site.context();
            const page = await context.newPage();
            const faults = watchPage(page, site.base);
            if (setup)
                await page.addInitScript(setup, setupArg);
            await page.addInitScript(inits[0]);
            await page.goto(site.base, { waitUntil: 'load' });
            tab = engines.chromiumTab(page, faults);
        } else if (engine === 'firefox') {
            tab = await engines.firefoxTab(await browserOf('firefox', engines.launchFirefox),
                site.base, site.base, { setup, setupArg, inits });
        } else if (engine === 'webkit') {
            const webkit = await browserOf(`webkit ${hinting}`, () => engines.launchWebKit({ hinting }));
            const scripts = [engines.faultWatcherSource, ...inits];
            if (setup)
                scripts.push(`(${setup})(${JSON.stringify(setupArg)});`);
            tab = await engines.webkitTab(webkit, site.server.blank, site.server.init(scripts));
        } else {
            throw new Error(`no engine called ${engine}`);
        }
        t.after(() => tab.close());
        // ready is a promise: an engine awaits one that a wait returns.
        await tab.waitForFunction(() => !!(window.vinkerpo && window.vinkerpo.ready), null, long);
        await tab.evaluate(() => window.vinkerpo.ready);
        return tab;
    };
    // The same at the main window.
    site.mainTab = async (t, engine, options) => {
        const tab = await site.tab(t, engine, options);
        await waitForMainWindow(tab);
        return tab;
    };
    // A fresh context for test `t` (with the context's `options`: a locale, say), closed when it
    // ends, and the game in it at its main window.
    site.mainWindow = async (t, options = {}) => {
        const context = await site.context(options);
        t.after(() => context.close());
        const { page, faults } = await openGame(context, site.base);
        await waitForMainWindow(page);
        return { page, faults };
    };
    return site;
}

// Fails with every fault the tab's page showed.
export async function expectTabClean(tab) {
    expectClean(await tab.faults());
}

// The title as the page set it: document.title reads back with its runs of blanks collapsed,
// the <title> element keeps them. Checks that the two agree.
export async function pageTitle(page) {
    const { raw, read } = await page.evaluate(() => ({
        raw: document.querySelector('title')?.textContent ?? '',
        read: document.title,
    }));
    if (read !== raw.replace(/[\t\n\f\r ]+/g, ' ').trim())
        throw new Error(`document.title "${read}" is not the <title> "${raw}"`);
    return raw;
}

// Steers a running game along a path: each step an arrow key (or null for straight on) and the
// movement ticks to wait after it. Returns false, early, when a message box comes up (a crash).
export async function steer(page, path) {
    for (const [key, ticks] of path) {
        const from = (await counters(page)).ticks.Timer1;
        if (key)
            await page.keyboard.press(`Arrow${key}`);
        await page.waitForFunction(([f, k]) => window.vinkerpo.counters().ticks.Timer1 >= f + k
            || [...document.querySelectorAll('.vk-msgbox')].some((b) => window.__vkVisible(b)),
        [from, ticks], long);
        if (await messageBox(page))
            return false;
    }
    return true;
}

// Keeps, in the page, every caption the selector's element shows from now on (page.evaluate
// `window.__vkSeen[name]` to read them).
export function recordCaptions(page, name, selector) {
    return page.evaluate(([n, s]) => {
        window.__vkSeen = window.__vkSeen || {};
        const seen = (window.__vkSeen[n] = [document.querySelector(s).textContent]);
        new MutationObserver(() => {
            const t = document.querySelector(s).textContent;
            if (t !== seen[seen.length - 1])
                seen.push(t);
        }).observe(document.querySelector(s), { childList: true, characterData: true, subtree: true });
    }, [name, selector]);
}

export function seenCaptions(page, name) {
    return page.evaluate((n) => window.__vkSeen[n], name);
}

// How every text shown in the windows and message boxes is laid out: for each element whose
// own text is shown (a label, a caption, a button, a frame's caption, a menu item, a box's text),
// keyed by its window, its control or class and its place among its like, the text of each line
// it breaks into (read from each character's rectangle: a new line starts where a character
// stands lower than the one before) and the characters that lie outside what the element or a
// box above it shows (cut off).
export function textLayout(page) {
    return page.evaluate(() => {
        const layout = {};
        const clips = (el) => {
            const boxes = [];
            for (let e = el; e && e !== document.body; e = e.parentElement) {
                const style = getComputedStyle(e);
                if (style.overflowX !== 'visible' || style.overflowY !== 'visible')
                    boxes.push(e.getBoundingClientRect());
            }
            return boxes;
        };
        const shown = [...document.querySelectorAll('.vk-window, .vk-msgbox')]
            .filter((w) => window.__vkVisible(w));
        for (const win of shown) {
            const owner = win.id || 'msgbox';
            const seen = {};
            for (const el of win.querySelectorAll('*')) {
                const texts = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE
                    && n.textContent.trim() !== '');
                if (!texts.length || !window.__vkVisible(el))
                    continue;
                const kind = el.dataset.control || el.className || el.tagName;
                seen[kind] = (seen[kind] || 0) + 1;
                const boxes = clips(el);
                const lines = [];
                let last = null;
                let cut = '';
                for (const node of texts)
                    for (let i = 0; i < node.length; i++) {
                        const range = document.createRange();
                        range.setStart(node, i);
                        range.setEnd(node, i + 1);
                        const r = [...range.getClientRects()].find((x) => x.width > 0) || range.getBoundingClientRect();
                        const ch = node.textContent[i];
                        if (ch === '\n' || (r.width === 0 && r.height === 0)) {
                            if (ch === '\n')
                                last = null;
                            continue;
                        }
                        if (last === null || r.top > last.top + last.height / 2)
                            lines.push('');
                        lines[lines.length - 1] += ch;
                        last = r;
                        const mid = r.left + r.width / 2;
                        if (ch.trim() && boxes.some((b) => mid < b.left || mid > b.right))
                            cut += ch;
                    }
                layout[`${owner} ${kind}${seen[kind] > 1 ? ` ${seen[kind]}` : ''}`] = {
                    lines: lines.map((l) => l.replace(/ +$/, '')), cut,
                };
            }
        }
        return layout;
    });
}
