// SPDX-License-Identifier: GPL-3.0-or-later
// The game without a network: the site's service worker (sw.js beside index.html) keeps the site
// once it has been opened. It is registered once the page has loaded, so that its own download of
// the site never comes before the game's. A browser without service workers, a page opened from a
// file, a registration refused: the game goes on from the network, as it would without a worker.

const Offline = (() => {
    function register() {
        try {
            if (location.protocol !== "http:" && location.protocol !== "https:")
                return;
            const workers = navigator.serviceWorker;
            if (!workers)
                return;
            Promise.resolve(workers.register("sw.js")).catch(() => {});
        } catch {
            // no worker then
        }
    }

    function start() {
        if (document.readyState === "complete")
            register();
        else
            window.addEventListener("load", register, { once: true });
    }

    return { start };
})();
