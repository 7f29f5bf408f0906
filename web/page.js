// Runs the six programs and the checker as WASI commands in a folder held in
// memory, and shows what each run gives. The input stays bytes from the file
// or the text box to the program, and output.txt stays bytes to the link.
import { ConsoleStdout, Directory, File, OpenFile, PreopenDirectory, WASI } from './shim/index.js';

const element = (id) => document.getElementById(id);
const programChoice = element('program');
const sampleButton = element('sample');
const fileChoice = element('input');
const textBox = element('text');
const crlfChoice = element('crlf');
const sourceNote = element('source');
const runButton = element('run');
const statusLine = element('status');
const outputView = element('output');
const outputSize = element('output-size');
const downloadLink = element('download');
const findingList = element('findings');
const inputLink = element('download-input');
const pictureNote = element('picture-note');

// The text box shows a file whole up to this size; of a larger one it shows
// the start, read-only, since a box of megabytes takes seconds to lay out.
const MaxEditable = 1 << 20;
const ShownOfLarge = 1 << 16;
// The output shown on the page; the link gives all of it.
const MaxShownOutput = 1 << 16;

// The input of the next run while it is bytes (a chosen or dropped file, or
// an input a fix has changed): its bytes, where they came from and how many
// fixes were made to them. Null while the text box is the input.
let held = null;
let downloadAddress = null;
let inputAddress = null;

// A file of the folder that grows by doubling as the program writes at its
// end: the shim's own copies the whole file for each block written, and a
// program writes blocks of 128 characters, so that an output of megabytes
// would take seconds.
class GrowingFile extends File {
    get data() {
        return this.store.subarray(0, this.length);
    }

    set data(bytes) {
        this.store = bytes;
        this.length = bytes.length;
    }

    path_open(oflags, rights, flags) {
        const opened = super.path_open(oflags, rights, flags);
        if (opened.fd_obj !== null) {
            const file = new GrowingOpenFile(this);
            file.file_pos = opened.fd_obj.file_pos;
            opened.fd_obj = file;
        }
        return opened;
    }
}

class GrowingOpenFile extends OpenFile {
    fd_write(bytes) {
        const file = this.file;
        if (file.readonly) {
            return super.fd_write(bytes);
        }
        const at = Number(this.file_pos);
        const end = at + bytes.length;
        if (end > file.store.length) {
            const store = new Uint8Array(Math.max(end, 2 * file.store.length, 4096));
            store.set(file.data);
            file.store = store;
        }
        file.store.set(bytes, at);
        file.length = Math.max(file.length, end);
        this.file_pos = BigInt(end);
        return { ret: 0, nwritten: bytes.length };
    }
}

// The folder of a run: a file that the program creates is a growing one.
class Folder extends Directory {
    create_entry_for_path(path, isFolder) {
        const created = super.create_entry_for_path(path, isFolder);
        if (created.entry instanceof File && this.contents.get(path) === created.entry) {
            created.entry = new GrowingFile([]);
            this.contents.set(path, created.entry);
        }
        return created;
    }
}

const modules = new Map();

// The compiled command of that name, fetched from this page's own folder once.
function command(name) {
    if (!modules.has(name)) {
        modules.set(name, fetch(`${name}.wasm`)
            .then((response) => {
                if (!response.ok) {
                    throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
                }
                return response.arrayBuffer();
            })
            .then((bytes) => WebAssembly.compile(bytes)));
    }
    return modules.get(name);
}

