// The engine under Node: the programs compiled to WebAssembly, driven through the
// corvanta interface, give the bytes and texts the native programs give.
//   node engine_test.js DIR   (DIR holds corvanta.js and corvanta-engine.js)
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");

const site = path.resolve(process.argv[2] || path.join(__dirname, "../../../build/web"));
const corvanta = require(path.join(site, "corvanta.js"));
const sourceDir = path.resolve(__dirname, "../../..");

// Every file of a folder of the source tree, by name relative to it.
function project(folder) {
  const root = path.join(sourceDir, folder);
  const files = {};
  (function walk(dir) {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name !== "CMakeLists.txt") files[path.relative(root, full).split(path.sep).join("/")] = fs.readFileSync(full);
    }
  })(root);
  return files;
}

const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");
const hashes = (files) => Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, sha256(bytes)]));
const isPng = (bytes) => Buffer.from(bytes.subarray(0, 8)).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));

// What the native programs (Linux, Release) write for the examples: output files
// and previews. The tournament and photo files are what the game reads; the PNGs
// come from the same libpng settings and colour tables.
const nativeTournament = {
  "out.trn": "9eb259ef04639021335032ceae56f0102522143d4318b1a259fcd3570c17d994",
  "preview/picture-english.png": "d298a29d310bc367a27e77d10e5cfec2eef2ab0089dad2b9bc0fd9dfa9051204",
  "preview/picture-french.png": "a48d41f2f893cf145fc0201ed92b19c6c54d535c17a80fcaeccf3a19baf18978",
  "preview/picture-german.png": "417afa0a2a6f27b9e0097fbd30ebbdb511713e5cbc7df80e9a1c66a2759c8cfc",
  "preview/pictures.png": "fb19da458e1ab71d87f49c233fe6ffa0ef6f7efeeed31136024bf9e985ecc216",
};
const nativePhotos = {
  "out.dat": "5f1833a767c1922538376341dd2f67c696bf2ad3166405560634a396ab8e62d6",
  "preview/photo-000.png": "23d57a08a1802faaa05a5e753f44a1a803c8855a62ee02469fa8419af3d98d35",
  "preview/photo-001.png": "c1a778c949f0ab5ec7ab9390228968d51b2743cf31a98e8b30d55310a87a4ab3",
  "preview/photo-002.png": "fe0108302540a4df0bb2752867ba91fa178b3cf487739aabe5e69fb786ff3af5",
  "preview/photo-003.png": "b3e0f8777ae384badc29ab337830e5baa8d9a3ddd9495c1693d153d0e5508675",
  "preview/photo-004.png": "6b5b548250290981e034f78fa0fda2707a595c2e9d5ec8a35388eaa3b8f2474c",
  "preview/photos.png": "2606b1cb8e261d20a25e7969ae75dc5b2e4f513d2fb080ed0e4ef10836b188f7",
};
// inspect --png of the example tournament's file.
const nativeInspectPng = {
  "png/picture-0.png": "16b95e01f558f952a7c196d39f97051cd5a1535a9c3d0166c27348d8bf1e21d0",
  "png/picture-1.png": "023ce823fb43ed7fa319de868e995842f5c28a642c790dd02619392c7bd991d8",
  "png/picture-2.png": "dc0b255e83b9f9c0b8e1a679366450ce59f5d492612b7295eeabe19373dcce24",
  "png/pictures.png": "c6b4c682d8658d9ce9594b3bbd9e0bc86190ceb060c8f42004d1da96fdc95877",
};
// The photo of the example's true-colour PNG alone: libimagequant's palette and
// indices (47 colours, speed 4, dithered) as natively.
const nativeTrueColourPhoto = "5639c982a38fd8215a18791cff6587fc78d5aef41f25b18c261bd07984653e7f";
// inspect's summary of the example tournament's file.
const nativeTournamentSummary = "8db6a79e510d0f89aeabe16fc8f5e271f9cc1dd327f2a41da448c6d718223300";

const exampleTournamentOutput =
  "Rusty Calloway rank 0 robot BULWARK worth:269  winnings 1500\n" +
  "Ada Stenholm rank 1 robot KESTREL worth:479  winnings 2500\n" +
  "The Foreman rank 2 robot IRONCLAD worth:1019  winnings 4000\n" +
  "Mirela Voss rank 3 robot RANDOM worth:1259  winnings 7000\n" +
  "Graf Ottokar rank 5 robot COLOSSUS worth:4310  winnings 20000\n";

