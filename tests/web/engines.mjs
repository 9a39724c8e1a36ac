// SPDX-License-Identifier: GPL-3.0-or-later
// The three engines the web tests run the page in, each behind one small interface, a tab:
//   tab.engine                           'chromium', 'firefox' or 'webkit'
//   tab.evaluate(fn, arg)                fn(arg) run in the page, and its result (a promise awaited)
//   tab.waitForFunction(fn, arg, opts)   until fn(arg) is truthy in the page, { timeout } ms at most
//   tab.waitForTimeout(ms)
//   tab.keyboard.press(name)             a key by its DOM name ('Control', 'ArrowUp', 'p', ' ',
//                                        'F7') or a chord ('Alt+a'), pressed and let go
//   tab.click(selector)                  a click on the element, as a mouse does
//   tab.screenshot(selector)             the element as the engine paints it, a PNG in a Buffer
//   tab.setInputFile(selector, file)     { name, buffer } put into a file input, as a chooser does
//   tab.faults()                         the page's script errors and console errors so far
//   tab.close()
// The names are those of a Playwright page, so the harness' readers of the page take a
// Chromium page and any tab alike. Chromium is Debian's chromium through Playwright, Firefox is
// Debian's firefox-esr through Puppeteer over WebDriver BiDi, WebKit is WebKitGTK's MiniBrowser
// through WebKitWebDriver and Selenium, on an Xvfb display of its own.
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const allEngines = ['chromium', 'firefox', 'webkit'];

// The size every engine shows the page at, in CSS pixels, one device pixel each.
export const viewport = { width: 900, height: 800 };

const executable = (variable, names, what) => {
    if (process.env[variable])
        return process.env[variable];
    for (const name of names) {
        if (path.isAbsolute(name)) {
            if (fs.existsSync(name))
                return name;
            continue;
        }
        for (const dir of (process.env.PATH || '').split(path.delimiter)) {
            const file = path.join(dir || '.', name);
            try {
                fs.accessSync(file, fs.constants.X_OK);
                return file;
            } catch {
                // not here
            }
        }
    }
    throw new Error(`no ${what} (install it, or set ${variable})`);
};

// Debian's browsers, or the one an environment variable names. None is downloaded.
export const chromiumPath = () => executable('VINKERPO_CHROMIUM', ['chromium', 'chromium-browser'],
    'chromium on PATH (Debian\'s chromium)');
export const firefoxPath = () => executable('VINKERPO_FIREFOX', ['firefox-esr', 'firefox'],
    'firefox-esr on PATH (Debian\'s firefox-esr)');
export const miniBrowserPath = () => executable('VINKERPO_MINIBROWSER',
    ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'],
    'MiniBrowser (Debian\'s libwebkit2gtk-4.1-0)');
export const webkitDriverPath = () => executable('VINKERPO_WEBKIT_DRIVER', ['WebKitWebDriver'],
    'WebKitWebDriver on PATH (Debian\'s webkit2gtk-driver)');

// The page's faults as a page of the site collects them itself, for an engine that reports
// none: console.error, an uncaught error, a file that failed to load, a promise nobody caught.
// Runs before the page's own scripts.
export const faultWatcherSource = `(() => {
    const faults = (window.__vkFaults = []);
    const error = console.error;
    console.error = function (...args) {
        faults.push('console error: ' + args.map(String).join(' '));
        return error.apply(this, args);
    };
    addEventListener('error', (e) => faults.push(e instanceof ErrorEvent
        ? 'script error: ' + e.message
        : 'failed to load: ' + (e.target && (e.target.src || e.target.href))), true);
    addEventListener('unhandledrejection', (e) => faults.push('script error: unhandled rejection: '
        + (e.reason && e.reason.message ? e.reason.message : String(e.reason))));
})();`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// 'Alt+a' as ['Alt', 'a']; '+' alone is the key itself.
const chord = (name) => (name.length > 1 && name.includes('+') ? name.split('+') : [name]);

const source = (fn, arg) => `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)});`;

// Polls fn(arg) in the page every 25 ms until it is truthy; an engine with no wait of its own.
async function poll(tab, fn, arg, { timeout = 30000 } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
        const value = await tab.evaluate(fn, arg);
        if (value)
            return value;
        if (Date.now() > until)
            throw new Error(`${tab.engine}: waited ${timeout} ms for ${String(fn).slice(0, 120)}`);
        await sleep(25);
    }
}