function joined(chunks) {
    const all = new Uint8Array(chunks.reduce((total, chunk) => total + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
        all.set(chunk, at);
        at += chunk.length;
    }
    return all;
}

// Runs the command in a folder that holds the files given (name to bytes),
// with no standard input; gives its exit code, its standard output and error
// as bytes, and the folder's files afterwards.
async function run(name, args, files) {
    const module = await command(name);
    const output = [];
    const errors = [];
    const folder = new Map(Object.entries(files).map(([fileName, bytes]) => [fileName, new File(bytes)]));
    const root = new PreopenDirectory('.', new Map());
    root.dir = new Folder(folder);
    // The shim logs every call unless told not to.
    const wasi = new WASI([name, ...args], [], [
        new OpenFile(new File([])),
        new ConsoleStdout((bytes) => output.push(bytes.slice())),
        new ConsoleStdout((bytes) => errors.push(bytes.slice())),
        root,
    ], { debug: false });
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
    const code = wasi.start(instance);
    const after = new Map();
    for (const [fileName, file] of root.dir.contents) {
        after.set(fileName, file.data);
    }
    return { code, output: joined(output), errors: joined(errors), files: after };
}

const text = (bytes) => new TextDecoder('utf-8').decode(bytes);

// Bytes as characters one for one, so that every byte shows as itself; made
// a block at a time, which keeps a file of megabytes to a few strings.
function latin1(bytes) {
    const parts = [];
    for (let at = 0; at < bytes.length; at += 0x8000) {
        parts.push(String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000)));
    }
    return parts.join('');
}

const grouped = (count) => count.toLocaleString('en-US');

function size(count) {
    if (count < 1024) {
        return `${grouped(count)} bytes`;
    }
    const unit = count < 1 << 20 ? ['KB', 1 << 10] : ['MB', 1 << 20];
    return `${grouped(count)} bytes (${(count / unit[1]).toFixed(1)} ${unit[0]})`;
}

// The bytes that the next run reads as input.txt.
function inputBytes() {
    if (held !== null) {
        return held.bytes;
    }
    const typed = crlfChoice.checked ? textBox.value.replace(/\n/g, '\r\n') : textBox.value;
    return new TextEncoder().encode(typed);
}

function describeSource() {
    const bytes = inputBytes();
    if (held === null) {
        const ends = crlfChoice.checked ? 'CR LF' : 'LF alone';
        sourceNote.textContent = `input.txt is the typed text, ${size(bytes.length)}, lines ending with ${ends}.`;
        return;
    }
    const fixed = held.fixes === 0 ? '' : ` after ${held.fixes === 1 ? 'a fix' : `${held.fixes} fixes`}`;
    let note = `input.txt is ${held.origin}${fixed}, ${size(bytes.length)}, taken as they are.`;
    if (bytes.length > MaxEditable) {
        note += ` The box shows its first ${size(ShownOfLarge)}, read-only: the file is too large to edit here.`;
    }
    sourceNote.textContent = note;
}

// Makes bytes the input, shown in the text box as far as the box can take.
function hold(bytes, origin, fixes) {
    held = { bytes, origin, fixes };
    const large = bytes.length > MaxEditable;
    textBox.value = latin1(large ? bytes.subarray(0, ShownOfLarge) : bytes);
    textBox.readOnly = large;
    if (inputAddress !== null) {
        URL.revokeObjectURL(inputAddress);
        inputAddress = null;
    }
    inputLink.hidden = fixes === 0;
    if (fixes > 0) {
        inputAddress = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        inputLink.href = inputAddress;
    }
    describeSource();
}

// Makes the text box the input again.
function typed() {
    held = null;
    fileChoice.value = '';
    textBox.readOnly = false;
    inputLink.hidden = true;
    describeSource();
}

function takeFile(file) {
    file.arrayBuffer().then((buffer) => hold(new Uint8Array(buffer), `the file ${file.name}`, 0));
}

