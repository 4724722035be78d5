// The studio page: opens a project (a folder or a bundled example), edits its
// script, compiles it through window.corvanta on every change and shows what the
// command-line program shows: diagnostics, standard output, the enemies of a
// tournament, the previews; and looks into compiled files with inspect.
import { EditorState, Compartment } from "@codemirror/state";
import { EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter } from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { StreamLanguage, syntaxHighlighting, defaultHighlightStyle } from "@codemirror/language";
import { setDiagnostics, lintGutter } from "@codemirror/lint";
import { zipSync } from "fflate";
import { scriptLanguage, keywordsFromReference } from "./script-language.js";
import { parseDiagnostics, guessProject, isCompiledFile } from "./project.js";

const $ = (id) => document.getElementById(id);
const encoder = new TextEncoder();
const decoder = new TextDecoder("latin1");
const COMPILE_DELAY_MS = 300;

const state = {
  project: null,        // {program, script, output, extraArgs, files: {name: Uint8Array}}
  output: null,         // {name, bytes} of the last successful compile
  compileSerial: 0,     // results of older compiles than the latest are dropped
  keywordCache: {},     // program -> keyword list
  pictureUrls: [],      // blob URLs to revoke when the pictures change
  inspected: null,      // {name, bytes}
  zip: null,            // {name, bytes} offered by "Download project (.zip)"
};

function engine() {
  return window.corvanta && typeof window.corvanta.compile === "function" ? window.corvanta : null;
}

function setStatus(text) {
  $("status").textContent = text;
}

function bytesOf(value) {
  return typeof value === "string" ? encoder.encode(value) : value;
}

// Scripts are byte files: latin1 maps every byte to one character and back.
function textOf(bytes) {
  return decoder.decode(bytes);
}

// Standard output and error as the engine hands them: text, or bytes.
function asText(value) {
  return typeof value === "string" ? value : textOf(value || new Uint8Array());
}

function latin1Bytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
  return bytes;
}

