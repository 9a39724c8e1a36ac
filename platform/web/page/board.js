// SPDX-License-Identifier: GPL-3.0-or-later
// The board: the canvas Shape1 and its paint, at most once a frame.

const Board = (() => {

    let canvas = null;
    let ctx = null;
    let dpr = 1;
    let board_dirty = false;
    let paint_all = true;
    let width = 0; // the client area's CSS pixels
    let height = 0;
    let geometry = null; // the board's, from the description: cells, pitch, legend, Line1
    let marked = null; // cells to draw again, by number
    let line_pixel = 0; // Line1's colour as the board's pixels have it
    let first = 0; // the board's first and last cell
    let last = 0;

    // The top-left corner of cell n in twips.
    function cell_place(n) {
        const g = geometry;
        if (n === 0)
            return [g.legend_left, g.food_legend_top];
        if (n === 1)
            return [g.legend_left, g.mine_legend_top];
        const r = Math.trunc((n - 1) / g.columns);
        const c = (n - 1) % g.columns;
        return [(g.columns - 1 - c) * g.pitch, (r - 1) * g.pitch];
    }
    let twips_per_pixel = 15; // from the description, once the board is attached
    const device = (twips) => Math.round(twips * dpr / twips_per_pixel);
    const stroke = () => Math.max(1, Math.round(dpr));
    function cell_rect(n) {
        const p = cell_place(n);
        const x = device(p[0]);
        const y = device(p[1]);
        return [x, y, device(p[0] + geometry.cell) - x, device(p[1] + geometry.cell) - y];
    }
    const meets = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    const css = (c) => "#" + (c & 0xffffff).toString(16).padStart(6, "0");

    function draw_cell(n, fills, borders, plains) {
        const r = cell_rect(n);
        const fill = HEAPU32[fills + n];
        const border = HEAPU32[borders + n];
        const b = stroke();
        if (HEAPU8[plains + n]) {
            ctx.fillStyle = css(border);
            ctx.fillRect(r[0], r[1], r[2], r[3]);
            if (border !== fill) {
                ctx.fillStyle = css(fill);
                ctx.fillRect(r[0] + b, r[1] + b, r[2] - 2 * b, r[3] - 2 * b);
            }
            return;
        }
        // The round outline a board cell has until the load sequence makes it plain.
        ctx.beginPath();
        ctx.ellipse(r[0] + r[2] / 2, r[1] + r[3] / 2, (r[2] - b) / 2, (r[3] - b) / 2, 0, 0, 2 * Math.PI);
        ctx.fillStyle = css(fill);
        ctx.fill();
        ctx.lineWidth = b;
        ctx.strokeStyle = css(border);
        ctx.stroke();
    }

    function draw_line() {
        ctx.fillStyle = geometry.line_colour;
        ctx.fillRect(0, device(geometry.line_top), device(geometry.line_right), stroke());
    }

    function set_up_canvas() {
        dpr = window.devicePixelRatio || 1;
        canvas.width = Math.round(width * dpr);
        canvas.height = Math.round(height * dpr);
        ctx = canvas.getContext("2d", { alpha: false });
        image = null;
        paint_all = true;
        board_dirty = true;
        Timers.request_frame();
    }

    // The board's pixels as the canvas has them, kept here once every cell is plain (from the
    // end of the load sequence on): a frame then works out the changed cells' squares in this
    // copy and puts each on the canvas in one call, where drawing them would take the canvas
    // a clip and a few hundred fills a frame. Before that, and for a full paint of round cells,
    // the canvas draws.
    let image = null; // ImageData of the canvas's size, or null until the first plain paint
    let pixels = null; // its pixels as 0xAABBGGRR
    let all_plain = false;
    const square = new Int32Array(4); // a cell's square: left, top, right, bottom (exclusive)
    const clip = new Int32Array(4); // the square being worked out
    const pixel = (c) => 0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff);

    function cell_box(n) {
        const g = geometry;
        let x, y;
        if (n < 2) {
            x = g.legend_left;
            y = n === 0 ? g.food_legend_top : g.mine_legend_top;
        } else {
            x = (g.columns - 1 - (n - 1) % g.columns) * g.pitch;
            y = (Math.trunc((n - 1) / g.columns) - 1) * g.pitch;
        }
        square[0] = device(x);
        square[1] = device(y);
        square[2] = device(x + g.cell);
        square[3] = device(y + g.cell);
    }

    function fill_pixels(x0, y0, x1, y1, value) {
        x0 = Math.max(x0, clip[0]);
        y0 = Math.max(y0, clip[1]);
        x1 = Math.min(x1, clip[2]);
        y1 = Math.min(y1, clip[3]);
        const w = image.width;
        for (let y = y0; y < y1; ++y)
            pixels.fill(value, y * w + x0, y * w + x1);
    }

    function work_out_cell(n, fills, borders, b) {
        cell_box(n);
        if (square[0] >= clip[2] || square[2] <= clip[0] || square[1] >= clip[3] || square[3] <= clip[1])
            return;
        const fill = HEAPU32[fills + n];
        const border = HEAPU32[borders + n];
        fill_pixels(square[0], square[1], square[2], square[3], pixel(border));
        if (border !== fill)
            fill_pixels(square[0] + b, square[1] + b, square[2] - b, square[3] - b, pixel(fill));
    }

    // The square clip as a full paint leaves it: black, every cell reaching into it in the order
    // of their numbers, Line1.
    function work_out(fills, borders) {
        fill_pixels(clip[0], clip[1], clip[2], clip[3], 0xff000000);
        const pitch = device(geometry.pitch);
        const size = device(geometry.cell);
        const s_lo = Math.max(0, Math.trunc((clip[0] - size) / pitch) - 1);
        const s_hi = Math.min(geometry.columns - 1, Math.trunc((clip[2] - 1) / pitch) + 1);
        const k_lo = Math.max(0, Math.trunc((clip[1] - size) / pitch) - 1);
        const k_hi = Math.min(geometry.rows - 1, Math.trunc((clip[3] - 1) / pitch) + 1);
        const b = stroke();
        work_out_cell(0, fills, borders, b);
        work_out_cell(1, fills, borders, b);
        // Cell numbers grow to the left along a row and down the rows.
        for (let k = k_lo; k <= k_hi; ++k) {
            for (let s = s_hi; s >= s_lo; --s)
                work_out_cell(geometry.columns * (k + 2) - s, fills, borders, b);
        }
        const top = device(geometry.line_top);
        fill_pixels(0, top, device(geometry.line_right), top + stroke(), line_pixel);
    }

    function put(x0, y0, x1, y1) {
        ctx.putImageData(image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }

    // At most once a frame: black over the changed cells' squares, and every cell reaching into
    // them drawn again in the order of their numbers, clipped to them, and Line1 over the last
    // row, as the desktop paints.
    function paint() {
        if (!ctx || !Bridge.started())
            return;
        board_dirty = false;
        const count = Module._vk_board_take_changed();
        if (!count && !paint_all)
            return;
        const fills = Module._vk_board_fills() >> 2;
        const borders = Module._vk_board_borders() >> 2;
        const plains = Module._vk_board_plains();
        ++Timers.counters.paints;
        if (!all_plain)
            all_plain = HEAPU8.subarray(plains, plains + last + 1).every((p, n) => p || (n > 1 && n < first));
        if (!all_plain) {
            draw(count, fills, borders, plains);
            return;
        }
        if (!image || paint_all) {
            paint_all = false;
            if (!image) {
                image = ctx.createImageData(canvas.width, canvas.height);
                pixels = new Uint32Array(image.data.buffer);
            }
            clip.set([0, 0, canvas.width, canvas.height]);
            work_out(fills, borders);
            put(0, 0, canvas.width, canvas.height);
            return;
        }
        const changed = Module._vk_board_changed() >> 2;
        for (let i = 0; i < count; ++i) {
            cell_box(HEAP32[changed + i]);
            clip.set(square);
            work_out(fills, borders);
            put(clip[0], clip[1], clip[2], clip[3]);
        }
    }

    // The canvas's own drawing, while a cell still has its round outline.
    function draw(count, fills, borders, plains) {
        if (paint_all) {
            paint_all = false;
            ctx.fillStyle = "#000000";
            ctx.fillRect(0, 0, canvas.width, canvas.height);
            for (let n = 0; n <= last; ++n) {
                if (n < 2 || n >= first)
                    draw_cell(n, fills, borders, plains);
            }
            draw_line();
            return;
        }
        const changed = Module._vk_board_changed() >> 2;
        const rects = [];
        for (let i = 0; i < count; ++i)
            rects.push(cell_rect(HEAP32[changed + i]));
        marked.fill(0);
        const pitch = device(geometry.pitch);
        const size = device(geometry.cell);
        ctx.save();
        ctx.beginPath();
        for (const d of rects)
            ctx.rect(d[0], d[1], d[2], d[3]);
        ctx.clip();
        ctx.fillStyle = "#000000";
        for (const d of rects) {
            ctx.fillRect(d[0], d[1], d[2], d[3]);
            const s_lo = Math.max(0, Math.trunc((d[0] - size) / pitch) - 1);
            const s_hi = Math.min(geometry.columns - 1, Math.trunc((d[0] + d[2] - 1) / pitch) + 1);
            const k_lo = Math.max(0, Math.trunc((d[1] - size) / pitch) - 1);
            const k_hi = Math.min(geometry.rows - 1, Math.trunc((d[1] + d[3] - 1) / pitch) + 1);
            for (let k = k_lo; k <= k_hi; ++k) {
                for (let s = s_lo; s <= s_hi; ++s) {
                    const n = geometry.columns * (k + 2) - s;
                    if (meets(cell_rect(n), d))
                        marked[n] = 1;
                }
            }
            for (const n of [0, 1]) {
                if (meets(cell_rect(n), d))
                    marked[n] = 1;
            }
        }
        for (let n = 0; n <= last; ++n) {
            if (marked[n])
                draw_cell(n, fills, borders, plains);
        }
        draw_line();
        ctx.restore();
    }

    // The main window's client area gets the canvas.
    function attach(client, client_width, client_height) {
        geometry = Bridge.description().board;
        twips_per_pixel = Bridge.description().twips_per_pixel;
        first = geometry.first_cell;
        last = geometry.last_cell;
        marked = new Uint8Array(last + 1);
        line_pixel = pixel(Number.parseInt(geometry.line_colour.slice(1), 16));
        width = client_width;
        height = client_height;
        canvas = Dom.element("canvas", "", client);
        canvas.id = "Shape1";
        canvas.style.width = width + "px";
        canvas.style.height = height + "px";
        set_up_canvas();
    }

    // The main window has gone.
    function drop() {
        canvas = ctx = null;
    }

    // A change of the screen's pixel ratio (a zoom, another screen) draws the board afresh.
    function resized() {
        if (canvas && (window.devicePixelRatio || 1) !== dpr)
            set_up_canvas();
    }

    Bridge.offer({
        boardChanged: () => {
            board_dirty = true;
            if (Bridge.started())
                Timers.request_frame();
        },
    });
    return { attach, drop, paint, resized, dirty: () => board_dirty };
})();
