// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: once the game has loaded (its main() has run the load sequence), the page listens to
// the player and the browser, and the timers start.

const Start = (() => {
    let ready_resolve;
    const ready = new Promise((resolve) => {
        ready_resolve = resolve;
    });

    function start() {
        Bridge.start();
        const key = RecordFiles.storage_key;
        try {
            window.localStorage.getItem(key);
        } catch {
            Dom.$("vk-status").textContent = "Selain ei anna sivun tallentaa tietoja: ennätys ei säily.";
        }
        Keys.start();
        // The game's windows have no context menu of the browser's.
        document.addEventListener("contextmenu", (e) => {
            if (e.target.closest && e.target.closest(".vk-window, .vk-modal"))
                e.preventDefault();
        });
        document.addEventListener("pointerdown", Services.open_audio);
        document.addEventListener("keydown", Services.open_audio);
        window.addEventListener("pagehide", () => {
            if (Bridge.ended())
                return;
            if (Bridge.busy()) {
                // A box is waiting: the record is written from beside it.
                Bridge.beside_box(() => Module._vk_unload());
                return;
            }
            Bridge.enter(() => Module._vk_unload());
        });
        document.addEventListener("visibilitychange", () => {
            if (document.visibilityState === "hidden")
                Bridge.call(() => Module._vk_save_record());
        });
        window.addEventListener("storage", (e) => {
            if (e.key === key || e.key === null)
                Bridge.post(() => Bridge.enter(() => Module._vk_take_stored_record()));
        });
        window.addEventListener("resize", Board.resized);
        RecordFiles.start();
        TextFit.start();
        Timers.start();
        ready_resolve();
    }

    // What the benchmarks and the tests read.
    window.vinkerpo = Object.freeze({
        counters: () => JSON.parse(JSON.stringify(Timers.counters)),
        ready,
    });

    Module["printErr"] = Services.status;
    Module["postRun"] = [start];
    Module["onAbort"] = () => {
        const s = document.getElementById("vk-status");
        if (s)
            s.textContent = "Peli ei käynnistynyt tässä selaimessa.";
    };

    return { ready };
})();
