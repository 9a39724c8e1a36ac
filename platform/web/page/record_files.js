// SPDX-License-Identifier: GPL-3.0-or-later
// The record outside the windows: the page's two buttons that save it as a vinkerpo.ini file and
// load it from one, and what another tab's change of it was.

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

    // A stored value in the module's memory as the file's bytes, one a character: its pointer
    // and length, or no pointer and the length -1 for no value, -2 for one that is not bytes.
    function stored_bytes(value) {
        if (value === null)
            return [0, -1];
        const p = Module._malloc(value.length + 1);
        for (let i = 0; i < value.length; i++) {
            const c = value.charCodeAt(i);
            if (c > 255) {
                Module._free(p);
                return [0, -2];
            }
            HEAPU8[p + i] = c;
        }
        return [p, value.length];
    }

    // Whether another tab's change of the record's entry, from one value to the other, was its
    // record reset. Only reads: asked beside a waiting message box too.
    function reset_change(before, after) {
        if (!Bridge.started() || Bridge.ended())
            return false;
        const b = stored_bytes(before);
        const a = stored_bytes(after);
        const reset = Module._vk_reset_change(b[0], b[1], a[0], a[1]) === 1;
        Module._free(b[0]);
        Module._free(a[0]);
        return reset;
    }

    function start() {
        Dom.$("vk-record-save").addEventListener("click", save_record_file);
        const load = Dom.$("vk-record-load");
        load.addEventListener("change", () => load_record_file(load));
    }

    return { start, storage_key, reset_change };
})();
