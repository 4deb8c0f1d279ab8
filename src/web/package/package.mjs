// Makes the site (build/web/site/) an installable, offline-ready app once the game is linked into
// it: node package.mjs ROOT SITE_DIR. Copies the page and its scripts, draws the icons, writes the
// manifest, stamps the page with the sizes of its downloads, writes the service worker with the
// SHA-256 of every file, and puts .gz and .br copies beside each file for hosts that send them.
import {createHash} from "node:crypto";
import {copyFileSync, readdirSync, readFileSync, statSync, writeFileSync} from "node:fs";
import {join} from "node:path";
import {brotliCompressSync, constants, gzipSync} from "node:zlib";
import {icon} from "./icon.mjs";

const [root, out] = process.argv.slice(2);
if (!root || !out) {
  console.error("usage: node package.mjs ROOT SITE_DIR");
  process.exit(2);
}
const web = join(root, "src/web");

for (const f of readdirSync(join(web, "page"))) copyFileSync(join(web, "page", f), join(out, f));
copyFileSync(join(web, "store/prefs-db.js"), join(out, "prefs-db.js"));
copyFileSync(join(web, "window/draw-scale.js"), join(out, "draw-scale.js"));
copyFileSync(join(web, "package/manifest.webmanifest"), join(out, "manifest.webmanifest"));
writeFileSync(join(out, "icon-192.png"), icon(192));
writeFileSync(join(out, "icon-512.png"), icon(512));
writeFileSync(join(out, "icon-maskable-512.png"), icon(512, {maskable: true}));

const sizes = Object.fromEntries(["mosquito.wasm", "mosquito.data"].map((f) => [f, statSync(join(out, f)).size]));
const page = readFileSync(join(out, "index.html"), "utf8");
const stamp = "<script>window.mosquitoBuild = {};</script>";
if (!page.includes(stamp)) throw new Error("index.html has no " + stamp);
writeFileSync(join(out, "index.html"), page.replace(stamp, `<script>window.mosquitoBuild = ${JSON.stringify(sizes)};</script>`));

const files = ["index.html", "page.css", "page.js", "prefs-db.js", "draw-scale.js", "one-tab.js", "offline.js", "mosquito.js",
               "mosquito.wasm", "mosquito.data", "manifest.webmanifest", "icon-192.png", "icon-512.png",
               "icon-maskable-512.png"];
const hashes = {};
for (const f of files) hashes[f] = createHash("sha256").update(readFileSync(join(out, f))).digest("hex");
const version = createHash("sha256").update(JSON.stringify(hashes)).digest("hex").slice(0, 16);
const worker = readFileSync(join(web, "package/sw.js"), "utf8");
// The first "const build = {...};" of sw.js, however it is laid out, is replaced.
const placeholder = /const build = \{[^;]*\};/;
if (!placeholder.test(worker)) throw new Error("sw.js has no const build = {...};");
writeFileSync(join(out, "sw.js"),
              worker.replace(placeholder, `const build = ${JSON.stringify({version, files: hashes})};`));

for (const f of [...files, "sw.js"]) {
  const bytes = readFileSync(join(out, f));
  writeFileSync(join(out, f + ".gz"), gzipSync(bytes, {level: 9}));
  writeFileSync(join(out, f + ".br"), brotliCompressSync(bytes, {params: {
    [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}));
}
console.log(`web package ${version}: ${files.length} files`);
