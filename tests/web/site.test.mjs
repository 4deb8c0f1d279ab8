// The staged site holds what a host serves and nothing else: the files the service worker lists,
// the worker itself, and their compressed copies; no build tree, no local paths, no test output.
import assert from "node:assert/strict";
import {readdirSync, readFileSync, statSync} from "node:fs";
import {join} from "node:path";
import {test} from "node:test";
import {buildDir} from "./harness.mjs";

test("the site holds the served files and their copies, and nothing else", () => {
  const worker = readFileSync(join(buildDir, "sw.js"), "utf8");
  const listed = Object.keys(JSON.parse(/const build = (\{[^;]*\});/.exec(worker)[1]).files);
  assert.ok(listed.includes("index.html") && listed.includes("mosquito.wasm"), listed.join(" "));
  const served = [...listed, "sw.js"].flatMap((f) => [f, f + ".br", f + ".gz"]);
  const present = readdirSync(buildDir);
  for (const f of present) {
    assert.ok(statSync(join(buildDir, f)).isFile(), `${f} is a folder`);
    assert.ok(served.includes(f), `${f} is not served`);
  }
  for (const f of served) assert.ok(present.includes(f), `${f} is missing`);
});