// A block of bytes as text with each line end and control character named
// where it stands: CR, LF (before the break), ^Z for code 26.
function visible(bytes) {
    const shown = document.createDocumentFragment();
    const mark = (name) => {
        const end = document.createElement('span');
        end.className = 'control';
        end.textContent = name;
        shown.append(end);
    };
    let start = 0;
    for (let at = 0; at <= bytes.length; ++at) {
        const byte = at < bytes.length ? bytes[at] : 32;
        if (at < bytes.length && byte >= 32 && byte !== 127) {
            continue;
        }
        if (at > start) {
            shown.append(latin1(bytes.subarray(start, at)));
        }
        start = at + 1;
        if (at === bytes.length) {
            break;
        }
        if (byte === 13) {
            mark('CR');
        } else if (byte === 10) {
            mark('LF');
            shown.append('\n');
        } else {
            mark(byte === 127 ? '^?' : `^${String.fromCharCode(64 + byte)}`);
        }
    }
    return shown;
}

// The words of explain's line "error NNN: meaning", or its first line when
// it has none of that form.
function explanation(report) {
    const lines = report.split('\n').map((line) => line.trim()).filter((line) => line !== '');
    for (const line of lines) {
        const match = /error\s+0*\d+\s*:\s*(.+)$/i.exec(line);
        if (match) {
            return match[1];
        }
    }
    return lines.length > 0 ? lines[0] : '';
}

async function showStatus(result) {
    statusLine.replaceChildren();
    if (result.code === 0) {
        statusLine.textContent = 'exit 0';
        return;
    }
    const line = text(result.output).trim();
    if (line === '') {
        statusLine.textContent = `exit ${result.code}`;
        return;
    }
    const code = document.createElement('code');
    code.textContent = line;
    statusLine.append(code);
    const explained = await run('batchprograms', ['explain', line], {});
    const words = explanation(text(explained.output));
    if (words !== '') {
        statusLine.append(` ${words}`);
    }
}

function showOutput(files) {
    if (downloadAddress !== null) {
        URL.revokeObjectURL(downloadAddress);
        downloadAddress = null;
    }
    const bytes = files.get('output.txt');
    outputSize.textContent = '';
    if (bytes === undefined) {
        outputView.textContent = '(no output.txt)';
        downloadLink.hidden = true;
        downloadLink.removeAttribute('href');
        return;
    }
    outputView.replaceChildren(bytes.length === 0 ? '(empty)' : visible(bytes.subarray(0, MaxShownOutput)));
    if (bytes.length > MaxShownOutput) {
        outputSize.textContent = `The first ${size(MaxShownOutput)} of ${size(bytes.length)} are shown; the link ` +
            'gives the whole file.';
    }
    downloadAddress = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    downloadLink.href = downloadAddress;
    downloadLink.hidden = false;
}

// Selects the character at the line and column (from 1) in the text box.
function mark(line, column) {
    const lines = textBox.value.split('\n');
    let at = 0;
    for (let index = 0; index < Math.min(line - 1, lines.length); ++index) {
        at += lines[index].length + 1;
    }
    at = Math.min(at + Math.max(column - 1, 0), textBox.value.length);
    textBox.focus();
    textBox.setSelectionRange(at, Math.min(at + 1, textBox.value.length));
}

// Every place where the bytes of from stand in bytes, taken from the left
// and never overlapping, replaced by those of to: what sed's s///g does.
function replaced(bytes, from, to) {
    const parts = [];
    let start = 0;
    let at = bytes.indexOf(from[0]);
    while (at !== -1 && at + from.length <= bytes.length) {
        if (from.every((byte, index) => bytes[at + index] === byte)) {
            parts.push(bytes.subarray(start, at), to);
            start = at + from.length;
            at = bytes.indexOf(from[0], start);
        } else {
            at = bytes.indexOf(from[0], at + 1);
        }
    }
    parts.push(bytes.subarray(start));
    return joined(parts);
}

const CR = 13;
const LF = 10;
const EndOfFileMark = 26;

// Each run of CR as one CR.
function singleReturns(bytes) {
    const out = new Uint8Array(bytes.length);
    let length = 0;
    for (let at = 0; at < bytes.length; ++at) {
        if (bytes[at] !== CR || at === 0 || bytes[at - 1] !== CR) {
            out[length++] = bytes[at];
        }
    }
    return out.slice(0, length);
}

