// Times a compiler run in the WebAssembly engine under Node, as
// bench/time_in_process does natively: the median wall time of RUNS calls of
// corvanta.compile (after one unmeasured call, which also instantiates the
// module) on the files of DIR, in milliseconds, on one line. The call gives the
// files to the engine and takes its output back: that is part of the time.
//   node web_time.js SITE DIR RUNS PROGRAM ARGS...
//   (SITE holds corvanta.js; the files named in DIR/workload.txt's "output" line
//   and stdout.txt are left out)
"use strict";
const fs = require("node:fs");
const path = require("node:path");

async function main() {
  const [site, dir, runsText, program, ...args] = process.argv.slice(2);
  const corvanta = require(path.resolve(site, "corvanta.js"));
  const skip = new Set(["stdout.txt"]);
  const workload = path.join(dir, "workload.txt");
  if (fs.existsSync(workload)) {
    for (const line of fs.readFileSync(workload, "utf8").split("\n")) {
      if (line.startsWith("output ")) skip.add(line.slice("output ".length));
    }
  }
  const files = {};
  (function walk(folder) {
    for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
      const full = path.join(folder, entry.name);
      const name = path.relative(dir, full).split(path.sep).join("/");
      if (entry.isDirectory()) walk(full);
      else if (!skip.has(name)) files[name] = new Uint8Array(fs.readFileSync(full));
    }
  })(dir);

  const runs = Math.max(1, Number(runsText));
  const times = [];
  for (let run = 0; run <= runs; ++run) {
    const start = performance.now();
    const result = await corvanta.compile({program, args, files});
    const took = performance.now() - start;
    if (result.status !== 0) throw new Error(`${program} failed (${result.status}): ${result.stderr}`);
    if (run > 0) times.push(took);
  }
  times.sort((a, b) => a - b);
  console.log(times[Math.floor(times.length / 2)].toFixed(3));
}

main().catch((error) => {
  console.error(`web_time: ${error.message}`);
  process.exit(1);
});
