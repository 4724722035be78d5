// The page's reading of projects and diagnostics, without a browser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { guessProject, parseDiagnostics, isCompiledFile } from "../../page/src/project.js";
import { keywordsFromReference } from "../../page/src/script-language.js";

const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

test("the script and the command are found as a modder's folder holds them", () => {
  const cases = [
    ["a decompiled project's first line names script, output and NO_ENEMIES",
     { "notes.txt": "ENEMY=0\n", "cup.txt": "// rebuild: enemies cup.txt cup.trn NO_ENEMIES\nTOURNAMENT NUMBER=1\n" },
     undefined, { program: "enemies", script: "cup.txt", output: "cup.trn", extraArgs: ["NO_ENEMIES"] }],
    ["tournament.txt before other scripts",
     { "a.txt": "PHOTO NUMBER=1\n", "tournament.txt": "ENEMY=0\n" },
     undefined, { program: "enemies", script: "tournament.txt", output: "tournament.trn", extraArgs: [] }],
    ["a photo script under another name; texts that are no script are passed over",
     { "english.txt": "Bulwark\nKestrel\n", "faces.txt": "// photos\r\nPHOTO NUMBER=0\r\n" },
     undefined, { program: "photos", script: "faces.txt", output: "photos.dat", extraArgs: [] }],
    ["the top folder's script before one below it",
     { "old/tournament.txt": "ENEMY=0\n", "tournament.txt": "LANGUAGE=ENGLISH\n" },
     undefined, { program: "enemies", script: "tournament.txt", output: "tournament.trn", extraArgs: [] }],
    ["the script the user picked",
     { "tournament.txt": "ENEMY=0\n", "second.txt": "TOURNAMENT NAME=x\n" },
     "second.txt", { program: "enemies", script: "second.txt", output: "tournament.trn", extraArgs: [] }],
    ["a rebuild line naming another file is not taken for this one",
     { "copy.txt": "// rebuild: photos photos.txt photos.dat\nPHOTO NUMBER=0\n" },
     undefined, { program: "photos", script: "copy.txt", output: "photos.dat", extraArgs: [] }],
    ["no script", { "readme.txt": "hello\n", "pic.pcx": "\x0a\x05" }, undefined, null],
  ];
  for (const [what, texts, preferred, expected] of cases) {
    const files = Object.fromEntries(Object.entries(texts).map(([name, text]) => [name, bytes(text)]));
    assert.deepEqual(guessProject(files, preferred), expected, what);
  }
});

test("standard error's lines become diagnostics; other lines are passed over", () => {
  const stderr = [
    "my mod.txt:12: warning: LEG POWER=70000 does not fit (0 to 31); stored 16",
    "tournament.txt:40: error: cannot open language file 'english.dat': No such file or directory",
    "enemies: error: cannot create 'out/tourn.dat': No such file or directory",
    "inspect: warning: --force replaced 'DIR/tournament.txt'",
    "rebuild: identical",
    "",
  ].join("\n");
  assert.deepEqual(parseDiagnostics(stderr), [
    { file: "my mod.txt", line: 12, severity: "warning", text: "LEG POWER=70000 does not fit (0 to 31); stored 16" },
    { file: "tournament.txt", line: 40, severity: "error", text: "cannot open language file 'english.dat': No such file or directory" },
    { file: "enemies", line: 0, severity: "error", text: "cannot create 'out/tourn.dat': No such file or directory" },
    { file: "inspect", line: 0, severity: "warning", text: "--force replaced 'DIR/tournament.txt'" },
  ]);
});

test("compiled files are told from scripts and pictures", () => {
  assert.equal(isCompiledFile(bytes("\x05\x00\x00\x00\xdc\x00")), true);
  assert.equal(isCompiledFile(bytes("ENEMY=0\r\n\tX=1\n")), false);
  assert.equal(isCompiledFile(bytes("\x89PNG\r\n\x1a\n\x00\x00")), false);
  assert.equal(isCompiledFile(bytes("\x0a\x05\x01\x08\x00\x00")), false);
});

test("keywords are read from the reference's table, longest first", () => {
  const reference = "# enemies\n\nText with `BEGIN DESCRIPTION` in it.\n\n| Keyword | Value |\n|---|---|\n" +
    "| `ENEMY=` | integer |\n| `ARM POWER` | integer |\n| `ARM` | x |\n| `PAGE1` | text |\n| `PAGE10` | text |\n";
  assert.deepEqual(keywordsFromReference(reference), ["ARM POWER", "PAGE10", "ENEMY", "PAGE1", "ARM"]);
});