// iconv -f UTF-16 -t ISO-8859-1: the byte-order mark says the order and is
// dropped; a character above 255 or an odd last byte stops it, and the file
// stays as it was.
function from16(bytes) {
    const little = bytes[0] === 0xFF;
    if (bytes.length % 2 !== 0) {
        return { failure: 'it holds an odd number of bytes, so the last character is cut' };
    }
    const out = new Uint8Array(bytes.length / 2 - 1);
    for (let at = 2; at < bytes.length; at += 2) {
        const unit = little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
        if (unit > 255) {
            return { failure: `its character U+${unit.toString(16).toUpperCase().padStart(4, '0')} at byte ` +
                `${at + 1} has no 8-bit code` };
        }
        out[at / 2 - 1] = unit;
    }
    return out;
}

// The fixes that check offers, by their command for input.txt, each made here
// as the same change of the bytes: new bytes, or why it cannot be made. A
// command not in the list is shown as it stands.
const fixes = new Map([
    ["sed -i -z 's/\\n/\\r\\n/g; s/\\r\\r\\n/\\r\\n/g' input.txt",
        ['End every line with CR LF', (bytes) => replaced(replaced(bytes, [LF], [CR, LF]), [CR, CR, LF], [CR, LF])]],
    ["sed -i -z 's/\\r\\r*/\\r/g' input.txt", ['Make each run of CR one CR', singleReturns]],
    ["printf '\\r\\n' >>input.txt", ['End the last line with CR LF', (bytes) => joined([bytes, [CR, LF]])]],
    ["sed -i -z '0,/\\x1A/s//\\r\\n&/' input.txt", ['End the last line with CR LF', (bytes) => {
        const at = bytes.indexOf(EndOfFileMark);
        return at === -1 ? bytes : joined([bytes.subarray(0, at), [CR, LF], bytes.subarray(at)]);
    }]],
    ["sed -i '1s/^\\xEF\\xBB\\xBF//' input.txt", ['Remove the byte-order mark', (bytes) => bytes.slice(3)]],
    ['iconv -f UTF-16 -t ISO-8859-1 input.txt >input.new && mv input.new input.txt',
        ['Make the UTF-16 text 8-bit text', from16]],
]);

// The checker's report: a line "input.txt:LINE:COLUMN: error|warning|note: text"
// or "input.txt: error: text" for each finding, the lines indented under it
// belonging to it: "fix: COMMAND", or more words.
function findingsOf(report) {
    const findings = [];
    for (const line of report.split('\n')) {
        const placed = /^input\.txt:(\d+):(\d+): (error|warning|note): (.*)$/.exec(line);
        const unplaced = /^input\.txt: (error|warning|note): (.*)$/.exec(line);
        const fix = /^\s+fix: (.*)$/.exec(line);
        if (placed) {
            findings.push({ line: Number(placed[1]), column: Number(placed[2]), kind: placed[3], words: placed[4] });
        } else if (unplaced) {
            findings.push({ line: 0, column: 0, kind: unplaced[1], words: unplaced[2] });
        } else if (fix && findings.length > 0) {
            findings[findings.length - 1].fix = fix[1];
        } else if (/^\s+\S/.test(line) && findings.length > 0) {
            findings[findings.length - 1].words += ` (${line.trim()})`;
        }
    }
    return findings;
}

// Makes the fix on the input and runs again, so that the result and the
// findings are those of the fixed input.
function applyFix(change) {
    const bytes = inputBytes();
    const result = change(bytes);
    if (!(result instanceof Uint8Array)) {
        statusLine.textContent = `The fix cannot be made: ${result.failure}. input.txt is left as it was.`;
        return;
    }
    const origin = held === null ? 'the typed text' : held.origin;
    hold(result, origin, held === null ? 1 : held.fixes + 1);
    runProgram();
}

