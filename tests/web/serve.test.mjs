// ./web's server: a file's Brotli or gzip copy where the browser takes it, the file itself where it
// takes neither, and nothing outside the build.
import assert from "node:assert/strict";
import {request} from "node:http";
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";
import {brotliDecompressSync, gunzipSync} from "node:zlib";
import {buildDir, serve} from "./harness.mjs";

let server;
before(async () => {
  server = await serve();
});
after(async () => {
  await server?.stop();
});

function get(path, headers = {}) {
  return new Promise((done, fail) => {
    const url = new URL(server.url);
    request({host: url.hostname, port: url.port, path, headers}, (response) => {
      const parts = [];
      response.on("data", (p) => parts.push(p));
      response.on("end", () => done({status: response.statusCode, headers: response.headers, body: Buffer.concat(parts)}));
    }).on("error", fail).end();
  });
}

const decoders = {br: brotliDecompressSync, gzip: gunzipSync, none: (b) => b};

describe("the page server", () => {
  const cases = [
    {accept: "gzip, deflate, br", sent: "br"},
    {accept: "br", sent: "br"},
    {accept: "gzip", sent: "gzip"},
    {accept: "br;q=0, gzip", sent: "gzip"},
    {accept: "br;q=0, gzip;q=0", sent: "none"},
    {accept: "identity", sent: "none"},
    {accept: undefined, sent: "none"},
  ];
  test("sends the copy the browser takes, and the same bytes whatever the encoding", async () => {
    const plain = readFileSync(join(buildDir, "mosquito.wasm"));
    for (const c of cases) {
      const reply = await get("/mosquito.wasm", c.accept === undefined ? {} : {"Accept-Encoding": c.accept});
      assert.equal(reply.status, 200);
      assert.equal(reply.headers["content-encoding"] || "none", c.sent, String(c.accept));
      assert.equal(reply.headers["content-type"], "application/wasm");
      assert.match(reply.headers.vary, /Accept-Encoding/);
      assert.ok(decoders[c.sent](reply.body).equals(plain), String(c.accept));
    }
  });

  test("an unchanged file is not sent again, and nothing outside the build is sent at all", async () => {
    const first = await get("/index.html", {"Accept-Encoding": "br"});
    const again = await get("/index.html", {"Accept-Encoding": "br", "If-None-Match": first.headers.etag});
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal((await get("/index.html", {"If-None-Match": first.headers.etag})).status, 200,
                 "the plain file is another tag than its Brotli copy");
    assert.equal((await get("/manifest.webmanifest")).headers["content-type"], "application/manifest+json");
    for (const path of ["/../README.md", "/%2e%2e/README.md", "/no-such-file"])
      assert.ok([403, 404].includes((await get(path)).status), path);
  });
});
