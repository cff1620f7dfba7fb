// Reads non-interlaced 8-bit RGB and RGBA, and palette PNG files (what the canvas and
// plotgraph-headless write) into RGB bytes, and compares two pictures.
"use strict";

const fs = require("fs");
const zlib = require("zlib");

function readPng(file) {
  const data = fs.readFileSync(file);
  if (!data.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
    throw new Error(file + " is not a PNG");
  }
  let at = 8;
  let header = null;
  let palette = Buffer.alloc(0);
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const kind = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") header = body;
    if (kind === "PLTE") palette = body;
    if (kind === "IDAT") idat.push(body);
    at += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const [depth, colourType, , , interlace] = header.subarray(8, 13);
  const indexed = colourType === 3 && [1, 2, 4, 8].includes(depth);
  if (interlace !== 0 || !(indexed || (depth === 8 && (colourType === 2 || colourType === 6)))) {
    throw new Error(file + ": unsupported PNG layout");
  }
  const step = indexed ? 1 : colourType === 2 ? 3 : 4;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = indexed ? Math.ceil((width * depth) / 8) : width * step;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? row[i - step] : 0;
      const b = previous[i];
      const c = i >= step ? previous[i - step] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (row[i] + predictor) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      if (indexed) {
        const bit = x * depth;
        const index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgb, (y * width + x) * 3, index * 3, index * 3 + 3);
      } else {
        row.copy(rgb, (y * width + x) * 3, x * step, x * step + 3);
      }
    }
    previous = row;
  }
  return { width, height, rgb };
}

// null when equal; else how many pixels differ and the first one, for a failure message.
function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return "sizes differ: " + a.width + " x " + a.height + " and " + b.width + " x " + b.height;
  }
  let count = 0;
  let first = null;
  for (let p = 0; p < a.width * a.height; ++p) {
    const k = p * 3;
    if (a.rgb[k] !== b.rgb[k] || a.rgb[k + 1] !== b.rgb[k + 1] || a.rgb[k + 2] !== b.rgb[k + 2]) {
      if (first === null) first = "(" + (p % a.width) + ", " + Math.floor(p / a.width) + ")";
      ++count;
    }
  }
  return count === 0 ? null : count + " pixels differ, the first at " + first;
}

// The colour at (x, y) as [r, g, b].
function pixel(picture, x, y) {
  const k = (y * picture.width + x) * 3;
  return [picture.rgb[k], picture.rgb[k + 1], picture.rgb[k + 2]];
}

module.exports = { readPng, difference, pixel };
