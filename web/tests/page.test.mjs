// The page in a real browser: node page.test.mjs PAGE NPM SOURCE OUTPUT
//
// Serves the folder PAGE from 127.0.0.1, opens it in Debian's chromium driven
// by puppeteer-core from NPM/node_modules, and checks that each sample of
// SOURCE/examples, chosen, dropped, typed or placed by #sample, gives its
// expected bytes through #download, that an error shows its line in #status,
// that LF-only text lists findings, that each fix button changes the input
// as the command of the fix does and checks again, that a file of 50 MB
// loads and runs (with the time it took), that the pictures draw one element
// for each output line, that every control is labelled and reached from the
// keyboard, that the page fits 320 px, that no request leaves the page's own
// address or fails, and that the page writes nothing to the console.
// Screenshots at 320 px and at 1440 px, of a sample's result and of
// findings, land in OUTPUT. Exit code 77 means no
// chromium.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';

const [pageFolder, npmFolder, sourceFolder, outputFolder] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
if (!existsSync(chromium)) {
    console.log(`no browser at ${chromium} (apt-get install -y chromium): the page is not tested`);
    process.exit(77);
}
const puppeteer = createRequire(join(resolve(npmFolder), 'package.json'))('puppeteer-core');

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain',
};
const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(pageFolder, path.endsWith('/') ? `${path}index.html` : path);
    try {
        const body = await readFile(file);
        response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
        response.end(body);
    } catch {
        response.writeHead(404);
        response.end();
    }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const failures = [];
const fail = (what) => {
    failures.push(what);
    console.log(`FAIL: ${what}`);
};

