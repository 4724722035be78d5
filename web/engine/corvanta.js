// The studio's scripting interface over the WebAssembly engine: the command-line
// programs run in a scratch directory holding the files given, with the same
// arguments and the same results. A classic script: in a page, load
// corvanta-engine.js first and this sets window.corvanta; in Node,
// require("./corvanta.js") loads the engine beside it. README.md, "Scripting it",
// documents the interface.
(function (root) {
  "use strict";

  let engine = null;  // the promise of the module, made at the first call

  function load() {
    if (!engine) {
      let create = root.createCorvantaEngine;
      if (!create && typeof require === "function") create = require("./corvanta-engine.js");
      if (!create) return Promise.reject(new Error("corvanta: load corvanta-engine.js before corvanta.js"));
      engine = create();
    }
    return engine;
  }

  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8");

  function toBytes(name, content) {
    if (typeof content === "string") return encoder.encode(content);
    if (content instanceof Uint8Array) return content;
    if (content instanceof ArrayBuffer) return new Uint8Array(content);
    throw new TypeError("corvanta: the file '" + name + "' is neither a string nor a Uint8Array");
  }

  // Runs one program; every run is on its own (its scratch directory is removed
  // and the program starts afresh).
  async function run(program, request) {
    request = request || {};
    const args = (request.args || []).map(String);
    const files = Object.entries(request.files || {}).map(([name, content]) => [name, toBytes(name, content)]);
    const module = await load();
    const result = module.run(program, args, files);
    const made = {};
    for (const [name, bytes] of result.files) made[name] = bytes;
    return {
      status: result.status,
      stdout: decoder.decode(result.stdout),
      stderr: decoder.decode(result.stderr),
      stdoutBytes: result.stdout,
      diagnostics: result.diagnostics,
      enemies: result.enemies,
      files: made,
    };
  }

  const keywordPrograms = ["enemies", "photos"];
  let keywordReference = null;

  const corvanta = {
    // {program: "enemies" | "photos", args, files} -> the run's results.
    compile(request) {
      const program = request && request.program;
      if (keywordPrograms.indexOf(program) < 0) {
        return Promise.reject(new TypeError("corvanta.compile: program must be \"enemies\" or \"photos\""));
      }
      return run(program, request);
    },
    // {args, files} -> the results of inspect.
    inspect(request) {
      return run("inspect", request);
    },
    // {args, files} -> the results of make-language-file.
    makeLanguageFile(request) {
      return run("make-language-file", request);
    },
    // The keywords of both scripts, as the programs' --keywords print them:
    // {enemies: {text, keywords: [...]}, photos: {...}}.
    keywords() {
      if (!keywordReference) {
        keywordReference = Promise.all(keywordPrograms.map((program) => run(program, {args: ["--keywords"]})))
          .then((results) => {
            const reference = {};
            results.forEach((result, i) => {
              reference[keywordPrograms[i]] = {text: result.stdout, keywords: keywordNames(result.stdout)};
            });
            return reference;
          });
      }
      return keywordReference;
    },
  };

  // The keywords of a reference: the first cell of each table row, `KEYWORD`.
  function keywordNames(text) {
    const names = [];
    for (const line of text.split("\n")) {
      const match = /^\| `([^`]+)` \|/.exec(line);
      if (match) names.push(match[1]);
    }
    return names;
  }

  if (typeof module === "object" && module.exports) module.exports = corvanta;
  else root.corvanta = corvanta;
})(typeof window !== "undefined" ? window : globalThis);
