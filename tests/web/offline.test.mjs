// SPDX-License-Identifier: GPL-3.0-or-later
// The installed and the offline game: the manifest as Chromium reads it and the icons it names;
// the service worker keeping the site after the first visit, so that a reload with no network
// starts the game; a new build deployed over the old one played by the second visit at the latest,
// the old build's cache gone; and the game starting as before wherever the worker cannot work.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { readPng } from './png.mjs';
import * as vk from './harness.mjs';

const site = vk.useSite(before, after);

// A copy of the built site in a folder of its own, which `change` may alter: the test serves it
// under a path of its own (as a host serving the game at https://host/peli/ would), removed when
// the test ends.
async function servedCopy(t, change = () => {}) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vinkerpo-site-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    fs.cpSync(vk.siteDir(), dir, { recursive: true });
    change(dir);
    const server = await vk.serveSite(dir, { under: '/peli/' });
    t.after(() => server.close());
    return { dir, server };
}

const edit = (file, from, to) => {
    const text = fs.readFileSync(file, 'utf8');
    assert.match(text, from, `${path.basename(file)} has ${from}`);
    fs.writeFileSync(file, text.replace(from, to));
};

// The service worker of the site in DIR written by the build's step (web/service_worker.cmake),
// for the files and the version the built worker `built` names.
const buildName = (worker) => /const build = "vinkerpo-([^"]+)";/.exec(worker)?.[1];
const listed = (worker) => /\.\.\."([^"]+)"\.split\(" "\)/.exec(worker)?.[1].split(' ');
function writeWorker(dir, built) {
    const version = buildName(built).replace(/-[0-9a-f]+$/, '');
    execFileSync('cmake', [`-DTEMPLATE=${path.join(vk.repoRoot, 'platform/web/sw.js')}`, `-DSITE=${dir}`,
        `-DVERSION=${version}`, `-DFILES=${listed(built).join(',')}`,
        '-P', path.join(vk.repoRoot, 'web/service_worker.cmake')]);
}

const cacheNames = (page) => page.evaluate(() => caches.keys());
const controlled = (page) => page.evaluate(() => !!navigator.serviceWorker?.controller);

// Waits for the site's worker to be installed and in charge of the page (it takes over the page
// that registered it).
const workerInCharge = (page) =>
    page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, vk.long);

async function reloadGame(page) {
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.vinkerpo && window.vinkerpo.ready, null, vk.long);
    await vk.waitForMainWindow(page);
}

test('the manifest installs the game under its Finnish name, with its colours and icons', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await vk.openGame(context, site.base);
    const head = await page.evaluate(() => ({
        manifest: document.querySelector('link[rel="manifest"]')?.href,
        theme: document.querySelector('meta[name="theme-color"]')?.content,
        description: document.querySelector('meta[name="description"]')?.content,
        viewport: document.querySelector('meta[name="viewport"]')?.content,
    }));
    assert.ok(head.description, 'the page keeps its description');
    assert.match(head.viewport ?? '', /width=device-width/, 'a phone lays the page out at its width');

    // Chromium's own reading: the manifest parses without a complaint, and nothing stops an
    // install once the worker is there but the test's off-the-record profile.
    await workerInCharge(page);
    const cdp = await context.newCDPSession(page);
    const read = await cdp.send('Page.getAppManifest');
    assert.equal(read.url, head.manifest);
    assert.deepEqual(read.errors, [], 'Chromium reads the manifest without an error');
    const installability = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
        .map((e) => e.errorId).filter((id) => id !== 'in-incognito');
    assert.deepEqual(installability, [], 'nothing stops an install');

    const manifest = JSON.parse(read.data);
    assert.equal(manifest.name, 'Vinkerpo');
    assert.equal(manifest.short_name, 'Vinkerpo');
    assert.equal(manifest.lang, 'fi');
    assert.equal(manifest.description, head.description);
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.theme_color, head.theme, 'the page\'s theme colour is the manifest\'s');
    assert.equal(manifest.theme_color, '#1c4f9c', 'the active title bar\'s blue');
    for (const key of ['start_url', 'scope', 'id'])
        assert.equal(manifest[key], './', `${key} is the manifest's own folder, wherever the site is`);

    // Every icon is a PNG of the size it says; there are the two sizes every browser asks for,
    // and one for the masks. All three are the desktop's 32-pixel icon, square by square: the
    // plain ones filling their whole size, the maskable one in a 288-pixel square in the middle
    // on black, wholly inside the circle of 80 % of its width that every mask keeps.
    const icons = {};
    for (const icon of manifest.icons) {
        const response = await page.request.get(new URL(icon.src, read.url).href);
        assert.equal(response.status(), 200, `${icon.src} is there`);
        assert.equal(icon.type, 'image/png');
        const png = readPng(await response.body());
        assert.equal(`${png.width}x${png.height}`, icon.sizes, `${icon.src} is as large as it says`);
        icons[`${icon.purpose ?? 'any'} ${icon.sizes}`] = png;
    }
    assert.deepEqual(Object.keys(icons).sort(), ['any 192x192', 'any 512x512', 'maskable 512x512']);
    const squares = (png, left, side) => {
        const colours = [];
        for (let y = 0; y < 32; y++)
            for (let x = 0; x < 32; x++)
                colours.push(png.rgb(left + Math.floor((x + 0.5) * side / 32), left + Math.floor((y + 0.5) * side / 32)));
        return colours;
    };
    const drawn = squares(icons['any 192x192'], 0, 192);
    assert.ok(new Set(drawn).size >= 6, 'the icon has its colours (board, edge, worm, food, mine)');
    assert.deepEqual(squares(icons['any 512x512'], 0, 512), drawn);
    const mask = icons['maskable 512x512'];
    assert.deepEqual(squares(mask, 112, 288), drawn);
    for (let y = 0; y < 512; y += 4) {
        for (let x = 0; x < 512; x += 4) {
            if (Math.hypot(x + 0.5 - 256, y + 0.5 - 256) > 0.4 * 512)
                assert.equal(mask.rgb(x, y), 0x000000, `the maskable icon is black outside the safe circle (${x}, ${y})`);
        }
    }
    vk.expectClean(faults);
});

