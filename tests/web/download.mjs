// What a phone downloads on its first visit: every file of the built site as a server that takes
// Brotli sends it (the .br copy beside each file, or the file itself where it has none), as
// "figure web_download_compressed_mb", and its bound, as bench/run reads them.
import {existsSync, readdirSync, statSync} from "node:fs";
import {join} from "node:path";

const limitMb = 1.0;
const site = process.argv[2];
const sent = readdirSync(site)
    .filter((f) => !/\.(br|gz)$/.test(f) && statSync(join(site, f)).isFile())
    .map((f) => statSync(existsSync(join(site, f + ".br")) ? join(site, f + ".br") : join(site, f)).size)
    .reduce((a, b) => a + b, 0);
const mb = Number((sent / 1e6).toFixed(3));
console.log(`figure web_download_compressed_mb ${mb.toFixed(3)} MB`);
console.log(`bound web_download_compressed_mb <= ${limitMb}: ${mb}, ${mb <= limitMb ? "within" : "outside"}`);
