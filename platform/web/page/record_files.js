// SPDX-License-Identifier: GPL-3.0-or-later
// The record outside the windows: the page's two buttons that save it as a vinkerpo.ini file and
// load it from one.

const RecordFiles = (() => {
    // The record file's name, and its entry in the page's storage.
    const storage_key = "vinkerpo.ini";


    function save_record_file() {
        if (!Bridge.started())
            return;
        const length = Module._malloc(4);
        const p = Module._vk_record_file(length);
        const bytes = HEAPU8.slice(p, p + HEAP32[length >> 2]);
        Module._free(length);
        const a = document.createElement("a");
        a.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        a.download = storage_key;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    }

    function load_record_file(input) {
        const file = input.files && input.files[0];
        if (!file || !Bridge.started() || Bridge.ended())
            return;
        const name = file.name;
        input.value = "";
        file.arrayBuffer().then((data) => {
            const bytes = new Uint8Array(data);
            Bridge.post(() => {
                const p = Module._malloc(bytes.length + 1);
                HEAPU8.set(bytes, p);
                let got = 1;
                Bridge.enter(() => {
                    got = Module._vk_load_record_file(p, bytes.length);
                });
                Module._free(p);
                // The browser's file control would have shown the file's name; the page says
                // what it took from it.
                if (got === 0)
                    Dom.$("vk-status").textContent = "Tiedostossa " + name + " ei ole ennätystä.";
                else if (got === 1)
                    Dom.$("vk-status").textContent = "Ennätys luettu tiedostosta " + name + ".";
            });
        }, () => {
            Dom.$("vk-status").textContent = "Tiedostoa " + name + " ei voitu lukea.";
        });
    }

    function start() {
        Dom.$("vk-record-save").addEventListener("click", save_record_file);
        const load = Dom.$("vk-record-load");
        load.addEventListener("change", () => load_record_file(load));
    }

    return { start, storage_key };
})();
