// Runs the six programs and the checker as WASI commands in a folder held in
// memory, and shows what each run gives. The input stays bytes from the file
// or the text box to the program, and output.txt stays bytes to the link.
import { ConsoleStdout, File, OpenFile, PreopenDirectory, WASI } from './shim/index.js';

const element = (id) => document.getElementById(id);
const programChoice = element('program');
const fileChoice = element('input');
const textBox = element('text');
const crlfChoice = element('crlf');
const sourceNote = element('source');
const runButton = element('run');
const statusLine = element('status');
const outputView = element('output');
const downloadLink = element('download');
const findingList = element('findings');

// The input of the next run: the bytes of a chosen file, or null while the
// text box is the input.
let fileBytes = null;
let fileName = '';
let downloadAddress = null;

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
    const wasi = new WASI([name, ...args], [], [
        new OpenFile(new File([])),
        new ConsoleStdout((bytes) => output.push(bytes.slice())),
        new ConsoleStdout((bytes) => errors.push(bytes.slice())),
        new PreopenDirectory('.', folder),
    ]);
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
    const code = wasi.start(instance);
    const after = new Map();
    for (const [fileName, file] of folder) {
        after.set(fileName, file.data);
    }
    return { code, output: joined(output), errors: joined(errors), files: after };
}

const text = (bytes) => new TextDecoder('utf-8').decode(bytes);

// Bytes as characters one for one, so that every byte shows as itself.
const latin1 = (bytes) => Array.from(bytes, (byte) => String.fromCharCode(byte)).join('');

// The bytes that the next run reads as input.txt.
function inputBytes() {
    if (fileBytes !== null) {
        return fileBytes;
    }
    const typed = crlfChoice.checked ? textBox.value.replace(/\n/g, '\r\n') : textBox.value;
    return new TextEncoder().encode(typed);
}

function describeSource() {
    const bytes = inputBytes();
    if (fileBytes !== null) {
        sourceNote.textContent = `input.txt is the file ${fileName}, ${bytes.length} bytes as they stand.`;
    } else {
        const ends = crlfChoice.checked ? 'CR LF' : 'LF';
        sourceNote.textContent = `input.txt is the typed text, ${bytes.length} bytes, lines ending with ${ends}.`;
    }
}

function takeFile(file) {
    file.arrayBuffer().then((buffer) => {
        fileBytes = new Uint8Array(buffer);
        fileName = file.name;
        textBox.value = latin1(fileBytes);
        describeSource();
    });
}

// output.txt with each line end and control character named where it
// stands: CR, LF (before the break), ^Z for code 26.
function visible(bytes) {
    const shown = document.createDocumentFragment();
    let run = '';
    const mark = (name) => {
        shown.append(run);
        run = '';
        const end = document.createElement('span');
        end.className = 'control';
        end.textContent = name;
        shown.append(end);
    };
    for (const byte of bytes) {
        if (byte === 13) {
            mark('CR');
        } else if (byte === 10) {
            mark('LF');
            run += '\n';
        } else if (byte < 32 || byte === 127) {
            mark(byte === 127 ? '^?' : `^${String.fromCharCode(64 + byte)}`);
        } else {
            run += String.fromCharCode(byte);
        }
    }
    shown.append(run);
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
    if (bytes === undefined) {
        outputView.textContent = '(no output.txt)';
        downloadLink.hidden = true;
        downloadLink.removeAttribute('href');
        return;
    }
    outputView.replaceChildren(bytes.length === 0 ? '(empty)' : visible(bytes));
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

// The checker's report: a line "input.txt:LINE:COLUMN: error|warning|note: text"
// or "input.txt: error: text" for each finding, the lines indented under it
// (a fix) belonging to it.
function findingsOf(report) {
    const findings = [];
    for (const line of report.split('\n')) {
        const placed = /^input\.txt:(\d+):(\d+): (error|warning|note): (.*)$/.exec(line);
        const unplaced = /^input\.txt: (error|warning|note): (.*)$/.exec(line);
        if (placed) {
            findings.push({ line: Number(placed[1]), column: Number(placed[2]), kind: placed[3], words: placed[4] });
        } else if (unplaced) {
            findings.push({ line: 0, column: 0, kind: unplaced[1], words: unplaced[2] });
        } else if (/^\s+\S/.test(line) && findings.length > 0) {
            findings[findings.length - 1].words += ` (${line.trim()})`;
        }
    }
    return findings;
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
            item.textContent = `${finding.kind}: ${finding.words}`;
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

async function showPicture(program, input, files) {
    const old = element('picture');
    let picture = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    // A program without a picture gets none from show, which says so.
    const folder = { 'input.txt': input };
    if (files.has('output.txt')) {
        folder['output.txt'] = files.get('output.txt');
    }
    const drawn = await run('batchprograms', ['show', program], folder);
    const parsed = new DOMParser().parseFromString(text(drawn.output), 'image/svg+xml');
    if (drawn.code === 0 && parsed.documentElement.localName === 'svg') {
        picture = document.importNode(parsed.documentElement, true);
    }
    picture.id = 'picture';
    picture.setAttribute('role', 'img');
    picture.setAttribute('aria-labelledby', 'picture-heading');
    old.replaceWith(picture);
}

async function runProgram() {
    runButton.disabled = true;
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

fileChoice.addEventListener('change', () => {
    if (fileChoice.files.length > 0) {
        takeFile(fileChoice.files[0]);
    }
});
textBox.addEventListener('input', () => {
    fileBytes = null;
    fileChoice.value = '';
    describeSource();
});
crlfChoice.addEventListener('change', describeSource);
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) {
        takeFile(event.dataTransfer.files[0]);
    }
});
runButton.addEventListener('click', runProgram);
describeSource();
