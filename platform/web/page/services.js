// SPDX-License-Identifier: GPL-3.0-or-later
// What the game asks of the page beside its windows: the beep, the decimal separator, the
// program's end, and its lines on standard error.

const Services = (() => {

    let audio = null;
    let acted = false;
    // The sound output is opened at the player's first key or click: a page may make sound
    // only from then on, and opening it can take the browser a while, which the first beep in
    // the middle of a game (in turbo, a thousand ticks a second) should not wait for.
    function open_audio(e) {
        if (!e.isTrusted)
            return;
        acted = true;
        if (audio || typeof AudioContext === "undefined")
            return;
        try {
            audio = new AudioContext();
        } catch {
            audio = null;
        }
    }

    function beep() {
        const may = navigator.userActivation ? navigator.userActivation.hasBeenActive : acted;
        if (!may || typeof AudioContext === "undefined")
            return;
        try {
            if (!audio)
                audio = new AudioContext();
            if (audio.state === "suspended")
                audio.resume();
            const t = audio.currentTime;
            const o = audio.createOscillator();
            const g = audio.createGain();
            o.type = "square";
            o.frequency.value = 880;
            g.gain.setValueAtTime(0.06, t);
            g.gain.exponentialRampToValueAtTime(0.0001, t + 0.12);
            o.connect(g).connect(audio.destination);
            o.start(t);
            o.stop(t + 0.13);
        } catch {
            // No sound, as on a desktop without one.
        }
    }

    // The language's decimal separator, worked out once for each language: a number format
    // takes the browser some tens of milliseconds to make, at the end of a game.
    const separators = {};
    function decimal_separator() {
        const language = navigator.language;
        if (!(language in separators)) {
            try {
                const part = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === "decimal");
                const c = part ? part.value.charCodeAt(0) : 46;
                separators[language] = c < 128 ? c : 46;
            } catch {
                separators[language] = 46;
            }
        }
        return separators[language];
    }

    // The program's end: every timer stopped, no more events, the windows gone, and the page
    // says how to start again.
    function end_program() {
        Timers.stop();
        Menus.close();
        Boxes.drop();
        Windows.drop_all();
        Dom.$("vk-ended").hidden = false;
        Bridge.end(); // throws through the game's stack
    }

    // One Finnish line on the page for what the game tells on standard error.
    function status(text) {
        if (!/^vinkerpo: /.test(text)) {
            console.warn(text);
            return;
        }
        const line = text.replace(/^vinkerpo: /, "");
        Dom.$("vk-status").textContent = line.charAt(0).toUpperCase() + line.slice(1);
    }

    Bridge.offer({
        beep,
        endProgram: end_program,
        decimalSeparator: decimal_separator,
        status,
    });
    return { open_audio, status };
})();
