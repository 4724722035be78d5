// Browser tests of the studio page: build/web/index.html opened from file:// in
// headless Chromium through puppeteer-core, driven as a user drives it. Each
// state is saved as a screenshot into build/web-screenshots/.
//
//   node --test web/tests/browser/studio.test.mjs
//
// Environment: CORVANTA_STUDIO_DIR (the built page, default build/web),
// CORVANTA_SCREENSHOTS (default build/web-screenshots), CORVANTA_NATIVE_BIN (the
// native programs, default build/default/bin), CORVANTA_STUDIO_ENGINE ("real":
// the page's own corvanta.js; "stub": the native programs behind the same
// interface; default: real when the page folder holds corvanta.js),
// CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, dirname, join, relative, resolve, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseDiagnostics } from "../../page/src/project.js";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "..", "..", "..");
const puppeteer = createRequire(join(root, "web", "page", "package.json"))("puppeteer-core");

const studioDir = resolve(process.env.CORVANTA_STUDIO_DIR || join(root, "build", "web"));
const screenshotDir = resolve(process.env.CORVANTA_SCREENSHOTS || join(root, "build", "web-screenshots"));
const nativeBin = resolve(process.env.CORVANTA_NATIVE_BIN || join(root, "build", "default", "bin"));
const engineMode = process.env.CORVANTA_STUDIO_ENGINE || (existsSync(join(studioDir, "corvanta.js")) ? "real" : "stub");
const haveNative = existsSync(join(nativeBin, "enemies"));

// SHA-256 of what the native programs write for the bundled examples
// (enemies tournament.txt tournament.trn in examples/tournament, photos
// photos.txt photos.dat in examples/photos).
const GOLDEN = {
  "tournament.trn": "9eb259ef04639021335032ceae56f0102522143d4318b1a259fcd3570c17d994",
  "photos.dat": "5f1833a767c1922538376341dd2f67c696bf2ad3166405560634a396ab8e62d6",
};

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
const scratch = mkdtempSync(join(tmpdir(), "corvanta-studio-test-"));
const downloads = join(scratch, "downloads");
mkdirSync(downloads);
mkdirSync(screenshotDir, { recursive: true });

// ---- the stub engine: the native programs behind corvanta.compile/inspect ------

function listFiles(dir) {
  const found = {};
  const walk = (folder) => {
    for (const entry of readdirSync(folder)) {
      const path = join(folder, entry);
      const info = statSync(path);
      if (info.isDirectory()) walk(path);
      else found[relative(dir, path).split(sep).join("/")] = info.mtimeMs + ":" + info.size;
    }
  };
  walk(dir);
  return found;
}

let runCount = 0;
function runNative(program, args, files) {
  const dir = join(scratch, `run-${++runCount}`);
  mkdirSync(dir);
  for (const [name, data] of Object.entries(files)) {
    const path = resolve(dir, name);
    assert.ok(path.startsWith(dir + sep), `file name outside the scratch directory: ${name}`);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, Buffer.from(data, "base64"));
  }
  const before = listFiles(dir);
  const run = spawnSync(join(nativeBin, program), args, { cwd: dir, encoding: "latin1" });
  const written = {};
  for (const [name, stamp] of Object.entries(listFiles(dir))) {
    if (before[name] !== stamp) written[name] = readFileSync(join(dir, name)).toString("base64");
  }
  rmSync(dir, { recursive: true, force: true });
  const enemies = program === "enemies" ? summaryRows(run.stdout) : undefined;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr, diagnostics: parseDiagnostics(run.stderr),
           enemies, files: written };
}

// The summary lines of enemies' standard output as the engine gives them.
function summaryRows(stdout) {
  const rows = [];
  for (const line of stdout.split("\n")) {
    const m = /^(.*) rank (-?\d+) robot (.*) worth:(-?\d+)  winnings (-?\d+)$/.exec(line);
    if (m) rows.push({ name: m[1], rank: Number(m[2]), robot: m[3], worth: Number(m[4]), winnings: Number(m[5]) });
  }
  return rows;
}

// ---- the browser -------------------------------------------------------------

let browser;
let page;

async function screenshot(name) {
  await page.screenshot({ path: join(screenshotDir, `${name}.png`), fullPage: true });
}

