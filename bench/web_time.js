// Times a compiler run in the WebAssembly engine under Node, as
// bench/time_in_process does natively: the median wall time of RUNS calls of
// corvanta.compile (after WARMUP unmeasured calls; the first also instantiates
// the module, and the next ones let the engine's code be optimised, as it is in
// the studio after a few edits) on the inputs DIR/workload.txt names, in
// milliseconds, on one line. The call gives the files to the engine and takes its
// output back: that is part of the time.
//   node web_time.js SITE DIR WARMUP RUNS PROGRAM ARGS...   (SITE holds corvanta.js)
"use strict";
const fs = require("node:fs");
const path = require("node:path");

async function main() {
  const [site, dir, warmupText, runsText, program, ...args] = process.argv.slice(2);
  const corvanta = require(path.resolve(site, "corvanta.js"));
  // The workload's inputs (some in a folder beside it, "../pics/...") as a
  // project rooted at its parent, run from the workload's folder with -C.
  const root = path.dirname(path.resolve(dir));
  const files = {};
  for (const line of fs.readFileSync(path.join(dir, "workload.txt"), "utf8").split("\n")) {
    if (!line.startsWith("input ")) continue;
    const full = path.resolve(dir, line.slice("input ".length));
    files[path.relative(root, full).split(path.sep).join("/")] = new Uint8Array(fs.readFileSync(full));
  }
  args.unshift("-C", path.basename(path.resolve(dir)));

  const warmup = Math.max(1, Number(warmupText));
  const runs = Math.max(1, Number(runsText));
  const times = [];
  for (let run = 0; run < warmup + runs; ++run) {
    const start = performance.now();
    const result = await corvanta.compile({program, args, files});
    const took = performance.now() - start;
    if (result.status !== 0) throw new Error(`${program} failed (${result.status}): ${result.stderr}`);
    if (run >= warmup) times.push(took);
  }
  times.sort((a, b) => a - b);
  console.log(times[Math.floor(times.length / 2)].toFixed(3));
}

main().catch((error) => {
  console.error(`web_time: ${error.message}`);
  process.exit(1);
});
