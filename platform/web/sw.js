// SPDX-License-Identifier: GPL-3.0-or-later
// The site's service worker: after the first visit it keeps every file of the site in a cache of
// this build's own and answers the page from it, so that the game starts with no network. The
// build writes this build's name (the version and a hash of the other files) and the files' names
// in here (web/service_worker.cmake). A new build deployed is a worker of other bytes: the
// browser finds it when the page is next opened, installs it beside the old one, and it takes over
// at once and removes the caches of older builds, so the visit after that plays the new build.

const build = "@VINKERPO_CACHE@";
const site_files = ["./", ..."@VINKERPO_SITE_FILES@".split(" ")];

// Caches belong to the whole host: the name carries the site's address, so that another copy of
// the game under another path of the same host keeps its own.
const cache_prefix = `vinkerpo ${self.registration.scope} `;
const cache_name = cache_prefix + build;

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(cache_name);
        // Each file asked of the server again: the browser's HTTP cache may still hold a file of
        // an older build, which would then be kept beside the others of this one.
        await cache.addAll(site_files.map((f) => new Request(f, { cache: "no-cache" })));
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(cache_prefix) && name !== cache_name)
                await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

// A file of the site from the cache, anything else (or a file the cache lost) from the network.
// A cache the browser refuses to open leaves the page on the network as if there were no worker.
async function answer(request) {
    try {
        const kept = await caches.match(request, {
            cacheName: cache_name,
            ignoreSearch: request.mode === "navigate",
        });
        if (kept)
            return kept;
    } catch {
        // the network then
    }
    return fetch(request);
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method === "GET" && request.url.startsWith(self.registration.scope))
        event.respondWith(answer(request));
});