const profile = await mkdtemp(join(tmpdir(), 'page-test-'));
await mkdir(outputFolder, { recursive: true });
const flags = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync'];
if (process.getuid?.() === 0) {
    flags.push('--no-sandbox');
}
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags, userDataDir: profile });
try {
    const page = await browser.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('pageerror', (error) => fail(`the page throws: ${error.message}`));
    page.on('console', (message) => fail(`the page writes to the console: ${message.text()}`));
    page.on('response', (response) => {
        if (response.status() >= 400) {
            fail(`${response.url()}: ${response.status()}`);
        }
    });
    page.on('requestfailed', (request) => fail(`${request.url()}: ${request.failure()?.errorText}`));
    await page.setViewport({ width: 1440, height: 1000 });
    await page.goto(`${origin}/`, { waitUntil: 'load' });

    const statusOf = () => page.$eval('#status', (status) => status.textContent);
    // Runs the program chosen on the input given, and waits for the status.
    const runOn = async (program) => {
        await page.select('#program', program);
        await page.$eval('#status', (status) => { status.textContent = ''; });
        await page.click('#run');
        await page.waitForFunction(() => {
            const status = document.getElementById('status').textContent;
            return status !== '' && status !== 'running' && !document.getElementById('run').disabled;
        }, { timeout: 60000 });
        return statusOf();
    };
    const chooseFile = async (path) => {
        await page.$eval('#source', (source) => { source.textContent = ''; });
        const input = await page.$('#input');
        await input.uploadFile(path);
        await page.waitForFunction(() => document.getElementById('source').textContent.includes('the file'),
            { timeout: 60000 });
    };
    // Gives the page a file of these bytes as if dropped on it.
    const drop = async (bytes, name) => {
        await page.$eval('#source', (source) => { source.textContent = ''; });
        await page.evaluate((bytes, name) => {
            const transfer = new DataTransfer();
            transfer.items.add(new window.File([new Uint8Array(bytes)], name));
            document.body.dispatchEvent(
                new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }, Array.from(bytes), name);
        await page.waitForFunction((name) => document.getElementById('source').textContent.includes(name), {}, name);
    };
    const type = async (text, crlf) => {
        await page.evaluate((text, crlf) => {
            const box = document.getElementById('text');
            box.value = text;
            box.dispatchEvent(new Event('input'));
            document.getElementById('crlf').checked = crlf;
            document.getElementById('crlf').dispatchEvent(new Event('change'));
        }, text, crlf);
    };
    const downloaded = (id = 'download') => page.evaluate(async (id) => {
        const link = document.getElementById(id);
        if (link.hidden) {
            return null;
        }
        return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
    }, id);
    // The bytes of a sample's expected.txt, as downloaded() gives bytes.
    const expectedOf = async (folder) => Array.from(await readFile(join(folder, 'expected.txt'))).join(',');
    const findingsShown = () => page.$$eval('#findings li', (items) => items.map((item) => item.textContent));
    const drawn = (kind) => page.$$eval(`#picture .${kind}`, (elements) => elements.length);
    const lineCount = (bytes) => bytes.filter((byte) => byte === 10).length;

    // The samples of the programs that the page offers, each through a chosen
    // file; the page offers the build's programs.
    const kindOf = { rects: 'rectangle', axisrects: 'rectangle', chains: 'chain', members: 'item' };
    const offered = await page.$$eval('#program option', (options) => options.map((option) => option.value));
    if (offered.length < 6) {
        fail(`the page offers ${offered.length} programs: ${offered.join(', ')}`);
    }
    for (const program of offered) {
        const sample = join(sourceFolder, 'examples', program);
        await chooseFile(join(sample, 'input.txt'));
        const status = await runOn(program);
        if (status !== 'exit 0') {
            fail(`${program}: the sample's status is '${status}'`);
        }
        const expected = Array.from(await readFile(join(sample, 'expected.txt')));
        const bytes = await downloaded();
        if (bytes === null || bytes.join(',') !== expected.join(',')) {
            fail(`${program}: #download gives ${bytes === null ? 'nothing' : `${bytes.length} bytes`}, not the ${expected.length} of expected.txt`);
        }
        const name = await page.$eval('#download', (link) => link.getAttribute('download'));
        if (name !== 'output.txt') {
            fail(`${program}: the link downloads as '${name}'`);
        }
        const note = await page.$eval('#picture-note', (note) => (note.hidden ? '' : note.textContent));
        if ((kindOf[program] === undefined) !== note.includes('it has none')) {
            fail(`${program}: the note on the picture is '${note}'`);
        }
        if (kindOf[program] !== undefined && (await drawn(kindOf[program])) !== lineCount(expected)) {
            fail(`${program}: ${await drawn(kindOf[program])} .${kindOf[program]} for ${lineCount(expected)} output lines`);
        }
        if (program === 'rects') {
            await page.screenshot({ path: join(outputFolder, 'page-1440.png'), fullPage: true });
            await page.setViewport({ width: 320, height: 800 });
            const width = await page.evaluate(() => document.documentElement.scrollWidth);
            if (width > 320) {
                fail(`at 320 px the page is ${width} px wide`);
            }
            await page.screenshot({ path: join(outputFolder, 'page-320.png'), fullPage: true });
            await page.setViewport({ width: 1440, height: 1000 });
        }
    }

    // A file dropped on the page is the input as a chosen one is.
    const sample = join(sourceFolder, 'examples', 'toroman');
    await drop(await readFile(join(sample, 'input.txt')), 'dropped.txt');
    await runOn('toroman');
    const dropped = await downloaded();
    if (dropped === null || dropped.join(',') !== Array.from(await readFile(join(sample, 'expected.txt'))).join(',')) {
        fail('a dropped file does not give the expected bytes');
    }

    // A bad token: the error line in #status, with explain's words.
    await type('9\nx\n', true);
    const status = await runOn('rects');
    if (!/^Runtime error 106 at [0-9A-F]{4}:[0-9A-F]{4}\.\s*\S/.test(status)) {
        fail(`a bad token: the status is '${status}', not the error line with words for it`);
    }

    // LF-only text: the checker's findings, and a finding marks its place.
    await type('2\n1 1\n', false);
    await runOn('rects');
    const findings = await page.$$eval('#findings li', (items) => items.map((item) => item.textContent));
    if (!findings.some((finding) => /LF/.test(finding))) {
        fail(`LF-only text: the findings are ${JSON.stringify(findings)}`);
    }
    // The findings with their fix buttons, at both widths.
    await page.screenshot({ path: join(outputFolder, 'page-findings-1440.png'), fullPage: true });
    await page.setViewport({ width: 320, height: 800 });
    await page.screenshot({ path: join(outputFolder, 'page-findings-320.png'), fullPage: true });
    await page.setViewport({ width: 1440, height: 1000 });
    await page.click('#findings li button');
    const marked = await page.evaluate(() => document.activeElement.id === 'text' &&
        document.getElementById('text').selectionEnd > document.getElementById('text').selectionStart);
    if (!marked) {
        fail('choosing a finding does not mark its place in the text box');
    }
    // The same text with CR LF ends lists no LF finding.
    await type('2\n1 1\n2 2\n', true);
    await runOn('rects');
    const after = await page.$$eval('#findings li', (items) => items.map((item) => item.textContent));
    if (after.some((finding) => /LF alone/.test(finding))) {
        fail(`CR LF text: the findings still name LF: ${JSON.stringify(after)}`);
    }

    // The README's rects sample typed as a person types it into a page just
    // opened, the box for CR LF as it starts: the sample's two rectangles.
    await page.goto(`${origin}/`, { waitUntil: 'load' });
    if (!(await page.$eval('#crlf', (box) => box.checked))) {
        fail('the box "End typed lines with CR LF" starts unticked');
    }
    const rectsSample = join(sourceFolder, 'examples', 'rects');
    await page.click('#text');
    await page.keyboard.type((await readFile(join(rectsSample, 'input.txt'), 'latin1')).replace(/\r/g, ''));
    const typedStatus = await runOn('rects');
    const typedOutput = await downloaded();
    if (typedStatus !== 'exit 0' || typedOutput?.join(',') !== (await expectedOf(rectsSample))) {
        fail(`the typed rects sample gives '${typedStatus}' and ${JSON.stringify(typedOutput)}`);
    }

    // #sample puts each program's sample in the text box, which runs to its
    // expected output.
    for (const program of offered) {
        const folder = join(sourceFolder, 'examples', program);
        const shown = (await readFile(join(folder, 'input.txt'), 'latin1')).replace(/\r/g, '');
        await page.select('#program', program);
        await page.$eval('#text', (box) => { box.value = ''; });
        await page.click('#sample');
        await page.waitForFunction((shown) => document.getElementById('text').value === shown, {}, shown)
            .catch(() => fail(`${program}: #sample does not put the sample in the text box`));
        const status = await runOn(program);
        const bytes = await downloaded();
        if (status !== 'exit 0' || bytes?.join(',') !== (await expectedOf(folder))) {
            fail(`${program}: the sample placed by #sample gives '${status}' and ${bytes?.length} bytes`);
        }
    }

    // Each fix button changes the input as the command of the fix does, run
    // by bash on the same bytes, and checks again; after every fix in turn no
    // problem that a fix repairs is left. The files are those of the table of
    // fixes of batchprograms/tests/command.sh.
    const phrases = ['with LF alone', 'CR CR', 'the last line has no line end', 'byte-order mark'];
    const scratch = await mkdtemp(join(tmpdir(), 'page-fixes-'));
    const commandOf = async (command, bytes) => {
        await writeFile(join(scratch, 'input.txt'), bytes);
        try {
            execFileSync('bash', ['-c', command], { cwd: scratch, stdio: 'ignore' });
            return Array.from(await readFile(join(scratch, 'input.txt')));
        } catch {
            return null;
        }
    };
    const clickAndWait = async (selector) => {
        await page.$eval('#status', (status) => { status.textContent = ''; });
        await page.click(selector);
        await page.waitForFunction(() => {
            const status = document.getElementById('status').textContent;
            return status !== '' && status !== 'running' && !document.getElementById('run').disabled;
        }, { timeout: 60000 });
    };
    const fixtures = [
        ['code 26 at the end, no line end', 'toroman', '1994\x1a'],
        ['code 26 early, no line end', 'toroman', '1994\x1a5\r\n'],
        ['LF line ends, no last LF', 'chains', '3 3 3\n1\nB1 A1'],
        ['LF and CR LF mixed', 'chains', '3 3 3\r\n1\nB1 A1\n'],
        ['CR CR runs of any length', 'toroman', '2\r\r1\r\r\r1\r\r'],
        ['CR CR before LF, and LF alone', 'rects', '1\r\r\n0 0\n'],
        ['UTF-8 mark', 'toroman', '\xef\xbb\xbf1994\r\n'],
        ['UTF-16 mark', 'fromroman', '\xff\xfeX\0\r\0\n\0'],
        ['no line end', 'members', '0'],
    ];
    try {
        for (const [what, program, characters] of fixtures) {
            let bytes = Array.from(Buffer.from(characters, 'latin1'));
            await drop(bytes, 'fixture.txt');
            await runOn(program);
            let made = 0;
            for (; made < 8 && (await page.$('#findings button.fix')) !== null; ++made) {
                const command = await page.$eval('#findings button.fix', (button) => button.dataset.command);
                const expected = await commandOf(command, Buffer.from(bytes));
                await clickAndWait('#findings button.fix');
                const fixed = await downloaded('download-input');
                if (expected === null || fixed === null || fixed.join(',') !== expected.join(',')) {
                    fail(`${what}: the button of '${command}' gives ${JSON.stringify(fixed)}, ` +
                        `bash ${JSON.stringify(expected)}`);
                    break;
                }
                bytes = fixed;
            }
            const left = (await findingsShown())
                .filter((finding) => phrases.some((phrase) => finding.includes(phrase)));
            if (made === 0 || left.length > 0) {
                fail(`${what}: after ${made} fixes the findings are ${JSON.stringify(left)}`);
            }
        }
        // A fix that iconv refuses leaves the input as it was, as the command does.
        const euro = Array.from(Buffer.from('\xff\xfe\xac\x20\r\0\n\0', 'latin1'));
        await drop(euro, 'euro.txt');
        await runOn('fromroman');
        const command = await page.$eval('#findings button.fix', (button) => button.dataset.command).catch(() => null);
        await page.click('#findings button.fix').catch(() => fail('UTF-16 with a euro sign: no fix button'));
        const refused = await statusOf();
        const source = await page.$eval('#source', (note) => note.textContent);
        if (!refused.includes('cannot be made') || !source.includes('euro.txt, 8 bytes') ||
            (command !== null && (await commandOf(command, Buffer.from(euro))) !== null)) {
            fail(`UTF-16 with a euro sign: the fix says '${refused}', the input is '${source}'`);
        }
    } finally {
        await rm(scratch, { recursive: true, force: true });
    }

    // A file of 50 MB: the rects sample and lines that rects never reads. It
    // loads, shows its size, and runs to the sample's output, with the
    // checker's word for what is never read.
    const large = await mkdtemp(join(tmpdir(), 'page-large-'));
    try {
        const head = await readFile(join(rectsSample, 'input.txt'));
        const line = Buffer.from('12345 67890 and some words after the numbers of a point line\r\n', 'latin1');
        const lines = Math.floor((50 * 1024 * 1024 - head.length) / line.length);
        const path = join(large, 'large.txt');
        await writeFile(path, Buffer.concat([head, Buffer.alloc(lines * line.length, line)]));
        const total = head.length + lines * line.length;
        let started = Date.now();
        await chooseFile(path);
        const loaded = Date.now() - started;
        const note = await page.$eval('#source', (source) => source.textContent);
        if (!note.includes(`${total.toLocaleString('en-US')} bytes (50.0 MB)`)) {
            fail(`a file of 50 MB: the page says '${note}'`);
        }
        started = Date.now();
        const status = await runOn('rects');
        const ran = Date.now() - started;
        const bytes = await downloaded();
        if (status !== 'exit 0' || bytes?.join(',') !== (await expectedOf(rectsSample))) {
            fail(`a file of 50 MB: '${status}' and ${bytes?.length} bytes of output`);
        }
        if (!(await findingsShown()).some((finding) => finding.includes('never read'))) {
            fail(`a file of 50 MB: the findings are ${JSON.stringify(await findingsShown())}`);
        }
        console.log(`a file of ${total} bytes: loaded in ${loaded} ms, run, checked and drawn in ${ran} ms`);
    } finally {
        await rm(large, { recursive: true, force: true });
    }

    // An output of 2 MB, written 128 characters at a time: 100 points at one
    // place, as a file with LF line ends alone reads, give a line for every
    // three positions i < j < k below the last and the point after k. The
    // picture says why it shows no rectangle.
    await type(`100\n${'1 1\n'.repeat(100)}`, false);
    const flatStarted = Date.now();
    const flatStatus = await runOn('rects');
    const flatRan = Date.now() - flatStarted;
    const flat = [];
    for (let i = 1; i <= 100; ++i) {
        for (let j = i + 1; j <= 100; ++j) {
            for (let k = j + 1; k < 100; ++k) {
                flat.push(`${i} ${j} ${k} ${k + 1}\r\n`);
            }
        }
    }
    const flatOutput = await downloaded();
    if (flatStatus !== 'exit 0' || Buffer.from(flatOutput ?? []).toString('latin1') !== flat.join('')) {
        fail(`100 points at one place: '${flatStatus}', ${flatOutput?.length} bytes of output, ` +
            `not ${flat.join('').length}`);
    }
    const captions = await page.$$eval('#picture .caption', (texts) => texts.map((caption) => caption.textContent));
    if (!captions.some((caption) => caption.startsWith('156,849 rectangles in output.txt')) ||
        !captions.some((caption) => caption.startsWith('Points 1–100 are past the end of the text'))) {
        fail(`100 points at one place: the picture's captions are ${JSON.stringify(captions)}`);
    }
    const shownSize = await page.$eval('#output-size', (note) => note.textContent);
    if (!shownSize.includes('of 2,000,957 bytes')) {
        fail(`an output of 2 MB: the page says '${shownSize}'`);
    }
    console.log(`an output of ${flatOutput?.length} bytes: run, checked and drawn in ${flatRan} ms`);
    await page.screenshot({ path: join(outputFolder, 'page-flat-1440.png'), fullPage: true });

    // Every control has a label, and the keyboard reaches each.
    const unlabelled = await page.$$eval('select, input, textarea',
        (controls) => controls.filter((control) => control.labels.length === 0).map((control) => control.id));
    if (unlabelled.length > 0) {
        fail(`controls without a label: ${unlabelled.join(', ')}`);
    }
    const reached = new Set();
    await page.focus('body');
    for (let step = 0; step < 12; ++step) {
        await page.keyboard.press('Tab');
        reached.add(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['program', 'sample', 'input', 'text', 'crlf', 'run']) {
        if (!reached.has(id)) {
            fail(`the keyboard does not reach #${id}`);
        }
    }

    const foreign = requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith(`blob:${origin}/`));
    if (foreign.length > 0) {
        fail(`requests leave the page's address: ${foreign.join(' ')}`);
    }
    console.log(`${requests.length} requests, all to ${origin}; screenshots in ${outputFolder}`);
} finally {
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
}
process.exit(failures.length > 0 ? 1 : 0);
