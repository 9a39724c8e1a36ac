// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the PNG files the tests compare (Chromium's screenshots, the desktop's grabs): 8-bit
// greyscale, RGB, palette or RGBA, not interlaced, into { width, height, rgb(x, y) } with the
// colour as 0xRRGGBB. No colour management: the bytes as stored.
import zlib from 'node:zlib';

export function readPng(buffer) {
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    if (!buffer.subarray(0, 8).equals(signature))
        throw new Error('not a PNG file');
    let width = 0, height = 0, depth = 0, type = 0, interlace = 0, palette = null;
    const idat = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const kind = buffer.toString('latin1', at + 4, at + 8);
        const data = buffer.subarray(at + 8, at + 8 + length);
        if (kind === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            [depth, type] = [data[8], data[9]];
            interlace = data[12];
        } else if (kind === 'PLTE') {
            palette = data;
        } else if (kind === 'IDAT') {
            idat.push(data);
        } else if (kind === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
    if (depth !== 8 || !channels || interlace)
        throw new Error(`PNG of depth ${depth}, colour type ${type}, interlace ${interlace}: not read`);
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const up = y ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? out[i - channels] : 0;
            const b = up[i];
            const c = i >= channels ? up[i - channels] : 0;
            let v = line[i];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            } else if (filter !== 0) {
                throw new Error(`PNG line filter ${filter}`);
            }
            out[i] = v & 0xff;
        }
    }
    const rgb = (x, y) => {
        const i = (y * width + x) * channels;
        if (type === 0 || type === 4)
            return pixels[i] * 0x10101;
        if (type === 3)
            return palette.readUIntBE(pixels[i] * 3, 3);
        return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    };
    return { width, height, rgb };
}