function base64Bytes(base64) {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// ---- the editor ----------------------------------------------------------------

const language = new Compartment();
let suppressChange = false;
let compileTimer = 0;

const view = new EditorView({
  parent: $("editor"),
  state: EditorState.create({
    doc: "",
    extensions: [
      lineNumbers(),
      highlightActiveLineGutter(),
      highlightActiveLine(),
      history(),
      lintGutter(),
      keymap.of([...defaultKeymap, ...historyKeymap]),
      language.of([]),
      syntaxHighlighting(defaultHighlightStyle),
      EditorView.lineWrapping,
      EditorView.contentAttributes.of({ "aria-label": "Script" }),
      EditorView.updateListener.of((update) => {
        if (update.docChanged && !suppressChange) scheduleCompile();
      }),
    ],
  }),
});

function setEditorText(text) {
  suppressChange = true;
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
  suppressChange = false;
}

function jumpToLine(line) {
  const count = view.state.doc.lines;
  const target = view.state.doc.line(Math.min(Math.max(line, 1), count));
  view.dispatch({ selection: { anchor: target.from }, scrollIntoView: true });
  view.focus();
}

async function keywordsFor(program) {
  if (state.keywordCache[program]) return state.keywordCache[program];
  const api = engine();
  if (!api || typeof api.keywords !== "function") return [];
  try {
    // The reference text of one program, or {enemies: ..., photos: ...} of both,
    // each the text or {text, keywords}.
    let reference = await api.keywords(program);
    if (reference && typeof reference === "object" && program in reference) reference = reference[program];
    if (reference && Array.isArray(reference.keywords)) {
      state.keywordCache[program] = [...reference.keywords].map((k) => k.replace(/=$/, "")).sort((a, b) => b.length - a.length);
    } else {
      if (reference && typeof reference === "object" && "text" in reference) reference = reference.text;
      state.keywordCache[program] = keywordsFromReference(typeof reference === "string" ? reference : "");
    }
  } catch (error) {
    console.warn("keywords:", error);
    state.keywordCache[program] = [];
  }
  return state.keywordCache[program];
}

async function applyLanguage(program) {
  const keywords = await keywordsFor(program);
  view.dispatch({ effects: language.reconfigure(StreamLanguage.define(scriptLanguage(keywords, program === "enemies"))) });
}

// ---- projects ------------------------------------------------------------------

function showView(name) {
  $("studio").hidden = name !== "studio";
  $("inspector").hidden = name !== "inspector";
}

function renderFileList() {
  const list = $("file-list");
  list.replaceChildren();
  if (!state.project) return;
  for (const name of Object.keys(state.project.files).sort()) {
    const item = document.createElement("li");
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = name;
    if (name === state.project.script) button.setAttribute("aria-current", "true");
    button.addEventListener("click", () => {
      if (isCompiledFile(state.project.files[name])) reportFailure(inspectFile(name, state.project.files[name]));
      else if (/\.txt$/i.test(name) && name !== state.project.script) switchScript(name);
    });
    item.append(button);
    list.append(item);
  }
}

function switchScript(name) {
  storeEditorText();
  const guess = guessProject({ ...state.project.files }, name);
  if (!guess) return;
  openProject(state.project.files, guess);
}

function storeEditorText() {
  if (state.project) state.project.files[state.project.script] = latin1Bytes(view.state.doc.toString());
}

async function openProject(files, guess = guessProject(files)) {
  showView("studio");
  if (!guess) {
    state.project = null;
    setStatus("No script found: a project holds a tournament script (ENEMY=, TOURNAMENT ...) or a photo script (PHOTO NUMBER=).");
    renderFileList();
    return;
  }
  state.project = { ...guess, files };
  state.output = null;
  $("script-name").textContent = guess.script;
  $("download").disabled = true;
  $("download-zip").disabled = false;
  state.zip = null;
  renderFileList();
  setEditorText(textOf(files[guess.script]));
  await applyLanguage(guess.program);
  compileNow();
}

function openExample(name) {
  const source = (window.CORVANTA_EXAMPLES || {})[name];
  if (!source) {
    setStatus(`The example ${name} is not bundled with this page.`);
    return;
  }
  const files = {};
  for (const [path, data] of Object.entries(source)) files[path] = base64Bytes(data);
  openProject(files);
}

// ---- compiling -----------------------------------------------------------------

// The output on offer is always that of the text as it stands: an edit withdraws
// it until the next compile.
function scheduleCompile() {
  state.output = null;
  $("download").disabled = true;
  clearTimeout(compileTimer);
  compileTimer = setTimeout(compileNow, COMPILE_DELAY_MS);
}

function filesForRun() {
  storeEditorText();
  return { ...state.project.files };
}

async function compileNow() {
  clearTimeout(compileTimer);
  const api = engine();
  if (!state.project) return;
  if (!api) {
    setStatus("The engine (corvanta.js) is not loaded: the page cannot compile.");
    return;
  }
  const serial = ++state.compileSerial;
  const { program, script, output, extraArgs } = state.project;
  const args = [script, output, ...extraArgs, "--preview", "preview"];
  if ($("strict").checked) args.push("--strict");
  setStatus(`Compiling ${script}…`);
  let result;
  try {
    result = await api.compile({ program, args, files: filesForRun() });
  } catch (error) {
    if (serial === state.compileSerial) setStatus(`The engine failed: ${error && error.message ? error.message : error}`);
    return;
  }
  if (serial !== state.compileSerial) return;
  const files = result.files || {};
  const bytes = result.status === 0 && files[output] ? bytesOf(files[output]) : null;
  state.output = bytes ? { name: output, bytes } : null;
  $("download").disabled = !bytes;
  $("download").textContent = bytes ? `Download ${output}` : "Download output";
  const counts = showDiagnostics(result, script);
  $("stdout").textContent = asText(result.stdoutBytes || result.stdout);
  const pictures = Object.keys(files).filter((name) => name.startsWith("preview/") && name.endsWith(".png")).sort(previewOrder);
  showPictures($("pictures"), pictures.map((name) => ({ name: name.slice("preview/".length), bytes: bytesOf(files[name]) })));
  // The enemies as their summary lines give them, once the file is written.
  showEnemies(bytes && program === "enemies" ? result.enemies || [] : null);
  const told = [counts.error && `${counts.error} error${counts.error > 1 ? "s" : ""}`,
                counts.warning && `${counts.warning} warning${counts.warning > 1 ? "s" : ""}`].filter(Boolean).join(", ");
  setStatus((bytes ? `Compiled ${script} into ${output} (${bytes.length} bytes).`
                   : `${script} did not compile (exit status ${result.status}).`) + (told ? ` ${told}.` : ""));
  document.body.dataset.compiled = String(serial);
}

// Contact sheets first, then the pictures in name order.
function previewOrder(a, b) {
  const sheet = (name) => /\/(pictures|photos)\.png$/.test(name) ? 0 : 1;
  return sheet(a) - sheet(b) || (a < b ? -1 : a > b ? 1 : 0);
}

function showDiagnostics(result, script) {
  const diagnostics = Array.isArray(result.diagnostics) ? result.diagnostics : parseDiagnostics(asText(result.stderr));
  const list = $("diagnostics");
  list.replaceChildren();
  const marks = [];
  const counts = { error: 0, warning: 0 };
  const doc = view.state.doc;
  for (const diagnostic of diagnostics) {
    const severity = diagnostic.severity === "error" ? "error" : "warning";
    ++counts[severity];
    const item = document.createElement("li");
    item.className = severity;
    const where = diagnostic.file ? `${diagnostic.file}${diagnostic.line ? ":" + diagnostic.line : ""}: ` : "";
    const text = `${where}${severity}: ${diagnostic.text}`;
    if (diagnostic.file === script && diagnostic.line >= 1 && diagnostic.line <= doc.lines) {
      const line = doc.line(diagnostic.line);
      marks.push({ from: line.from, to: Math.max(line.to, line.from), severity, message: diagnostic.text });
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = text;
      button.dataset.line = String(diagnostic.line);
      button.addEventListener("click", () => jumpToLine(diagnostic.line));
      item.append(button);
    } else {
      item.textContent = text;
    }
    list.append(item);
  }
  $("diagnostic-count").textContent = diagnostics.length ? `(${diagnostics.length})` : "";
  view.dispatch(setDiagnostics(view.state, marks));
  return counts;
}

function showEnemies(enemies) {
  $("enemies-section").hidden = !enemies;
  const body = $("enemies").tBodies[0];
  body.replaceChildren();
  for (const enemy of enemies || []) {
    const row = body.insertRow();
    for (const [value, numeric] of [[enemy.name, false], [enemy.rank, true], [enemy.robot, false],
                                    [enemy.worth, true], [enemy.winnings, true]]) {
      const cell = row.insertCell();
      cell.textContent = value === undefined || value === null ? "" : String(value);
      if (numeric) cell.className = "number";
    }
  }
}

function showPictures(container, pictures) {
  if (container === $("pictures")) {
    for (const url of state.pictureUrls) URL.revokeObjectURL(url);
    state.pictureUrls = [];
  }
  container.replaceChildren();
  for (const { name, bytes } of pictures) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
    if (container === $("pictures")) state.pictureUrls.push(url);
    const figure = document.createElement("figure");
    const image = document.createElement("img");
    image.src = url;
    image.alt = `Preview ${name}`;
    const caption = document.createElement("figcaption");
    caption.textContent = name;
    figure.append(image, caption);
    container.append(figure);
  }
}