test("the examples compile to the native programs' bytes, previews included", async () => {
  const tournament = await corvanta.compile({
    program: "enemies", args: ["tournament.txt", "out.trn", "--preview", "preview"], files: project("examples/tournament"),
  });
  assert.equal(tournament.stderr, "");
  assert.equal(tournament.status, 0);
  assert.equal(tournament.stdout, exampleTournamentOutput);
  assert.deepEqual(hashes(tournament.files), nativeTournament);

  const photos = await corvanta.compile({
    program: "photos", args: ["photos.txt", "out.dat", "--preview", "preview"], files: project("examples/photos"),
  });
  assert.equal(photos.stderr, "");
  assert.equal(photos.status, 0);
  assert.deepEqual(hashes(photos.files), nativePhotos);
  for (const [name, bytes] of Object.entries(photos.files)) {
    if (name.endsWith(".png")) assert.ok(isPng(bytes), name);
  }
});

test("the golden tournament gives its recorded file and text", async () => {
  const folder = "tests/data/enemies/golden";
  const files = project(folder);
  const result = await corvanta.compile({program: "enemies", args: ["tournament.txt", "golden.trn"], files});
  assert.equal(result.status, 0);
  assert.deepEqual(result.stdoutBytes, new Uint8Array(files["expected.out"]));
  assert.deepEqual(Object.keys(result.files), ["golden.trn"]);
  assert.deepEqual(result.files["golden.trn"], new Uint8Array(files["expected.trn"]));
  // Every summary line of the recorded text, and nothing else, as a row.
  const summary = Buffer.from(files["expected.out"]).toString("latin1").split("\n").filter((line) => / worth:/.test(line));
  assert.equal(result.enemies.length, summary.length);
  assert.ok(result.enemies.length > 0);
  result.enemies.forEach((row, n) => {
    assert.equal(`${row.name} rank ${row.rank} robot ${row.robot} worth:${row.worth}  winnings ${row.winnings}`,
                 summary[n]);
  });
});

test("a true-colour picture is reduced to the native palette and indices", async () => {
  const result = await corvanta.compile({
    program: "photos", args: ["true.txt", "true.dat"],
    files: {
      "true.txt": "PHOTO PATH=pics/\nPHOTO NUMBER=0\nSEX=MALE\nFILENAME=portrait.png\n",
      "pics/portrait.png": project("examples/photos")["pics/portrait.png"],
    },
  });
  assert.equal(result.status, 0, result.stderr);
  assert.equal(sha256(result.files["true.dat"]), nativeTrueColourPhoto);
});

test("a damaged PNG picture is reported, as libpng's error handling unwinds", async () => {
  const png = project("examples/photos")["pics/portrait.png"];
  const damaged = Buffer.from(png);
  for (let i = 100; i < damaged.length; i += 7) damaged[i] ^= 0x5a;
  const cases = [
    {picture: png.subarray(0, 200), text: "'p.png' ends before its PNG picture is complete; photo 0 gets an empty picture"},
    {picture: damaged, text: "'p.png' is a damaged PNG picture (libpng: IDAT: invalid literal/lengths set); photo 0 gets an empty picture"},
  ];
  for (const c of cases) {
    const result = await corvanta.compile({
      program: "photos", args: ["t.txt", "t.dat"], files: {"t.txt": "PHOTO NUMBER=0\nSEX=MALE\nFILENAME=p.png\n", "p.png": c.picture},
    });
    assert.equal(result.status, 0);
    assert.deepEqual(result.diagnostics, [{file: "t.txt", line: 3, severity: "warning", text: c.text}]);
    assert.deepEqual(Object.keys(result.files), ["t.dat"]);
  }
});

test("inspect summarises a compiled file and draws its pictures", async () => {
  const compiled = await corvanta.compile({
    program: "enemies", args: ["tournament.txt", "out.trn"], files: project("examples/tournament"),
  });
  const files = {"out.trn": compiled.files["out.trn"]};
  const summary = await corvanta.inspect({args: ["out.trn"], files});
  assert.equal(summary.status, 0);
  assert.match(summary.stdout, /^TournamentFile, 78725 bytes\n/);
  assert.equal(sha256(summary.stdoutBytes), nativeTournamentSummary);
  assert.deepEqual(summary.files, {});  // the file inspected is given back only when changed

  const drawn = await corvanta.inspect({args: ["out.trn", "--png", "png"], files});
  assert.equal(drawn.status, 0, drawn.stderr);
  assert.deepEqual(hashes(drawn.files), nativeInspectPng);
});

