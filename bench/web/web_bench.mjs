// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition in headless Chromium and Firefox ESR, measured: the site's transfer size, the way
// to the main window (in Chromium also on a slow line), ticks, frames and paints a second in turbo
// and at 50 ms, a turn's way from the key to the canvas, and the CPU in turbo beside play at 50 ms: Chromium's renderer's from
// the DevTools protocol, Firefox's tab process's from /proc (no DevTools protocol there), which
// is a ratio only. Prints figures, never fails on one. Run from the top of the checkout once the
// site is built:
//     (cd tests/web && npm ci) && node bench/web/web_bench.mjs [SITE_DIR] [SECONDS]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';

import * as engines from '../../tests/web/engines.mjs';
import * as vk from '../../tests/web/harness.mjs';

const site = path.resolve(process.argv[2] || vk.siteDir());
const seconds = Number(process.argv[3] || 3);
const starts = 5;

const kb = (n) => `${(n / 1024).toFixed(1)} kB`;
const stats = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    if (!s.length)
        return 'none';
    const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
    return `median ${at(0.5).toFixed(1)}, p90 ${at(0.9).toFixed(1)}, max ${s[s.length - 1].toFixed(1)} (${s.length})`;
};

// In the page: a driver that plays the worm round a rectangle 8 cells inside the walls by
// dispatching arrow keys. After every animation frame it reads the worm off the canvas (its head is
// its red cell farthest along the way it goes) and, near a corner, sets a timer for the turn at
// the tick the head should reach it, a tick and a half early, so that a timer that fires late
// still turns inside the margin. A turn's key-to-pixel time ends at the first frame whose canvas
// shows a red cell off the line the worm came along.
function installDriver() {
    const next = { Left: 'Up', Up: 'Right', Right: 'Down', Down: 'Left' };
    const codes = { ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39, Control: 17, ' ': 32, p: 80 };
    const names = { ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight',
        Control: 'ControlLeft', ' ': 'Space', p: 'KeyP' };
    const canvas = document.querySelector('#Form1 canvas#Shape1');
    const press = (key) => {
        const target = document.activeElement || document.body;
        for (const type of ['keydown', 'keyup']) {
            const e = new KeyboardEvent(type, {
                key, code: names[key], keyCode: codes[key], which: codes[key],
                bubbles: true, cancelable: true, ctrlKey: key === 'Control' && type === 'keydown',
            });
            if (e.keyCode !== codes[key]) {
                Object.defineProperty(e, 'keyCode', { value: codes[key] });
                Object.defineProperty(e, 'which', { value: codes[key] });
            }
            target.dispatchEvent(e);
        }
    };
    // The board cut down to one pixel a cell, each the centre of its cell (nearest-neighbour
    // scaling by 8 samples 8i + 4): a small read, so that the driver costs the page little.
    const small = document.createElement('canvas');
    small.width = 40;
    small.height = 34;
    const smallContext = small.getContext('2d', { willReadFrequently: true });
    smallContext.imageSmoothingEnabled = false;
    const worm = () => {
        smallContext.drawImage(canvas, 0, 0, 320, 272, 0, 0, 40, 34);
        const data = smallContext.getImageData(0, 0, 40, 34).data;
        const cells = [];
        for (let row = 0; row < 34; row++)
            for (let col = 0; col < 40; col++) {
                const i = (row * 40 + col) * 4;
                if (data[i] === 255 && data[i + 1] === 0 && data[i + 2] === 0)
                    cells.push([row, col]);
            }
        return cells;
    };
    const along = { Left: ([, c]) => -c, Right: ([, c]) => c, Up: ([r]) => -r, Down: ([r]) => r };
    const d = { dir: 'Left', interval: 50, pending: null, turning: null, latencies: [], on: false, crashed: false, turns: [], reading: false };
    // The canvas is read right after the frame, once every animation callback of it has run,
    // the page's paint among them, whichever was asked for first.
    const after = new MessageChannel();
    after.port1.onmessage = () => look();
    const frame = () => {
        after.port2.postMessage(0);
        requestAnimationFrame(frame);
    };
    const look = () => {
        if (d.reading) {
            // Its own share: the reads alone, on a paused game.
            worm();
            return;
        }
        if (d.on && !d.crashed) {
            if (document.querySelector('.vk-msgbox'))
                d.crashed = true;
            const cells = worm();
            if (cells.length && d.turning) {
                const t = d.turning;
                const off = cells.some(([r, c]) => (t.from === 'Left' || t.from === 'Right' ? r !== t.row : c !== t.col));
                if (off) {
                    d.latencies.push(performance.now() - t.t0);
                    d.dir = t.dir;
                    d.turning = null;
                }
            }
            if (cells.length && !d.turning && d.pending === null) {
                const head = cells.reduce((a, b) => (along[d.dir](b) > along[d.dir](a) ? b : a));
                const [r, c] = head;
                const left = { Left: c - 8, Up: r - 8, Right: 31 - c, Down: 25 - r }[d.dir];
                if (left * d.interval <= 40) {
                    d.pending = setTimeout(() => {
                        d.pending = null;
                        if (!d.on)
                            return;
                        const dir = next[d.dir];
                        d.turning = { dir, from: d.dir, row: r, col: c, t0: performance.now() };
                        press(`Arrow${dir}`);
                        d.turns.push([dir, r, c, window.vinkerpo.counters().ticks.Timer1]);
                    }, Math.max(0, (left - 1.5) * d.interval));
                }
            }
        }
    };
    requestAnimationFrame(frame);
    d.start = () => {
        press('Control');
        d.on = true;
    };
    d.press = press;
    // Space, and the turn timing for the new speed: a turn planned at 50 ms would come too late.
    // The canvas is the latest at 50 ms, so the next turn is planned at once: a frame later the
    // worm may be past it.
    d.turbo = () => {
        clearTimeout(d.pending);
        d.pending = null;
        d.interval = 1;
        press(' ');
        look();
    };
    window.__vkDriver = d;
}