function showFindings(report) {
    findingList.replaceChildren();
    const findings = findingsOf(report);
    for (const finding of findings) {
        const item = document.createElement('li');
        item.className = finding.kind;
        if (finding.line > 0) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = `line ${finding.line}, column ${finding.column}`;
            button.addEventListener('click', () => mark(finding.line, finding.column));
            item.append(button, ` ${finding.kind}: ${finding.words}`);
        } else {
            item.append(`${finding.kind}: ${finding.words}`);
        }
        if (finding.fix !== undefined && fixes.has(finding.fix)) {
            const [label, change] = fixes.get(finding.fix);
            const button = document.createElement('button');
            button.type = 'button';
            button.className = 'fix';
            button.dataset.command = finding.fix;
            button.textContent = label;
            button.addEventListener('click', () => applyFix(change));
            item.append(' ', button);
        } else if (finding.fix !== undefined) {
            const command = document.createElement('code');
            command.textContent = finding.fix;
            item.append(' (fix: ', command, ')');
        }
        findingList.append(item);
    }
    if (findings.length === 0) {
        const item = document.createElement('li');
        item.className = 'none';
        item.textContent = 'Nothing to report.';
        findingList.append(item);
    }
}

// show's picture of the run, or a word for why there is none.
async function showPicture(program, input, files) {
    const old = element('picture');
    let picture = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    pictureNote.hidden = true;
    // Which programs have a picture is show's to say.
    const folder = { 'input.txt': input };
    if (files.has('output.txt')) {
        folder['output.txt'] = files.get('output.txt');
    }
    const drawn = await run('batchprograms', ['show', program], folder);
    const parsed = new DOMParser().parseFromString(text(drawn.output), 'image/svg+xml');
    if (drawn.code === 0 && parsed.documentElement.localName === 'svg') {
        picture = document.importNode(parsed.documentElement, true);
    } else if (text(drawn.errors).includes('has no picture')) {
        pictureNote.textContent = `${program} writes one number or numeral, which a picture would not make ` +
            'clearer: it has none.';
        pictureNote.hidden = false;
    } else {
        pictureNote.textContent = `No picture: ${text(drawn.errors).trim() || `show ends with ${drawn.code}`}`;
        pictureNote.hidden = false;
    }
    picture.id = 'picture';
    picture.setAttribute('role', 'img');
    picture.setAttribute('aria-labelledby', 'picture-heading');
    old.replaceWith(picture);
}

async function runProgram() {
    runButton.disabled = true;
    for (const button of findingList.querySelectorAll('button.fix')) {
        button.disabled = true;
    }
    statusLine.textContent = 'running';
    try {
        const program = programChoice.value;
        const input = inputBytes();
        const result = await run(program, [], { 'input.txt': input });
        showOutput(result.files);
        const checked = await run('batchprograms', ['check', program], { 'input.txt': input });
        showFindings(text(checked.output));
        await showPicture(program, input, result.files);
        await showStatus(result);
    } catch (failure) {
        statusLine.textContent = `The page could not run the program: ${failure.message}`;
    } finally {
        runButton.disabled = false;
    }
}

// The chosen program's sample, from the page's own folder, as typed text.
async function placeSample() {
    const program = programChoice.value;
    try {
        const response = await fetch(`samples/${program}.txt`);
        if (!response.ok) {
            throw new Error(`${response.status} ${response.statusText}`);
        }
        textBox.value = latin1(new Uint8Array(await response.arrayBuffer()));
        typed();
    } catch (failure) {
        statusLine.textContent = `The sample of ${program} cannot be fetched: ${failure.message}`;
    }
}

fileChoice.addEventListener('change', () => {
    if (fileChoice.files.length > 0) {
        takeFile(fileChoice.files[0]);
    }
});
textBox.addEventListener('input', typed);
crlfChoice.addEventListener('change', describeSource);
sampleButton.addEventListener('click', placeSample);
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) {
        takeFile(event.dataTransfer.files[0]);
    }
});
runButton.addEventListener('click', runProgram);
describeSource();