test("diagnostics come back as records with their file and line", async () => {
  const files = project("examples/tournament");
  const lines = files["tournament.txt"].toString("latin1").split("\n");
  const planted = lines.findIndex((line) => line.startsWith("ROBOT=")) + 1;
  lines[planted - 1] = "ROBOTT=" + lines[planted - 1].slice("ROBOT=".length);
  files["tournament.txt"] = Buffer.from(lines.join("\n"), "latin1");
  const warned = await corvanta.compile({program: "enemies", args: ["tournament.txt", "out.trn"], files});
  assert.equal(warned.status, 0);
  assert.deepEqual(warned.diagnostics, [{
    file: "tournament.txt", line: planted, severity: "warning",
    text: "'ROBOTT' is no keyword: the line ran ROBOT, which it begins with",
  }]);
  assert.equal(warned.stderr, `tournament.txt:${planted}: warning: ${warned.diagnostics[0].text}\n`);

  // A script whose name holds colons.
  const odd = await corvanta.compile({
    program: "photos", args: ["a:1: b.txt", "out.dat"], files: {"a:1: b.txt": "PHOTO NUMBERR=0\n"},
  });
  assert.deepEqual(odd.diagnostics.map((d) => [d.file, d.line, d.severity]), [["a:1: b.txt", 1, "warning"]]);

  const cases = [
    // A program-wide error has no file and line.
    {program: "enemies", args: ["missing.txt", "x.trn"], status: 1,
     diagnostic: {file: "", line: 0, severity: "error", text: "cannot open script 'missing.txt': No such file or directory"}},
    {program: "photos", args: ["--bogus"], status: 2,
     diagnostic: {file: "", line: 0, severity: "error", text: "unknown option '--bogus'"}},
  ];
  for (const c of cases) {
    const result = await corvanta.compile({program: c.program, args: c.args, files: {}});
    assert.equal(result.status, c.status, c.args.join(" "));
    assert.deepEqual(result.diagnostics[0], c.diagnostic);
    assert.deepEqual(result.files, {});
  }
});

test("each call runs on its own files only", async () => {
  const first = await corvanta.compile({
    program: "enemies", args: ["tournament.txt", "out.trn"], files: project("examples/tournament"),
  });
  assert.equal(first.status, 0);
  // Nothing of the first run is left: its inputs and output are gone.
  const second = await corvanta.inspect({args: ["out.trn"], files: {}});
  assert.equal(second.status, 1);
  assert.deepEqual(second.files, {});
  // The same call gives the same results, messages that name the directory too.
  const missingPicture = {program: "photos", args: ["t.txt", "t.dat"], files: {"t.txt": "PHOTO NUMBER=0\nFILENAME=x.pcx\n"}};
  const once = await corvanta.compile(missingPicture);
  assert.match(once.stderr, /current directory, \/project\)/);
  assert.deepEqual(await corvanta.compile(missingPicture), once);
  // A file given and changed by the run comes back; one left as it was does not.
  const made = await corvanta.makeLanguageFile({
    args: ["names.txt", "names.dat"], files: {"names.txt": "A\nB\n", "names.dat": "old", "keep.txt": "x"},
  });
  assert.equal(made.status, 0, made.stderr);
  assert.deepEqual(Object.keys(made.files), ["names.dat"]);
  assert.notEqual(Buffer.from(made.files["names.dat"]).toString(), "old");
  // Names outside the scratch directory, and files that cannot be placed (a
  // name that is a folder of another), are refused before anything runs.
  const refusals = [
    {"/etc/passwd": "x"}, {"../up.txt": "x"}, {"a/../../up.txt": "x"}, {"": "x"},
    {"a": "x", "a/b": "y"}, {"d/": "x"},
  ];
  for (const files of refusals) {
    const refused = await corvanta.compile({program: "enemies", args: ["x"], files});
    assert.equal(refused.status, 2, JSON.stringify(files));
    assert.equal(refused.diagnostics[0].severity, "error", JSON.stringify(files));
  }
});

test("keywords lists both scripts' keywords as --keywords prints them", async () => {
  const reference = await corvanta.keywords();
  const enemies = await corvanta.compile({program: "enemies", args: ["--keywords"], files: {}});
  assert.equal(reference.enemies.text, enemies.stdout);
  assert.ok(reference.enemies.keywords.includes("ENEMY="));
  assert.ok(reference.enemies.keywords.includes("TOURNAMENT NUMBER"));
  assert.ok(reference.photos.keywords.includes("PHOTO NUMBER"));
});
