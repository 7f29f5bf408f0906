// Runs a WASI command under node in the current folder:
//
//   node wasi-run.mjs PROGRAM.wasm [ARGUMENTS...]
//
// The command gets the arguments after its name, node's environment and the
// standard streams, sees the current folder as its own, and ends node with its
// exit code. Node starts the command on this thread, so a keyboard break ends
// node as it would any process, without an error line.
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { WASI } from 'node:wasi';

const [program, ...argumentList] = process.argv.slice(2);
const wasi = new WASI({
    version: 'preview1',
    args: [basename(program, '.wasm'), ...argumentList],
    env: process.env,
    preopens: { '.': '.' },
    returnOnExit: true,
});
const instance = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(program)), wasi.getImportObject());
process.exitCode = wasi.start(instance);