// Five fresh starts to the main window: `open` starts one, returning its tab once the page has
// loaded, and a way to end it.
async function navigation(open) {
    const times = [];
    const ticks = [];
    for (let i = 0; i < starts; i++) {
        const t0 = Date.now();
        const { tab, close } = await open();
        await tab.waitForFunction(() => window.vinkerpo && window.__vkVisible(document.querySelector('#Form1'))
            && !window.__vkVisible(document.querySelector('#frmSplash')), null, { timeout: 60000, polling: 'raf' });
        times.push(Date.now() - t0);
        ticks.push((await tab.evaluate(() => window.vinkerpo.counters())).ticks.splash);
        await close();
    }
    return { times, ticks };
}

// A slow line, as a phone far from its mast has: 1.6 Mbit/s down, 750 kbit/s up, 150 ms round
// trips, and the CPU four times slower (the DevTools protocol's emulation of both). The first visit
// to the main window in a fresh profile, then, once the site's worker is in charge, a second one
// in the same tab, which the worker answers.
const slowLine = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const slowRuns = 3;

async function slowVisits(browser, base) {
    const first = [];
    const second = [];
    let workerless = false;
    const visit = async (page) => {
        const t0 = Date.now();
        await page.goto(base);
        await page.waitForFunction(() => window.vinkerpo && window.__vkVisible(document.querySelector('#Form1'))
            && !window.__vkVisible(document.querySelector('#frmSplash')), null, { timeout: 60000, polling: 'raf' });
        return Date.now() - t0;
    };
    for (let i = 0; i < slowRuns; i++) {
        const context = await browser.newContext({ viewport: { width: 900, height: 800 } });
        const page = await context.newPage();
        await page.addInitScript(`window.__vkVisible = ${vk.visibleSource};`);
        const cdp = await context.newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', slowLine);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
        first.push(await visit(page));
        // A site without its worker: the second visit from the browser's HTTP cache, if any.
        await page.waitForFunction(() => navigator.serviceWorker?.controller != null, null, { timeout: 20000 })
            .catch(() => { workerless = true; });
        second.push(await visit(page));
        await context.close();
    }
    return { first, second, workerless };
}