// A file of the given name and bytes in a folder of its own, for a chooser that takes a path.
function tempFile({ name, buffer }) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vinkerpo-file-'));
    const file = path.join(dir, name);
    fs.writeFileSync(file, buffer);
    return file;
}

// --- Chromium -----------------------------------------------------------------------------------

// Headless Chromium as a fresh profile (Playwright makes a new user-data-dir each launch). The
// sandbox is left out only for root, where Chromium refuses to start with it.
export function launchChromium() {
    const root = process.getuid?.() === 0;
    return chromium.launch({
        executablePath: chromiumPath(),
        headless: true,
        chromiumSandbox: !root,
        args: [
            '--disable-gpu',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    });
}

// A tab over a Playwright page; `faults` is the list the harness' watchPage fills for it.
export function chromiumTab(page, faults) {
    return {
        engine: 'chromium',
        page,
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitForFunction: (fn, arg, options) => page.waitForFunction(fn, arg, options),
        waitForTimeout: (ms) => page.waitForTimeout(ms),
        keyboard: { press: (name) => page.keyboard.press(name) },
        click: (selector) => page.click(selector),
        screenshot: (selector) => page.locator(selector).screenshot({ animations: 'disabled' }),
        setInputFile: (selector, { name, buffer }) => page.setInputFiles(selector,
            { name, mimeType: 'application/octet-stream', buffer }),
        faults: async () => faults,
        close: () => page.context().close(),
    };
}

// --- Firefox ------------------------------------------------------------------------------------

export function launchFirefox() {
    return puppeteer.launch({
        browser: 'firefox',
        executablePath: firefoxPath(),
        headless: true,
        extraPrefsFirefox: {
            'browser.shell.checkDefaultBrowser': false,
            'datareporting.policy.dataSubmissionEnabled': false,
            'toolkit.telemetry.reportingpolicy.firstRun': false,
        },
    });
}

// What a page of Playwright's or Puppeteer's (their events are alike) did wrong, into a list:
// script errors, console errors, error answers, requests to another host than `base`.
export function watchFaults(page, base) {
    const faults = [];
    page.on('pageerror', (error) => faults.push(`script error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error')
            faults.push(`console error: ${message.text()}`);
    });
    page.on('request', (request) => {
        const url = request.url();
        if (!url.startsWith(base) && !url.startsWith('data:') && !url.startsWith('blob:'))
            faults.push(`request to another host: ${url}`);
    });
    page.on('response', (response) => {
        if (response.status() >= 400)
            faults.push(`HTTP ${response.status()} for ${response.url()}`);
    });
    return faults;
}

// A fresh browser context (its own storage) with one page, `setup` run before the page's
// scripts, at `url` once it has loaded.
export async function firefoxTab(browser, url, base, { setup, setupArg, inits = [] } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const faults = watchFaults(page, base);
    await page.setViewport({ ...viewport, deviceScaleFactor: 1 });
    if (setup)
        await page.evaluateOnNewDocument(setup, setupArg);
    for (const init of inits)
        await page.evaluateOnNewDocument(init);
    await page.goto(url, { waitUntil: 'load' });
    return {
        engine: 'firefox',
        page,
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitForFunction: (fn, arg, { timeout = 30000 } = {}) =>
            page.waitForFunction(fn, { timeout, polling: 25 }, arg),
        waitForTimeout: sleep,
        keyboard: {
            press: async (name) => {
                const keys = chord(name);
                for (const k of keys)
                    await page.keyboard.down(k);
                for (const k of [...keys].reverse())
                    await page.keyboard.up(k);
            },
        },
        click: (selector) => page.click(selector),
        screenshot: async (selector) => Buffer.from(await (await page.$(selector)).screenshot()),
        setInputFile: async (selector, file) => (await page.$(selector)).uploadFile(tempFile(file)),
        faults: async () => faults,
        close: () => context.close(),
    };
}

// --- WebKit -------------------------------------------------------------------------------------

const freePort = () => new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
        const { port } = server.address();
        server.close(() => resolve(port));
    });
});

// An Xvfb display of its own, its X resources set to `hinting` ('hintfull', 'hintslight', ...;
// null leaves them unset, as a bare X server has them). -noreset keeps the resources when the
// last window closes.
async function startXvfb(hinting) {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp',
        '-noreset'], { stdio: ['ignore', 'pipe', 'ignore'] });
    const display = await new Promise((resolve, reject) => {
        let out = '';
        xvfb.stdout.on('data', (chunk) => {
            out += chunk;
            if (out.includes('\n'))
                resolve(`:${out.trim()}`);
        });
        xvfb.on('error', reject);
        xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it named its display`)));
    });
    if (hinting)
        execFileSync('xrdb', ['-merge'], {
            env: { ...process.env, DISPLAY: display },
            input: `Xft.hinting: 1\nXft.hintstyle: ${hinting}\n`,
        });
    return { display, stop: () => xvfb.kill() };
}