// A failed engine call or file read is told on the status line, not lost.
function reportFailure(promise) {
  return promise.catch((error) => setStatus(`Failed: ${error && error.message ? error.message : error}`));
}

function download(name, bytes, type = "application/octet-stream") {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name.split("/").pop();
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function projectZip() {
  storeEditorText();
  const base = (state.project.output || "project").replace(/\.[^.]*$/, "") || "project";
  return { name: `${base}.zip`, bytes: zipSync(Object.fromEntries(Object.entries(state.project.files).map(([name, data]) => [`${base}/${name}`, data]))) };
}

// ---- looking into files --------------------------------------------------------

async function inspectFile(name, bytes) {
  const api = engine();
  showView("inspector");
  state.inspected = { name, bytes };
  $("inspect-name").textContent = name;
  $("back-to-project").disabled = !state.project;
  $("inspect-summary").textContent = "";
  $("inspect-pictures").replaceChildren();
  $("inspect-diagnostics").replaceChildren();
  if (!api) {
    setStatus("The engine (corvanta.js) is not loaded: the page cannot inspect files.");
    return;
  }
  setStatus(`Inspecting ${name}…`);
  const files = { [name]: bytes };
  const summary = await api.inspect({ args: [name], files });
  $("inspect-summary").textContent = asText(summary.stdout) || asText(summary.stderr);
  $("open-as-project").disabled = summary.status !== 0;
  if (summary.status !== 0) {
    setStatus(`inspect could not read ${name} (exit status ${summary.status}).`);
    return;
  }
  const drawn = await api.inspect({ args: ["--png", "pictures", name], files });
  const pictures = Object.keys(drawn.files || {}).filter((file) => file.startsWith("pictures/") && file.endsWith(".png")).sort(previewOrder);
  showPictures($("inspect-pictures"), pictures.map((file) => ({ name: file.slice("pictures/".length), bytes: bytesOf(drawn.files[file]) })));
  setStatus(`${name}: ${$("inspect-summary").textContent.split("\n")[0]}`);
  document.body.dataset.inspected = name;
}

async function openInspectedAsProject() {
  const { name, bytes } = state.inspected;
  const result = await engine().inspect({ args: ["--decompile", "project", name], files: { [name]: bytes } });
  const files = {};
  for (const [path, data] of Object.entries(result.files || {})) {
    if (path.startsWith("project/")) files[path.slice("project/".length)] = bytesOf(data);
  }
  const list = $("inspect-diagnostics");
  list.replaceChildren();
  for (const diagnostic of parseDiagnostics(asText(result.stderr))) {
    const item = document.createElement("li");
    item.className = diagnostic.severity;
    item.textContent = `${diagnostic.file ? diagnostic.file + ": " : ""}${diagnostic.severity}: ${diagnostic.text}`;
    list.append(item);
  }
  if (!Object.keys(files).length) {
    setStatus(`inspect --decompile failed for ${name} (exit status ${result.status}).`);
    return;
  }
  await openProject(files);
  state.zip = projectZip();
  setStatus(`Decompiled ${name}: ${asText(result.stdout).trim()}. The project is offered as ${state.zip.name}.`);
}

// ---- opening files from the user's disk ----------------------------------------

async function filesFromInput(fileList) {
  const files = {};
  for (const file of fileList) {
    const path = (file.webkitRelativePath || file.name).split("/");
    if (path.length > 1) path.shift();   // the chosen folder's own name
    files[path.join("/")] = new Uint8Array(await file.arrayBuffer());
  }
  return files;
}

function readEntries(reader) {
  return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
}

async function filesFromEntry(entry, prefix, files) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    files[prefix + entry.name] = new Uint8Array(await file.arrayBuffer());
  } else if (entry.isDirectory) {
    const reader = entry.createReader();
    for (let batch = await readEntries(reader); batch.length; batch = await readEntries(reader)) {
      for (const child of batch) await filesFromEntry(child, prefix + entry.name + "/", files);
    }
  }
}