// The site as scripts/web.sh serves it: Python's http.server, which compresses nothing.
async function pythonServer(dir) {
    const port = await new Promise((resolve) => {
        const probe = net.createServer().listen(0, '127.0.0.1', () => {
            const { port: free } = probe.address();
            probe.close(() => resolve(free));
        });
    });
    const child = spawn('/usr/bin/python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, String(port)],
        { stdio: 'ignore' });
    const url = `http://127.0.0.1:${port}/`;
    for (let i = 0; i < 100; i++) {
        try {
            await fetch(url);
            break;
        } catch {
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    }
    return { url, close: async () => child.kill() };
}

// The game in `tab` played for equal windows at 50 ms, in turbo and paused. `meter()` reads the
// CPU used so far: an object of counters in seconds; each window keeps the readings at its ends.
async function play(tab, meter) {
    await vk.waitForMainWindow(tab);
    await vk.menu(tab, 'Ase_tukset', 'peli_tyyli', 'Velmon_malli');
    await tab.evaluate(installDriver);
    const window_ = async (name) => {
        const a = await meter();
        const c0 = await vk.counters(tab);
        const t0 = await tab.evaluate(() => performance.now());
        await tab.waitForTimeout(seconds * 1000);
        const b = await meter();
        const c1 = await vk.counters(tab);
        const t1 = await tab.evaluate(() => performance.now());
        const s = (t1 - t0) / 1000;
        const crashed = await tab.evaluate(() => window.__vkDriver.crashed);
        return {
            name, s, crashed, cpu: [a, b],
            ticks: (c1.ticks.Timer1 - c0.ticks.Timer1) / s,
            frames: (c1.frames - c0.frames) / s,
            paints: (c1.paints - c0.paints) / s,
        };
    };
    await tab.evaluate(() => window.__vkDriver.start());
    await tab.waitForTimeout(1000);
    const normal = await window_('50 ms');
    const normalLatency = await tab.evaluate(() => window.__vkDriver.latencies.splice(0));
    await tab.evaluate(() => window.__vkDriver.turbo());
    await tab.waitForTimeout(500);
    await tab.evaluate(() => window.__vkDriver.latencies.splice(0));
    const turbo = await window_('turbo');
    const turboLatency = await tab.evaluate(() => window.__vkDriver.latencies.splice(0));
    await tab.evaluate(() => {
        window.__vkDriver.on = false;
        window.__vkDriver.press('p');
    });
    await tab.waitForTimeout(300);
    const paused = await window_('paused');
    await tab.evaluate(() => { window.__vkDriver.reading = true; });
    const reading = await window_('reads');
    const crash = await tab.evaluate(() => {
        const d = window.__vkDriver;
        return d.crashed ? { turns: d.turns.slice(-6), box: document.querySelector('.vk-msgbox-text')?.textContent } : null;
    });
    return { normal, turbo, paused, reading, normalLatency, turboLatency, faults: await tab.faults(), crash };
}

// A driver that loses the worm on a busy machine (a turn's timer late by more than the margin)
// ends the game; the run is tried again, three times at most.
async function played(run) {
    let r;
    let tries = 0;
    do
        r = await run();
    while (++tries < 3 && (r.normal.crashed || r.turbo.crashed));
    r.tries = tries;
    return r;
}

function printPlay(r, cpuNote) {
    console.log(`\nVelmo Mato, the worm driven round a rectangle by dispatched arrow keys; ${seconds} s windows`
        + `${r.tries > 1 ? ` (run ${r.tries} of 3: the worm crashed in the earlier ones)` : ''}.`);
    console.log(cpuNote);
    console.log('"paused": the game paused, the driver idle; "reads": paused, the driver reading the canvas.');
}

const chromiumCpu = (w) => ({
    task: (100 * (w.cpu[1].TaskDuration - w.cpu[0].TaskDuration)) / w.s,
    script: (100 * (w.cpu[1].ScriptDuration - w.cpu[0].ScriptDuration)) / w.s,
});

async function chromiumPlay(browser, base) {
    const context = await browser.newContext({ viewport: engines.viewport });
    const { page, faults } = await vk.openGame(context, base);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const meter = async () => Object.fromEntries(
        (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const r = await play(vk.chromiumTab(page, faults), meter);
    await context.close();
    return r;
}

// The CPU seconds each process under `root` has used (utime and stime of /proc/PID/stat), for
// those whose command line ends in `kind` (Firefox's content processes end in "tab").
function processCpu(root, kind) {
    const hz = 100; // Linux's USER_HZ
    const parent = new Map();
    const used = new Map();
    const kinds = new Map();
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            parent.set(Number(pid), Number(f[1]));
            used.set(Number(pid), (Number(f[11]) + Number(f[12])) / hz);
            // Firefox writes its content processes' arguments over its own, as one string.
            kinds.set(Number(pid), fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\s\0]+/).filter(Boolean).pop());
        } catch {
            // ended meanwhile
        }
    }
    const under = (pid) => {
        for (let p = pid, i = 0; p > 1 && i < 64; p = parent.get(p) ?? 0, i++)
            if (p === root)
                return true;
        return false;
    };
    return Object.fromEntries([...used].filter(([pid]) => under(pid) && kinds.get(pid) === kind));
}

