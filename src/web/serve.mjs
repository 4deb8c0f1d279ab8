// Serves the built page on loopback: node serve.mjs DIR [PORT]. Prints "serving http://..." once
// it listens (PORT 0 picks a free one). Only files inside DIR are served.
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
};

const server = createServer(async (request, response) => {
  try {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if ((await stat(file)).isDirectory()) file = join(file, "index.html");
    const body = await readFile(file);
    response.writeHead(200, {"Content-Type": types[extname(file)] || "application/octet-stream",
                             "Cache-Control": "no-cache"});
    response.end(body);
  } catch {
    response.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
  }
});
server.listen(port, "127.0.0.1", () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
});
