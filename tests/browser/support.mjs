// Helpers for the browser tests: the real lanteva program on a loopback port
// with its own data folder, and Debian's chromium driven by playwright-core.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

export function lantevaBinary() {
  const bin = process.env.LANTEVA_BINARY;
  if (!bin) throw new Error('LANTEVA_BINARY is not set (scripts/test sets it to build/test/lanteva)');
  return resolve(bin);
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

const running = new Set();
process.on('exit', () => { for (const child of running) child.kill('SIGKILL'); });

// Starts `lanteva serve` on a free 127.0.0.1 port and resolves once it answers
// HTTP. `data` is the data folder (a fresh temporary one, removed by stop(),
// when not given); `db` a connection string passed as --db (the default is
// SQLite in the data folder); `args` further flags.
export async function startServer({ db, data, args = [], timeoutMs = 20000 } = {}) {
  const dataDir = data ?? mkdtempSync(join(tmpdir(), 'lanteva-browser-'));
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  const argv = ['serve', '--listen', `127.0.0.1:${port}`, '--data', dataDir,
    ...(db ? ['--db', db] : []), ...args];
  const child = spawn(lantevaBinary(), argv, { stdio: ['ignore', 'pipe', 'pipe'] });
  running.add(child);
  let output = '';
  child.stdout.on('data', (b) => { output += b; });
  child.stderr.on('data', (b) => { output += b; });
  const exited = new Promise((ok) => child.once('exit', (code, signal) => {
    running.delete(child);
    ok({ code, signal });
  }));

  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGTERM');
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    if (!data) rmSync(dataDir, { recursive: true, force: true });
  };

  const deadline = Date.now() + timeoutMs;
  let early = null;
  exited.then((e) => { early = e; });
  for (;;) {
    if (early) {
      await stop();
      throw new Error(`lanteva ${argv.join(' ')} exited (${early.code ?? early.signal}) before answering:\n${output}`);
    }
    try {
      await fetch(url, { redirect: 'manual', signal: AbortSignal.timeout(1000) });
      return { url, port, dataDir, stop, output: () => output };
    } catch {
      if (Date.now() > deadline) {
        await stop();
        throw new Error(`lanteva did not answer on ${url} within ${timeoutMs} ms:\n${output}`);
      }
      await new Promise((ok) => setTimeout(ok, 100));
    }
  }
}

// Runs another lanteva command, e.g. runLanteva(['create-admin', '--data', dir, 'boss'], 'secret\n').
// Resolves with { code, stdout, stderr } whatever the exit code.
export function runLanteva(args, stdin = '') {
  return new Promise((ok, fail) => {
    const child = spawn(lantevaBinary(), args, { stdio: ['pipe', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (b) => { stdout += b; });
    child.stderr.on('data', (b) => { stderr += b; });
    child.on('error', fail);
    child.on('close', (code) => ok({ code, stdout, stderr }));
    child.stdin.on('error', () => {});  // the program may exit without reading
    child.stdin.end(stdin);
  });
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(dir, 'chromium');
    try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
  }
  return '/usr/bin/chromium';
}

// Headless Debian chromium; Playwright adds --no-sandbox itself.
export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}