async function firefoxPlay(browser, base) {
    const inits = [`window.__vkVisible = ${vk.visibleSource};`];
    const tab = await engines.firefoxTab(browser, base, base, { inits });
    await tab.waitForFunction(() => !!(window.vinkerpo && window.vinkerpo.ready), null, vk.long);
    const r = await play(tab, async () => processCpu(browser.process().pid, 'tab'));
    await tab.close();
    // The game's tab process: of Firefox's content processes, the one that worked most meanwhile.
    const windows = [r.normal, r.turbo, r.paused, r.reading];
    const spent = (pid) => windows.reduce((sum, w) => sum + (w.cpu[1][pid] ?? 0) - (w.cpu[0][pid] ?? 0), 0);
    const pid = Object.keys(r.normal.cpu[0]).reduce((a, b) => (spent(b) > spent(a) ? b : a));
    for (const w of windows)
        w.tab = (100 * ((w.cpu[1][pid] ?? 0) - (w.cpu[0][pid] ?? 0))) / w.s;
    return r;
}

const row = (w, ...cpu) => `${w.name.padEnd(8)} ${w.ticks.toFixed(1).padStart(8)} ${w.frames.toFixed(1).padStart(9)} `
    + `${w.paints.toFixed(1).padStart(9)} ${cpu.map((c, i) => c.toFixed(2).padStart(i ? 17 : 15)).join(' ')}  ${w.crashed ? 'yes' : 'no'}`;

function printTrouble(r) {
    if (r.crash)
        console.log(`\nThe driver lost the worm: its last turns (way, row, column, tick) ${JSON.stringify(r.crash.turns)}; `
            + `the box: ${JSON.stringify(r.crash.box)}`);
    if (r.faults.length)
        console.log(`\nThe page went wrong: ${r.faults.join('; ')}`);
}

// The same starts and play in Firefox ESR, its CPU the tab process's, as a ratio.
async function firefox(base) {
    let browser;
    try {
        browser = await engines.launchFirefox();
        console.log(`\n\nIn headless ${await browser.version()} (Puppeteer over WebDriver BiDi):`);
        const inits = [`window.__vkVisible = ${vk.visibleSource};`];
        const nav = await navigation(async () => {
            const tab = await engines.firefoxTab(browser, base, base, { inits });
            return { tab, close: () => tab.close() };
        });
        console.log(`\nNavigation to the main window, ${starts} fresh starts: ${stats(nav.times)} ms; `
            + `on the splash's tick ${[...new Set(nav.ticks)].join(', ')} (aim: 106).`);
        const r = await played(() => firefoxPlay(browser, base));
        printPlay(r, 'CPU: the game\'s tab process (utime + stime in /proc), % of one core, good for a ratio only.');
        console.log('mode     ticks/s   frames/s  paints/s  tab process %  crashed');
        for (const w of [r.normal, r.turbo, r.paused, r.reading])
            console.log(row(w, w.tab));
        console.log(`\nTurbo beside play at 50 ms: ${(r.turbo.tab / r.normal.tab).toFixed(2)} times the tab process's CPU `
            + `(${r.turbo.tab.toFixed(1)} % against ${r.normal.tab.toFixed(1)} %; aim: at most 2); the driver's reads `
            + `${(r.reading.tab - r.paused.tab).toFixed(1)} % of it.`);
        console.log(`Ticks a second in turbo: ${r.turbo.ticks.toFixed(1)} (aim: 1000).`);
        console.log(`Key to canvas pixel, ms: at 50 ms ${stats(r.normalLatency)}; in turbo ${stats(r.turboLatency)}.`);
        printTrouble(r);
    } catch (error) {
        console.log(`\nFirefox: stopped: ${error.message}`);
    } finally {
        await browser?.close();
    }
}

