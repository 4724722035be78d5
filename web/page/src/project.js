// What a set of files is: which script to compile with which program, where the
// output goes, and the diagnostics a run wrote to standard error.

const TOURNAMENT_LINE = /^(ENEMY=|TOURNAMENT (NUMBER|NAME|PIC)|LANGUAGE=)/m;
const PHOTO_LINE = /^PHOTO NUMBER/m;

// "// rebuild: enemies tournament.txt cup.trn [NO_ENEMIES]", the first line of a
// decompiled project.
export function readRebuildLine(text) {
  const match = /^\/\/ rebuild: (enemies|photos) (.+)$/m.exec(text.split("\n", 1)[0].replace(/\r$/, ""));
  if (!match) return null;
  const words = match[2].trim().split(/\s+/);
  if (words.length < 2) return null;
  return { program: match[1], script: words[0], output: words[1], extraArgs: words.slice(2) };
}

function latin1(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return text;
}

// The project's script: the one named `preferred`, else a decompiled project's
// script, else tournament.txt or photos.txt, else any .txt file holding script
// lines. Scripts in the top folder come before those below it.
export function guessProject(files, preferred) {
  const candidates = Object.keys(files).filter((name) => /\.txt$/i.test(name))
    .sort((a, b) => (a.split("/").length - b.split("/").length) || (a < b ? -1 : 1));
  const ranked = [
    ...candidates.filter((name) => name === preferred),
    ...candidates.filter((name) => readRebuildLine(latin1(files[name]))),
    ...candidates.filter((name) => /(^|\/)(tournament|photos)\.txt$/i.test(name)),
    ...candidates,
  ];
  for (const script of ranked) {
    const text = latin1(files[script]);
    const rebuild = readRebuildLine(text);
    if (rebuild && rebuild.script === script) return rebuild;
    if (TOURNAMENT_LINE.test(text)) return { program: "enemies", script, output: "tournament.trn", extraArgs: [] };
    if (PHOTO_LINE.test(text)) return { program: "photos", script, output: "photos.dat", extraArgs: [] };
  }
  return null;
}

// "FILE:LINE: warning: text", "FILE:LINE: error: text", "PROGRAM: error: text".
export function parseDiagnostics(stderr) {
  const diagnostics = [];
  for (const line of stderr.split("\n")) {
    let match = /^(.+?):(\d+): (warning|error): (.*)$/.exec(line);
    if (match) {
      diagnostics.push({ file: match[1], line: Number(match[2]), severity: match[3], text: match[4] });
      continue;
    }
    match = /^([^:]+): (warning|error): (.*)$/.exec(line);
    if (match) diagnostics.push({ file: match[1], line: 0, severity: match[2], text: match[3] });
  }
  return diagnostics;
}

// A compiled file rather than a text or a picture: no PNG or PCX signature, and
// control bytes other than tab and line ends near its start.
export function isCompiledFile(bytes) {
  if (bytes[0] === 0x89 && bytes[1] === 0x50 || bytes[0] === 0x0a && bytes[1] <= 5) return false;
  const head = bytes.subarray(0, 512);
  return head.some((byte) => byte < 9 || (byte > 13 && byte < 32));
}