test('after the first visit the worker keeps the site: a reload with no network starts the game', async (t) => {
    const context = await site.context();
    t.after(() => context.close());
    const { page, faults } = await vk.openGame(context, site.base);
    await workerInCharge(page);
    const asked = site.server.asked.length;
    await reloadGame(page);
    assert.equal(await controlled(page), true, 'the worker controls the page after a reload');
    assert.deepEqual(site.server.asked.slice(asked).filter((p) => !p.endsWith('/sw.js')), [],
        'the reload took every file from the worker');
    await context.setOffline(true);
    await reloadGame(page);
    assert.equal(await vk.pageTitle(page), vk.designTitle, 'the main window is up, its title the page\'s');
    vk.expectClean(faults);
});

test('a new build deployed over the old one is played by the second visit at the latest', async (t) => {
    const { dir, server } = await servedCopy(t);
    const context = await site.context();
    t.after(() => context.close());
    const marker = () => document.querySelector('meta[name="vk-test-build"]')?.content ?? 'first';

    let { page, faults } = await vk.openGame(context, server.url);
    await workerInCharge(page);
    const [first] = await cacheNames(page);
    assert.match(first, /^vinkerpo http:\/\/127\.0\.0\.1:\d+\/peli\/ vinkerpo-\d+\.\d+-[0-9a-f]{16}$/,
        'the cache is named by the site\'s address, the version and the build');
    vk.expectClean(faults);
    await page.close();

    // The second build: another page, and its worker written again by the build's own step,
    // which gives the same worker for the same files and another build name for the changed page.
    const built = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    writeWorker(dir, built);
    assert.equal(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'), built, 'the same files, the same worker');
    edit(path.join(dir, 'index.html'), /<title>/, '<meta name="vk-test-build" content="second">\n<title>');
    writeWorker(dir, built);
    const second = buildName(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'));
    assert.notEqual(second, buildName(built), 'a changed page, another build');
    let seen;
    for (let visit = 1; visit <= 2; visit++) {
        ({ page, faults } = await vk.openGame(context, server.url));
        seen = await page.evaluate(marker);
        vk.expectClean(faults);
        if (seen === 'second')
            break;
        // The old build played: the browser meanwhile finds the new worker, which takes over
        // once it holds the new build (no worker left installing or waiting).
        const t0 = Date.now();
        const settled = () => page.evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            return Boolean(r && r.active && !r.installing && !r.waiting);
        });
        while (!(await cacheNames(page)).some((name) => name !== first) || !(await settled())) {
            assert.ok(Date.now() - t0 < vk.long.timeout, 'the browser finds the new worker');
            await page.waitForTimeout(100);
        }
        await page.close();
    }
    assert.equal(seen, 'second', 'the second build is played');
    await vk.waitForMainWindow(page);
    assert.deepEqual(await cacheNames(page), [first.replace(buildName(built), second)],
        'the first build\'s cache is gone');
    vk.expectClean(faults);
});

// Where the worker cannot work, the game starts from the network as it did without one, and again
// on a reload: a browser without service workers, one whose registration throws or refuses, a
// server without the worker (the browser refuses the registration itself), and a worker whose
// keeping of the site fails (a file it lists is not on the server).
const refuse = (how) => {
    const container = window.ServiceWorkerContainer?.prototype;
    if (how === 'none')
        delete Navigator.prototype.serviceWorker;
    else if (how === 'throw')
        container.register = () => { throw new DOMException('refused', 'SecurityError'); };
    else
        container.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));
};
const unavailable = [
    { name: 'no service workers in the browser', setup: 'none' },
    { name: 'a registration that throws', setup: 'throw' },
    { name: 'a registration refused', setup: 'reject' },
    {
        name: 'no worker on the server',
        change: (dir) => fs.rmSync(path.join(dir, 'sw.js')),
        missing: '/peli/sw.js',
        // Chromium's own line on the console about the refused registration.
        expected: /^console error: A bad HTTP response code \(404\) was received when fetching the script\.$/,
    },
    {
        name: 'a worker that cannot keep the site',
        change: (dir) => edit(path.join(dir, 'sw.js'), /\.\.\."/, '"no-such-file.png", ..."'),
        missing: '/peli/no-such-file.png',
    },
];

test('the game starts where the service worker cannot work', { concurrency: true }, async (t) => {
    await Promise.all(unavailable.map((row) => t.test(row.name, async (t) => {
        const { server } = await servedCopy(t, row.change);
        const context = await site.context();
        t.after(() => context.close());
        const setup = row.setup ? { setup: refuse, setupArg: row.setup } : {};
        const { page, faults } = await vk.openGame(context, server.url, setup);
        await vk.waitForMainWindow(page);
        await reloadGame(page);
        assert.equal(await controlled(page), false, 'no worker controls the page');
        if (row.missing) {
            await page.waitForTimeout(200);
            assert.ok(server.asked.includes(row.missing), `the worker's way to ${row.missing} was tried`);
        }
        vk.expectClean(faults.filter((fault) => !row.expected?.test(fault)));
    })));
});
