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
        TouchPlay.start();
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
        // Another tab changed the record or its own entry beside it ("vinkerpo.ini#...").
        window.addEventListener("storage", (e) => {
            if (e.key === null || e.key === key || e.key.startsWith(key + "#"))
                Bridge.post(() => Bridge.enter(() => Module._vk_take_stored_record()));
        });
        window.addEventListener("resize", Board.resized);
        RecordFiles.start();
        TextFit.start();
        Timers.start();
        Offline.start();
        ready_resolve();
    }

    // What the benchmarks and the tests read.
    window.vinkerpo = Object.freeze({
        counters: () => JSON.parse(JSON.stringify(Timers.counters)),
        ready,
    });

    // The game's module is fetched and started by the page (emscripten hands it the imports),
    // so that a file the browser could not fetch or start costs one line on the page saying
    // what happened, and no error in the console. The browser tells a dropped connection from a
    // blocked request no better than "Failed to fetch": one line says both.
    const not_loaded = "Pelin tiedostoja ei saatu ladattua: ";
    const has_wasm = typeof WebAssembly === "object" && WebAssembly !== null
        && typeof WebAssembly.instantiate === "function";
    if (!has_wasm) {
        // Emscripten's start-up aborts with a throw when it finds no WebAssembly: with a stand-in
        // it goes on to wait for the module, which never comes, and the page says why.
        globalThis.WebAssembly = {};
    }

    function say(line) {
        Dom.$("vk-status").textContent = line;
    }

    // The line for a fetch that failed before any answer came.
    function unreachable() {
        if (navigator.onLine === false)
            return not_loaded + "laite ei ole verkossa.";
        // A frame sandboxed without its own origin may not fetch the site's files.
        if (window.origin === "null")
            return not_loaded + "sivu on kehyksessä, joka ei anna sen hakea omia tiedostojaan.";
        return not_loaded + "yhteys katkesi tai selain esti pyynnön.";
    }

    function instantiate_wasm(imports, receive) {
        if (!has_wasm) {
            say("Peli ei käynnistynyt: tämä selain ei salli WebAssemblyä, jota peli tarvitsee.");
            return {};
        }
        // emscripten's own output names the file beside its script.
        const file = wasmBinaryFile;
        const name = file.replace(/^.*\//, "");
        // A failure the page names itself; any other comes from the browser.
        const failed = (line) => Promise.reject({ line });
        let answered = false;
        fetch(file, { credentials: "same-origin" }).then((response) => {
            answered = true;
            if (response.status === 404 || response.status === 410)
                return failed(not_loaded + "palvelimella ei ole tiedostoa " + name + ".");
            if (!response.ok)
                return failed(not_loaded + "palvelin vastasi virheellä " + response.status + ".");
            // Compiled as it arrives when the server names its type, as it should.
            const typed = /^application\/wasm\b/.test(response.headers.get("Content-Type") || "");
            if (typed && typeof WebAssembly.instantiateStreaming === "function")
                return WebAssembly.instantiateStreaming(response, imports);
            return response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        }).then((result) => receive(result.instance, result.module), (error) => {
            if (error && error.line)
                say(error.line);
            else if (!answered)
                say(unreachable());
            else if (error instanceof WebAssembly.CompileError)
                say("Peli ei käynnistynyt: selain ei hyväksynyt pelin tiedostoa " + name + ".");
            else if (error instanceof TypeError)
                say(not_loaded + "yhteys katkesi kesken latauksen.");
            else
                say("Peli ei käynnistynyt tässä selaimessa.");
        });
        return {};
    }

    Module["instantiateWasm"] = instantiate_wasm;
    Module["printErr"] = Services.status;
    Module["postRun"] = [start];
    Module["onAbort"] = () => {
        const s = document.getElementById("vk-status");
        if (s)
            s.textContent = "Peli ei käynnistynyt tässä selaimessa.";
    };

    return { ready };
})();
