// Serves the built page on loopback: node serve.mjs DIR [PORT]. Prints "serving http://..." once
// it listens (PORT 0 picks a free one). Only files inside DIR are served. A file's .br or .gz copy
// beside it is sent instead where the browser accepts that encoding.
import {createServer} from "node:http";
import {readFile, stat} from "node:fs/promises";
import {extname, join, normalize, resolve, sep} from "node:path";

const root = resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || 8016);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

// Which copies the request accepts, best first: "br, gzip;q=0.5" gives [".br", ".gz"].
function acceptedCopies(header) {
  const accepted = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (q && Number(q[1]) === 0) continue;
    accepted.add(name.trim());
  }
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => accepted.has(name)).map(([, suffix]) => suffix);
}

async function fileOf(path) {
  try {
    return (await stat(path)).isFile() ? path : null;
  } catch {
    return null;
  }
}

const server = createServer(async (request, response) => {
  try {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if ((await stat(file)).isDirectory()) file = join(file, "index.html");
    const headers = {"Content-Type": types[extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
                     "Vary": "Accept-Encoding"};
    let sent = file;
    for (const suffix of acceptedCopies(request.headers["accept-encoding"])) {
      if (await fileOf(file + suffix)) {
        sent = file + suffix;
        headers["Content-Encoding"] = suffix === ".br" ? "br" : "gzip";
        break;
      }
    }
    const body = await readFile(sent);
    const {mtimeMs, size} = await stat(file);
    // Revalidation of an unchanged file (the service worker's install) costs no download.
    const tag = `"${size.toString(36)}-${Math.floor(mtimeMs).toString(36)}${headers["Content-Encoding"] || ""}"`;
    headers.ETag = tag;
    if (request.headers["if-none-match"] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    response.writeHead(200, headers);
    response.end(body);
  } catch {
    response.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
  }
});
server.listen(port, "127.0.0.1", () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
});