async function handleDrop(dataTransfer) {
  const entries = [...dataTransfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
  const folder = entries.find((entry) => entry.isDirectory);
  if (folder) {
    const files = {};
    await filesFromEntry(folder, "", files);
    const stripped = {};
    for (const [path, data] of Object.entries(files)) stripped[path.slice(folder.name.length + 1)] = data;
    openProject(stripped);
    return;
  }
  const file = dataTransfer.files[0];
  if (file) await inspectFile(file.name, new Uint8Array(await file.arrayBuffer()));
}

// ---- wiring ----------------------------------------------------------------------

$("example-tournament").addEventListener("click", () => openExample("tournament"));
$("example-photos").addEventListener("click", () => openExample("photos"));
$("strict").addEventListener("change", () => compileNow());
$("download").addEventListener("click", () => state.output && download(state.output.name, state.output.bytes));
$("download-zip").addEventListener("click", () => {
  if (!state.project) return;
  const zip = state.zip || projectZip();
  download(zip.name, zip.bytes, "application/zip");
});
$("open-folder").addEventListener("change", async (event) => {
  if (event.target.files.length) await reportFailure(filesFromInput(event.target.files).then((files) => openProject(files)));
  event.target.value = "";
});
$("open-file").addEventListener("change", async (event) => {
  const file = event.target.files[0];
  if (file) await reportFailure(inspectFile(file.name, new Uint8Array(await file.arrayBuffer())));
  event.target.value = "";
});
$("open-as-project").addEventListener("click", () => reportFailure(openInspectedAsProject()));
$("back-to-project").addEventListener("click", () => showView("studio"));
for (const id of ["open-folder", "open-file"]) {
  // The labels stand in for the hidden inputs: Enter and Space open the picker.
  const label = document.querySelector(`label[for="${id}"]`);
  label.tabIndex = 0;
  label.addEventListener("keydown", (event) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      $(id).click();
    }
  });
}

let dragDepth = 0;
window.addEventListener("dragenter", (event) => {
  event.preventDefault();
  ++dragDepth;
  $("drop-hint").hidden = false;
});
window.addEventListener("dragleave", () => {
  if (--dragDepth <= 0) {
    dragDepth = 0;
    $("drop-hint").hidden = true;
  }
});
window.addEventListener("dragover", (event) => event.preventDefault());
window.addEventListener("drop", (event) => {
  event.preventDefault();
  dragDepth = 0;
  $("drop-hint").hidden = true;
  reportFailure(handleDrop(event.dataTransfer));
});

if (!engine()) setStatus("The engine (corvanta.js) is not loaded: the page can show files but not compile them.");
document.body.dataset.ready = "true";
