// The start screen's presses in Chromium, as tests/web/engines/every-engine.mjs plays them in
// Firefox ESR and WebKitGTK: a pull or a long press is no tap.
import {after, before, test} from "node:test";
import {serve} from "./harness.mjs";
import {startEngine} from "./engines/driver.mjs";
import {pressesOnTheStartScreen, toStartScreenStepped} from "./engines/start-screen.mjs";

let server;
let engine;
before(async () => {
  server = await serve();
  engine = await startEngine("chromium");
});
after(async () => {
  await engine?.close();
  await server?.stop();
});

test("on the start screen a pull or a long press is no tap; a short press with little travel is",
     {timeout: 180000}, async () => {
  const profile = await engine.profile();
  try {
    const tab = await profile.open(server.url + "?seed=1&stepped=1");
    await tab.firstFrame();
    await toStartScreenStepped(tab);
    await pressesOnTheStartScreen(tab);
  } finally {
    await profile.close();
  }
});