async function waitForCompile(after) {
  await page.waitForFunction((serial) => Number(document.body.dataset.compiled || 0) > serial, { timeout: 60000 }, after);
  await page.waitForNetworkIdle({ idleTime: 100 }).catch(() => {});
}

const compiledSerial = () => page.evaluate(() => Number(document.body.dataset.compiled || 0));
const text = (selector) => page.$eval(selector, (element) => element.textContent);

async function download(buttonSelector, name) {
  rmSync(join(downloads, name), { force: true });
  await page.click(buttonSelector);
  const path = join(downloads, name);
  for (let waited = 0; waited < 10000; waited += 50) {
    if (existsSync(path)) return readFileSync(path);
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`no download of ${name}`);
}

async function openExample(button) {
  const serial = await compiledSerial();
  await page.click(button);
  await waitForCompile(serial);
}

before(async () => {
  assert.ok(existsSync(join(studioDir, "index.html")), `no studio page in ${studioDir}: build it first`);
  if (engineMode === "stub") assert.ok(haveNative, `the stub engine needs the native programs in ${nativeBin}`);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox"],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  if (engineMode === "stub") {
    await page.exposeFunction("__corvantaRun", runNative);
    await page.exposeFunction("__corvantaKeywords", (program) =>
      execFileSync(join(nativeBin, program), ["--keywords"], { encoding: "latin1" }));
    await page.evaluateOnNewDocument(readFileSync(join(here, "fixtures", "stub-engine.js"), "utf8"));
  }
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.goto(pathToFileURL(join(studioDir, "index.html")).href);
  await page.waitForSelector("body[data-ready]");
});

after(async () => {
  if (browser) await browser.close();
  rmSync(scratch, { recursive: true, force: true });
});