async function main() {
    const server = await vk.serveSite(site);
    const browser = await vk.launchBrowser();
    try {
        // What one visit loads, and the whole folder, each file gzipped on its own as a server
        // compresses it (level 9).
        const probe = await browser.newContext();
        const page = await probe.newPage();
        await page.goto(server.url);
        await page.waitForFunction(() => window.vinkerpo && window.vinkerpo.ready, null, { timeout: 60000 });
        await page.evaluate(() => window.vinkerpo.ready);
        await page.waitForTimeout(2500);
        await probe.close();
        const loaded = [...new Set(server.asked)].map((p) => path.join(site, decodeURIComponent(p)))
            .map((f) => (fs.existsSync(f) && fs.statSync(f).isDirectory() ? path.join(f, 'index.html') : f))
            .filter((f) => fs.existsSync(f));
        const all = fs.readdirSync(site, { recursive: true }).map((f) => path.join(site, f))
            .filter((f) => fs.statSync(f).isFile());
        const size = (files) => files.reduce((sum, f) => {
            const body = fs.readFileSync(f);
            return [sum[0] + body.length, sum[1] + zlib.gzipSync(body, { level: 9 }).length];
        }, [0, 0]);
        const [rawLoaded, gzLoaded] = size(loaded);
        const [rawAll, gzAll] = size(all);
        console.log(`Vinkerpo's web edition in headless ${await browser.version()}, site ${site}`);
        console.log(`\nTransfer size, each file gzipped (level 9): what a visit loads ${kb(gzLoaded)} `
            + `(${kb(rawLoaded)} unpacked, ${loaded.length} files); the whole site ${kb(gzAll)} (${kb(rawAll)}, ${all.length} files). Aim: under 300 kB.`);
        for (const f of loaded)
            console.log(`  ${path.relative(site, f).padEnd(24)} ${kb(fs.statSync(f).size).padStart(10)} ${kb(zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length).padStart(10)} gzipped`);

        const nav = await navigation(async () => {
            const context = await browser.newContext({ viewport: engines.viewport });
            const page = await context.newPage();
            await page.addInitScript(`window.__vkVisible = ${vk.visibleSource};`);
            await page.goto(server.url);
            return { tab: vk.chromiumTab(page, []), close: () => context.close() };
        });
        console.log(`\nNavigation to the main window, ${starts} fresh starts: ${stats(nav.times)} ms; `
            + `on the splash's tick ${[...new Set(nav.ticks)].join(', ')} (aim: 106).`);

        console.log(`\nOn a slow line (1.6 Mbit/s, 150 ms round trips, the CPU 4 times slower), ${slowRuns} fresh `
            + 'profiles each: navigation to the main window, ms, the first visit and the second (from the site\'s worker).');
        const servers = [
            ['scripts/web.sh (Python\'s http.server)', () => pythonServer(site)],
            ['a host that compresses (gzip -9)', () => vk.serveSite(site, { gzip: true })],
        ];
        for (const [name, start] of servers) {
            const slowServer = await start();
            try {
                const slow = await slowVisits(browser, slowServer.url);
                console.log(`  ${name}: first visit ${stats(slow.first)}; second visit ${stats(slow.second)}`
                    + `${slow.workerless ? ' (no worker took charge)' : ''}`);
            } finally {
                await slowServer.close();
            }
        }


        const r = await played(() => chromiumPlay(browser, server.url));
        printPlay(r, 'CPU: the renderer\'s main thread (DevTools Performance.getMetrics), % of one core.');
        console.log('mode     ticks/s   frames/s  paints/s  TaskDuration %  ScriptDuration %  crashed');
        const cpu = Object.fromEntries([r.normal, r.turbo, r.paused, r.reading].map((w) => [w.name, chromiumCpu(w)]));
        for (const w of [r.normal, r.turbo, r.paused, r.reading])
            console.log(row(w, cpu[w.name].task, cpu[w.name].script));
        const share = cpu.reads.task - cpu.paused.task;
        console.log(`\nThe driver's own share: its canvas reads after every frame on the paused game, `
            + `${cpu.reads.task.toFixed(2)} % against ${cpu.paused.task.toFixed(2)} % without them: ${share.toFixed(2)} %.`);
        console.log(`Turbo beside play at 50 ms: ${(cpu.turbo.task / cpu['50 ms'].task).toFixed(2)} times the renderer's CPU `
            + `(${cpu.turbo.task.toFixed(2)} % against ${cpu['50 ms'].task.toFixed(2)} %; aim: at most 2); less the driver's share `
            + `${((cpu.turbo.task - share) / Math.max(0.01, cpu['50 ms'].task - share)).toFixed(2)} times.`);
        console.log(`Ticks a second in turbo: ${r.turbo.ticks.toFixed(1)} (aim: 1000).`);
        console.log(`Key to canvas pixel, a turn's key to the first frame whose canvas shows it, ms: `
            + `at 50 ms ${stats(r.normalLatency)}; in turbo ${stats(r.turboLatency)}.`);
        printTrouble(r);

        await firefox(server.url);
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch((error) => {
    // A benchmark never fails the check: it says what stopped it.
    console.log(`web_bench: stopped: ${error.message}`);
});