// WebKitGTK's MiniBrowser on a display of its own through WebKitWebDriver: one session, which
// every tab of it reuses (a session takes a second or two to start).
export async function launchWebKit({ hinting = null } = {}) {
    const x = await startXvfb(hinting);
    const port = await freePort();
    const driverProcess = spawn(webkitDriverPath(), [`--port=${port}`, '--replace-on-new-session'],
        { env: { ...process.env, DISPLAY: x.display }, stdio: 'ignore' });
    const stopAll = () => {
        driverProcess.kill();
        x.stop();
    };
    // A test process that ends without its after hooks leaves no X server or driver behind.
    process.once('exit', stopAll);
    try {
        for (let i = 0; ; i++) {
            const up = await fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok, () => false);
            if (up)
                break;
            if (i > 200)
                throw new Error('WebKitWebDriver did not start');
            await sleep(25);
        }
        const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] },
        }).build();
        await driver.manage().window().setRect(viewport);
        return {
            driver,
            hinting,
            close: async () => {
                await driver.quit().catch(() => {});
                stopAll();
            },
        };
    } catch (error) {
        stopAll();
        throw error;
    }
}

const webkitKeys = {
    Control: Key.CONTROL, Alt: Key.ALT, Shift: Key.SHIFT, Enter: Key.ENTER, Escape: Key.ESCAPE,
    ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT, Tab: Key.TAB, F7: Key.F7,
};

// The session's page at `url` with fresh storage. `url` is a page of the site whose server puts
// `inits` (scripts) in front of the page's own (the harness' serveSite does, for a
// ?vk-init=... query): WebDriver runs nothing in a page before its scripts.
export async function webkitTab(webkit, blankUrl, url) {
    const driver = webkit.driver;
    // Another tab's page stopped, its storage cleared, and the site's worker with its caches
    // gone: it would answer the next load from its cache, without the scripts put in front.
    await driver.get(blankUrl);
    await driver.executeScript(`localStorage.clear(); sessionStorage.clear();
        const jobs = [];
        if (navigator.serviceWorker)
            jobs.push(navigator.serviceWorker.getRegistrations()
                .then((all) => Promise.all(all.map((r) => r.unregister()))));
        if (window.caches)
            jobs.push(caches.keys().then((all) => Promise.all(all.map((k) => caches.delete(k)))));
        return Promise.all(jobs).then(() => true);`);
    await driver.get(url);
    const tab = {
        engine: 'webkit',
        driver,
        evaluate: (fn, arg) => driver.executeScript(`return ${source(fn, arg)}`),
        waitForFunction: (fn, arg, options) => poll(tab, fn, arg, options),
        waitForTimeout: sleep,
        keyboard: {
            press: async (name) => {
                const keys = chord(name).map((k) => webkitKeys[k] ?? k);
                let actions = driver.actions({ async: true });
                for (const k of keys)
                    actions = actions.keyDown(k);
                for (const k of [...keys].reverse())
                    actions = actions.keyUp(k);
                await actions.perform();
            },
        },
        click: async (selector) => (await driver.findElement(By.css(selector))).click(),
        screenshot: async (selector) => Buffer.from(
            await (await driver.findElement(By.css(selector))).takeScreenshot(), 'base64'),
        setInputFile: async (selector, file) =>
            (await driver.findElement(By.css(selector))).sendKeys(tempFile(file)),
        faults: () => driver.executeScript('return window.__vkFaults || ["the page has no fault watcher"]'),
        close: () => driver.get(blankUrl),
    };
    return tab;
}