test(`the example tournament compiles to the native program's bytes (${engineMode} engine)`, async () => {
  await openExample("#example-tournament");
  await screenshot("tournament");
  assert.match(await text("#status"), /^Compiled tournament\.txt into tournament\.trn/);
  assert.equal(await text("#stdout"),
    "Rusty Calloway rank 0 robot BULWARK worth:269  winnings 1500\n" +
    "Ada Stenholm rank 1 robot KESTREL worth:479  winnings 2500\n" +
    "The Foreman rank 2 robot IRONCLAD worth:1019  winnings 4000\n" +
    "Mirela Voss rank 3 robot RANDOM worth:1259  winnings 7000\n" +
    "Graf Ottokar rank 5 robot COLOSSUS worth:4310  winnings 20000\n");
  assert.equal(await page.$$eval("#diagnostics li", (items) => items.length), 0);

  const rows = await page.$$eval("#enemies tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent)));
  // The table holds the summary lines' fields, as the compiler printed them.
  assert.deepEqual(rows, [
    ["Rusty Calloway", "0", "BULWARK", "269", "1500"],
    ["Ada Stenholm", "1", "KESTREL", "479", "2500"],
    ["The Foreman", "2", "IRONCLAD", "1019", "4000"],
    ["Mirela Voss", "3", "RANDOM", "1259", "7000"],
    ["Graf Ottokar", "5", "COLOSSUS", "4310", "20000"],
  ]);
  const pictures = await page.$$eval("#pictures figure", (figures) =>
    figures.map((figure) => [figure.textContent, figure.querySelector("img").naturalWidth]));
  assert.deepEqual(pictures.map(([name]) => name),
    ["pictures.png", "picture-english.png", "picture-french.png", "picture-german.png"]);
  for (const [name, width] of pictures) assert.ok(width > 0, `${name} does not load`);

  // Keyword highlighting: the keywords come from the engine's keyword reference.
  const highlighted = await page.$$eval(".cm-line span", (spans) => spans.map((span) => span.textContent));
  assert.ok(highlighted.includes("TOURNAMENT NUMBER"), "TOURNAMENT NUMBER is not marked as a keyword");

  const bytes = await download("#download", "tournament.trn");
  assert.equal(sha256(bytes), GOLDEN["tournament.trn"]);
});

test("a mistake is underlined and listed at its line, and the list jumps to it", async () => {
  const serial = await compiledSerial();
  // Line 6 is "TOURNAMENT NUMBER=4": a misspelt keyword goes in before it.
  const lines = await page.$$(".cm-line");
  const texts = await Promise.all(lines.map((line) => line.evaluate((element) => element.textContent)));
  assert.equal(texts.indexOf("TOURNAMENT NUMBER=4"), 5);
  await lines[5].click();
  await page.keyboard.press("Home");
  await page.keyboard.type("ARM POWR=3\n");
  await waitForCompile(serial);
  await page.waitForSelector(".cm-lintRange-warning, .cm-lintRange-error");
  await screenshot("mistake");

  const listed = await page.$$eval("#diagnostics button", (buttons) => buttons.map((b) => [b.dataset.line, b.textContent]));
  const mine = listed.find(([, message]) => message.includes("ARM POWR"));
  assert.ok(mine, `no diagnostic names ARM POWR: ${JSON.stringify(listed)}`);
  assert.equal(mine[0], "6");
  assert.match(mine[1], /^tournament\.txt:6: warning: /);
  assert.match(await text("#stdout"), /WARNING:  Unknown command ARM POWR=3 in line 6/);
  assert.match(await text("#status"), /^Compiled tournament\.txt into tournament\.trn \(\d+ bytes\)\. 1 warning\.$/);
  const underlined = await page.$$eval(".cm-lintRange-warning, .cm-lintRange-error", (marks) => marks.map((m) => m.textContent).join(""));
  assert.match(underlined, /ARM POWR=3/);

  // Move away, then click the diagnostic: the cursor lands on line 6.
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  const button = await page.$$("#diagnostics button").then((buttons) => buttons[listed.indexOf(mine)]);
  await button.click();
  assert.equal(await text(".cm-activeLine"), "ARM POWR=3");

  // --strict turns the warning into a failed run: nothing to download.
  const beforeStrict = await compiledSerial();
  await page.click("#strict");
  await waitForCompile(beforeStrict);
  assert.match(await text("#status"), /did not compile \(exit status 1\)/);
  assert.equal(await page.$eval("#download", (b) => b.disabled), true);
  await screenshot("strict");
  const beforeLoose = await compiledSerial();
  await page.click("#strict");
  await waitForCompile(beforeLoose);
  assert.equal(await page.$eval("#download", (b) => b.disabled), false);
});

test("the example photos compile to the native program's bytes, with every preview", async () => {
  await openExample("#example-photos");
  await screenshot("photos");
  assert.equal(await page.$eval("#enemies-section", (section) => section.hidden), true);
  const names = await page.$$eval("#pictures figcaption", (captions) => captions.map((c) => c.textContent));
  assert.deepEqual(names, ["photos.png", "photo-000.png", "photo-001.png", "photo-002.png", "photo-003.png", "photo-004.png"]);
  const bytes = await download("#download", "photos.dat");
  assert.equal(sha256(bytes), GOLDEN["photos.dat"]);
});

test("a compiled tournament is inspected, opened as a project and rebuilt to the same bytes", async () => {
  await openExample("#example-tournament");
  const compiled = join(scratch, "cup.trn");
  writeFileSync(compiled, await download("#download", "tournament.trn"));
  const input = await page.$("#open-file");
  await input.uploadFile(compiled);
  await page.waitForFunction(() => document.body.dataset.inspected === "cup.trn", { timeout: 60000 });
  await page.waitForFunction(() => [...document.querySelectorAll("#inspect-pictures img")].every((i) => i.complete));
  await screenshot("inspect");
  assert.equal(await page.$eval("#inspector", (e) => e.hidden), false);
  assert.match(await text("#inspect-summary"), /^TournamentFile, \d+ bytes\n/);
  assert.match(await text("#inspect-summary"), /"Graf Ottokar"/);
  assert.ok(await page.$$eval("#inspect-pictures img", (images) => images.length) >= 2);

  const serial = await compiledSerial();
  await page.click("#open-as-project");
  await waitForCompile(serial);
  await screenshot("decompiled");
  assert.match(await text(".cm-line"), /^\/\/ rebuild: enemies tournament\.txt cup\.trn/);
  assert.match(await text("#status"), /^Compiled tournament\.txt into cup\.trn/);
  assert.equal(sha256(await download("#download", "cup.trn")), GOLDEN["tournament.trn"]);

  const zip = await download("#download-zip", "cup.zip");
  assert.equal(zip.subarray(0, 4).toString("latin1"), "PK\x03\x04");
  assert.ok(zip.includes("cup/tournament.txt"), "the zip holds no cup/tournament.txt");
});

test("a folder from the folder picker opens with its script found and compiles", async () => {
  // The example tournament under another script name, in a folder with a space.
  const folder = join(scratch, "my mod");
  cpSync(join(root, "examples", "tournament"), folder, { recursive: true });
  rmSync(join(folder, "CMakeLists.txt"));
  renameSync(join(folder, "tournament.txt"), join(folder, "valley.txt"));
  const serial = await compiledSerial();
  await (await page.$("#open-folder")).uploadFile(folder);
  await waitForCompile(serial);
  const listed = await page.$$eval("#file-list button", (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(listed, readdirSync(folder).sort());
  assert.equal(await text("#script-name"), "valley.txt");
  assert.equal(sha256(await download("#download", "tournament.trn")), GOLDEN["tournament.trn"]);
});

// Drops a file on the page as a user's drag and drop does.
async function dropFile(path) {
  await page.evaluate((name, base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name));
    window.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, basename(path), readFileSync(path).toString("base64"));
}

test("a dropped photo file is inspected; a damaged one is refused with inspect's reason", async () => {
  await openExample("#example-photos");
  const photos = join(scratch, "photos.dat");
  writeFileSync(photos, await download("#download", "photos.dat"));
  await page.evaluate(() => delete document.body.dataset.inspected);
  await dropFile(photos);
  await page.waitForFunction(() => document.body.dataset.inspected === "photos.dat", { timeout: 60000 });
  assert.match(await text("#inspect-summary"), /^PhotoFile, 28646 bytes, 5 photos\n/);
  assert.equal(await page.$$eval("#inspect-pictures img", (images) => images.length), 6);
  assert.equal(await page.$eval("#open-as-project", (b) => b.disabled), false);

  // Its project, decompiled with PNG pictures, rebuilds the same bytes.
  const serial = await compiledSerial();
  await page.click("#open-as-project");
  await waitForCompile(serial);
  assert.equal(await text("#script-name"), "photos.txt");
  assert.equal(sha256(await download("#download", "photos.dat")), GOLDEN["photos.dat"]);

  await page.evaluate(() => delete document.body.dataset.inspected);
  const cut = join(scratch, "cut.dat");
  writeFileSync(cut, readFileSync(photos).subarray(0, 5000));
  await dropFile(cut);
  await page.waitForFunction(() => /could not read cut\.dat/.test(document.getElementById("status").textContent), { timeout: 60000 });
  assert.match(await text("#inspect-summary"), /^inspect: error: cut\.dat: damaged PhotoFile/);
  assert.equal(await page.$eval("#open-as-project", (b) => b.disabled), true);
  assert.equal(await page.$$eval("#inspect-pictures img", (images) => images.length), 0);
  await screenshot("damaged");
});

test("the page carries the licence of every library inside it", () => {
  const licences = join(studioDir, "licences");
  for (const name of ["fflate.txt", "@codemirror-view.txt"]) assert.ok(existsSync(join(licences, name)), name);
  if (engineMode === "real") {
    for (const name of ["zlib.txt", "libpng.txt", "libimagequant.txt", "emscripten.txt"]) {
      assert.ok(existsSync(join(licences, name)), name);
    }
  }
});

test("a narrow window stacks the panes and keeps every control reachable", async () => {
  await page.setViewport({ width: 600, height: 900 });
  await openExample("#example-tournament");
  await screenshot("narrow");
  const boxes = await page.$$eval(".studio > *", (panes) => panes.map((pane) => pane.getBoundingClientRect().toJSON()));
  for (let i = 1; i < boxes.length; ++i) assert.ok(boxes[i].top >= boxes[i - 1].bottom - 1, "panes overlap instead of stacking");
  for (const box of boxes) assert.ok(box.right <= 600 + 1, "a pane is wider than the window");

  // Tab order: the controls in the order they stand.
  await page.focus("label[for=open-folder]");
  const order = [];
  for (let i = 0; i < 7; ++i) {
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute("for")));
    await page.keyboard.press("Tab");
  }
  assert.deepEqual(order, ["open-folder", "open-file", "example-tournament", "example-photos", "strict", "download",
                           "download-zip"]);
  await page.setViewport({ width: 1280, height: 800 });
  assert.deepEqual(page.errors, []);
  if (engineMode === "stub") assert.ok(runCount > 0, "the stub engine was never called");
});
