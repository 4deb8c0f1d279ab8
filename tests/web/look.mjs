// Pictures of the web build as a phone shows it (844 x 390 CSS px), to look at the 3D pass:
// the start screen and a few moments of the pilot's flight. node tests/web/look.mjs [FOLDER]
// (default /tmp/web-look); prints the files it wrote and any GL complaint from the console.
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {canvasShot, launch, open, pause, serve, until} from "./harness.mjs";

const out = process.argv[2] || "/tmp/web-look";
mkdirSync(out, {recursive: true});
const server = await serve();
const browser = await launch();
try {
  const context = await browser.createBrowserContext();
  const {page, lines} = await open(context, server.url, "?autoplay=100&seed=1");
  await canvasShot(page, join(out, "start.png"));
  await until(page, "CanvGame", (p) => p.shown, 60000);
  for (const s of [2, 6, 12]) {
    await pause(s === 2 ? 2000 : 4000);
    const file = join(out, `flight-${s}s.png`);
    await canvasShot(page, file);
    console.log(file);
  }
  for (const line of lines)
    if (/gl|shader|webgl/i.test(line)) console.log("console: " + line);
  await context.close();
} finally {
  await browser.close();
  await server.stop();
}
