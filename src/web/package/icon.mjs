// The app's icon, drawn here rather than downloaded: a mosquito full of blood on a skin-coloured
// tile, as PNG bytes of any size. A maskable icon keeps the mosquito inside the circle every
// launcher's mask leaves whole (the inner 80%).
import {deflateSync} from "node:zlib";

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "latin1");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

export function png(width, height, rgba) {
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    rows[y * (width * 4 + 1)] = 0;
    rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
                        chunk("IDAT", deflateSync(rows, {level: 9})), chunk("IEND", Buffer.alloc(0))]);
}

// Inside tests in unit coordinates (0..1, y down).
function ellipse(cx, cy, rx, ry, degrees) {
  const a = degrees * Math.PI / 180;
  const [c, s] = [Math.cos(a), Math.sin(a)];
  return (x, y) => {
    const u = ((x - cx) * c + (y - cy) * s) / rx;
    const v = (-(x - cx) * s + (y - cy) * c) / ry;
    return u * u + v * v <= 1;
  };
}

function segment(x0, y0, x1, y1, width) {
  return (x, y) => {
    const [dx, dy] = [x1 - x0, y1 - y0];
    const t = Math.max(0, Math.min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)));
    return Math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
  };
}

const dark = [34, 32, 40, 255];
const blood = [196, 30, 40, 255];
const wing = [214, 236, 255, 170];
const legs = [
  [0.42, 0.5, 0.3, 0.66], [0.3, 0.66, 0.24, 0.8], [0.44, 0.52, 0.42, 0.7], [0.42, 0.7, 0.38, 0.86],
  [0.47, 0.5, 0.56, 0.7], [0.56, 0.7, 0.6, 0.86],
];
// Back to front.
const shapes = [
  ...legs.map(([a, b, c, d]) => [segment(a, b, c, d, 0.018), dark]),
  [ellipse(0.63, 0.56, 0.22, 0.1, 28), dark],
  [ellipse(0.65, 0.57, 0.17, 0.065, 28), blood],
  [ellipse(0.43, 0.46, 0.09, 0.085, 0), dark],
  [ellipse(0.34, 0.38, 0.055, 0.055, 0), dark],
  [segment(0.31, 0.36, 0.14, 0.22, 0.018), dark],
  [ellipse(0.55, 0.3, 0.2, 0.065, -35), wing],
  [ellipse(0.6, 0.36, 0.19, 0.055, -12), wing],
];
const tile = [244, 196, 160, 255];

function over(under, [r, g, b, a]) {
  const k = a / 255;
  return [under[0] * (1 - k) + r * k, under[1] * (1 - k) + g * k, under[2] * (1 - k) + b * k, 255];
}

export function icon(size, {maskable = false} = {}) {
  const rgba = Buffer.alloc(size * size * 4);
  const n = 3;  // samples per side of a pixel
  // The plain icon is a rounded tile; the maskable one fills its square and shrinks the mosquito.
  const scale = maskable ? 0.78 : 0.9;
  const inTile = (x, y) => {
    if (maskable) return true;
    const r = 0.18;
    const qx = Math.max(Math.abs(x - 0.5) - (0.5 - r), 0);
    const qy = Math.max(Math.abs(y - 0.5) - (0.5 - r), 0);
    return qx * qx + qy * qy <= r * r;
  };
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < n; ++sy) {
        for (let sx = 0; sx < n; ++sx) {
          const x = (px + (sx + 0.5) / n) / size;
          const y = (py + (sy + 0.5) / n) / size;
          if (!inTile(x, y)) continue;
          const [ux, uy] = [0.5 + (x - 0.5) / scale, 0.5 + (y - 0.5) / scale];
          let c = tile;
          for (const [inside, colour] of shapes) if (inside(ux, uy)) c = over(c, colour);
          for (let k = 0; k < 4; ++k) sum[k] += c[k];
        }
      }
      for (let k = 0; k < 4; ++k) rgba[(py * size + px) * 4 + k] = Math.round(sum[k] / (n * n));
    }
  }
  return png(size, size, rgba);
}
