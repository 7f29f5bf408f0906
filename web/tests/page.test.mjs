// The page in a real browser: node page.test.mjs PAGE NPM SOURCE OUTPUT
//
// Serves the folder PAGE from 127.0.0.1, opens it in Debian's chromium driven
// by puppeteer-core from NPM/node_modules, and checks that each sample of
// SOURCE/examples, chosen or dropped on the page, gives its expected bytes
// through #download, that an error shows its line in #status, that LF-only
// text lists findings, that the pictures draw one element for each output
// line, that every control is labelled and reached from the keyboard, that
// the page fits 320 px, and that no request leaves the page's own address.
// Screenshots at 320 px and at 1440 px land in OUTPUT. Exit code 77 means no
// chromium.
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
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
        const input = await page.$('#input');
        await input.uploadFile(path);
        await page.waitForFunction(() => document.getElementById('source').textContent.includes('the file'));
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
    const downloaded = () => page.evaluate(async () => {
        const link = document.getElementById('download');
        if (link.hidden) {
            return null;
        }
        return Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer()));
    });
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
    await page.evaluate((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new window.File([new Uint8Array(bytes)], 'dropped.txt'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, Array.from(await readFile(join(sample, 'input.txt'))));
    await page.waitForFunction(() => document.getElementById('source').textContent.includes('dropped.txt'));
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
    for (const id of ['program', 'input', 'text', 'crlf', 'run']) {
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
