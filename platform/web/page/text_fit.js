// SPDX-License-Identifier: GPL-3.0-or-later
// The texts as wide in every browser as the font makes them, so that each breaks into the
// desktop's lines and none is cut. WebKitGTK, where the desktop hints its fonts fully or
// moderately (or says nothing of it, as a bare X server), lays a web font out with every
// letter's advance rounded to a whole pixel, and no style turns that off: at 10 pixels the
// windows' texts come out some 7 % wider than the font's own widths, which the desktop and the
// other engines use. Once the fonts have loaded, the page measures each font it shows (size and
// weight) on its own texts at that size and at ten times it, where a pixel is a tenth as much of
// a letter, and sets the difference a letter as the custom property --vk-fit-SIZE-WEIGHT, which
// every letter spacing of that font adds. Where the engine keeps the font's widths the
// difference is nil, and nothing is set.

const TextFit = (() => {
    // Below this a letter or a blank (in pixels), the engine lays the font out as it is.
    const nil = 0.01;

    const property = (what, size, weight) => "--vk-fit-" + what + size + "-" + weight;

    // The letter spacing and the word spacing for a font of `size` pixels and `weight` with
    // `own` pixels of its own: what the page writes into an element's style. A blank takes the
    // letter spacing too, and the word spacing on top.
    function spacing(size, weight, own) {
        return "calc(" + own + "px + var(" + property("", size, weight) + ", 0px))";
    }
    function word_spacing(size, weight, own) {
        return "calc(" + own + "px + var(" + property("word-", size, weight) + ", 0px))";
    }

    // The texts the page shows now, each element's own, by font.
    function texts_by_font() {
        const fonts = new Map();
        for (const e of document.body.querySelectorAll("*")) {
            let text = "";
            for (const n of e.childNodes)
                if (n.nodeType === Node.TEXT_NODE)
                    text += n.textContent;
            text = text.replace(/\s+/g, "");
            if (!text || e.closest("script, noscript, style"))
                continue;
            const style = getComputedStyle(e);
            const size = Math.round(parseFloat(style.fontSize));
            const key = size + "-" + style.fontWeight;
            if (!fonts.has(key))
                fonts.set(key, { size, weight: style.fontWeight, family: style.fontFamily, text: "" });
            fonts.get(key).text += text;
        }
        return fonts;
    }

    function fit() {
        const probe = document.createElement("span");
        probe.style.cssText = "position:absolute;left:0;top:0;visibility:hidden;white-space:pre;"
            + "letter-spacing:0;word-spacing:0;font-kerning:normal";
        document.body.appendChild(probe);
        // How much wider than the font's own the engine lays `text` out, in pixels.
        const extra = (text, f) => {
            probe.textContent = text;
            probe.style.fontSize = f.size + "px";
            const laid = probe.getBoundingClientRect().width;
            probe.style.fontSize = f.size * 10 + "px";
            return laid - probe.getBoundingClientRect().width / 10;
        };
        const root = document.documentElement.style;
        const blanks = " ".repeat(20);
        for (const f of texts_by_font().values()) {
            probe.style.fontFamily = f.family;
            probe.style.fontWeight = f.weight;
            const letter = -extra(f.text, f) / f.text.length;
            const blank = (extra("|" + blanks + "|", f) - extra("||", f)) / blanks.length;
            const word = -blank - letter;
            if (Math.abs(letter) >= nil)
                root.setProperty(property("", f.size, f.weight), letter.toFixed(4) + "px");
            if (Math.abs(word) >= nil)
                root.setProperty(property("word-", f.size, f.weight), word.toFixed(4) + "px");
        }
        probe.remove();
    }

    // Once the site's fonts are there (a text measured in a stand-in font would say nothing).
    function start() {
        const family = '"Vinkerpo Sans"';
        Promise.all([document.fonts.load("400 12px " + family), document.fonts.load("700 12px " + family)])
            .then(() => document.fonts.ready)
            .then(fit, () => {});
    }

    return { spacing, word_spacing, start };
})();
