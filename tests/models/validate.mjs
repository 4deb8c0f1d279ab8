// Validates every committed model (assets/**/*.glb) with the Khronos glTF validator and checks
// that every model the furniture file names is there. Any error fails; so does any warning that is
// not one of the known ones below, each kept for the reason given.
//
//   node tests/models/validate.mjs [--modules DIR_WITH_node_modules] [ASSETS_DIR]

import { readFileSync, readdirSync, statSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import { join, relative, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
let modules = here;
const at = args.indexOf("--modules");
if (at >= 0) {
  modules = args[at + 1];
  args.splice(at, 2);
}
const assets = resolve(args[0] ?? join(here, "..", "..", "assets"));
const validator = createRequire(join(resolve(modules), "package.json"))("gltf-validator");

// Warnings that stay, and why.
const KNOWN_WARNINGS = new Map([]);

function glbFiles(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) out.push(...glbFiles(path));
    else if (name.endsWith(".glb")) out.push(path);
  }
  return out;
}

let failed = 0;
const files = glbFiles(assets);
if (files.length === 0) {
  console.log(`no models under ${assets}`);
  failed++;
}
const seenWarnings = new Map();
for (const path of files) {
  const name = relative(assets, path);
  const report = await validator.validateBytes(new Uint8Array(readFileSync(path)), {
    uri: name,
    maxIssues: 0,
  });
  const bad = report.issues.messages.filter(
    (m) => m.severity === 0 || (m.severity === 1 && !KNOWN_WARNINGS.has(m.code)),
  );
  for (const m of report.issues.messages)
    if (m.severity === 1 && KNOWN_WARNINGS.has(m.code))
      seenWarnings.set(m.code, (seenWarnings.get(m.code) ?? 0) + 1);
  if (bad.length > 0) {
    failed++;
    console.log(`${name}: ${report.issues.numErrors} errors, ${report.issues.numWarnings} warnings`);
    for (const m of bad.slice(0, 20))
      console.log(`  ${m.severity === 0 ? "error" : "warning"} ${m.code} ${m.pointer ?? ""}: ${m.message}`);
  }
}

// Every model the furniture file names is committed.
const furniture = JSON.parse(readFileSync(join(assets, "furniture.json"), "utf8"));
for (const [piece, spec] of Object.entries(furniture.pieces)) {
  if (spec.model === undefined) continue;
  const path = join(assets, "models", "furniture", `${spec.model}.glb`);
  if (!existsSync(path)) {
    failed++;
    console.log(`furniture.json: ${piece} names the model ${spec.model}, but ${relative(assets, path)} is missing`);
  }
}

for (const [code, count] of seenWarnings)
  console.log(`known warning ${code} (${count}x): ${KNOWN_WARNINGS.get(code)}`);
console.log(`${files.length} models validated, ${failed} failing`);
process.exit(failed ? 1 : 0);
