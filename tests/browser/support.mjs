// Helpers for the browser tests: the real lanteva program on a loopback port
// with its own data folder, and Debian's chromium driven by playwright-core.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

export function lantevaBinary() {
  const bin = process.env.LANTEVA_BINARY;
  if (!bin) throw new Error('LANTEVA_BINARY is not set (scripts/test sets it to build/test/lanteva)');
  return resolve(bin);
}

const running = new Set();
process.on('exit', () => { for (const child of running) child.kill('SIGKILL'); });

// Starts `lanteva serve` on a 127.0.0.1 port the system picks, so that no
// other program can take it between a choice and the bind, reads the port
// from the line the server logs, and resolves once it answers HTTP. `data`
// is the data folder (a fresh temporary one, removed by stop(), when not
// given); `db` a connection string passed as --db (the default is SQLite in
// the data folder); `args` further flags.
export async function startServer({ db, data, args = [], timeoutMs = 20000 } = {}) {
  const dataDir = data ?? mkdtempSync(join(tmpdir(), 'lanteva-browser-'));
  const argv = ['serve', '--listen', '127.0.0.1:0', '--data', dataDir,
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
  let port;
  let url;
  for (;;) {
    if (early) {
      await stop();
      throw new Error(`lanteva ${argv.join(' ')} exited (${early.code ?? early.signal}) before answering:\n${output}`);
    }
    try {
      port ??= Number(/lanteva serving http:\/\/127\.0\.0\.1:(\d+)\//.exec(output)?.[1]) || undefined;
      if (!port) throw new Error('not serving yet');
      url = `http://127.0.0.1:${port}/`;
      await fetch(url, { redirect: 'manual', signal: AbortSignal.timeout(1000) });
      return { url, port, dataDir, stop, output: () => output };
    } catch {
      if (Date.now() > deadline) {
        await stop();
        throw new Error(`lanteva did not answer on ${url ?? 'its port'} within ${timeoutMs} ms:\n${output}`);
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

// A file for a form's file field, in a folder removed when the test ends.
export function fileToUpload(t, name, contents) {
  const folder = mkdtempSync(join(tmpdir(), 'lanteva-upload-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const file = join(folder, name);
  writeFileSync(file, contents);
  return file;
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

export const hasSqlite = spawnSync('sqlite3', ['-version']).status === 0;
// Options for a test that needs the sqlite3 command.
export const withSqlite = { skip: !hasSqlite && 'no sqlite3 command' };

// Runs SQL on the site's SQLite file with the sqlite3 command; returns its output, trimmed.
export function sqlite(server, statement) {
  const run = spawnSync('sqlite3', [join(server.dataDir, 'lanteva.db'), statement]);
  assert.equal(run.status, 0, String(run.stderr));
  return String(run.stdout).trim();
}

// A site for the tests of one file: before them the server starts, the staff
// account "boss" is created with `password`, `seed(server)` runs and the
// browser is launched; after them both stop. The returned object gets
// `server` and `browser` once the tests run. With `needsSqlite`, nothing
// starts where the sqlite3 command is missing (the tests skip themselves).
export function staffSite({ password, args = [], seed, needsSqlite = false }) {
  const site = { user: 'boss', password, server: undefined, browser: undefined };
  site.at = (address) => new URL(`vemo/admin_denglu/${address}`, site.server.url).href;
  before(async () => {
    if (needsSqlite && !hasSqlite) return;
    site.server = await startServer({ args });
    const created = await runLanteva(['create-admin', '--data', site.server.dataDir, site.user], `${password}\n`);
    assert.equal(created.code, 0, created.stderr);
    await seed?.(site.server);
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.stop();
  });
  return site;
}

// Accepts every dialog the page opens; returns the list their messages are added to.
export function collectDialogs(page) {
  const messages = [];
  page.on('dialog', async (dialog) => {
    messages.push(dialog.message());
    await dialog.accept();
  });
  return messages;
}

// Signs the site's staff account in through the sign-in form.
export async function signInStaff(page, site) {
  await page.goto(site.at('login.asp'));
  await page.fill('input[name="username"]', site.user);
  await page.fill('input[name="password"]', site.password);
  await Promise.all([page.waitForNavigation(), page.press('input[name="password"]', 'Enter')]);
}

// A new page of the site's browser, its dialogs collected, signed in as staff.
export async function staffPage(site) {
  const page = await site.browser.newPage();
  const dialogs = collectDialogs(page);
  await signInStaff(page, site);
  return { page, dialogs };
}

// A small web site on loopback serving `pages` (path to HTML); 404 otherwise.
export async function servePages(pages) {
  const server = createHttpServer((request, response) => {
    const body = pages[request.url];
    response.writeHead(body ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(body ?? 'not here');
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// WCAG's contrast ratio of two "rgb(r, g, b)" colours.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The colour of the text holding `needle`, and every colour of the picture
// behind it (the background of the nearest element that names one).
function footerColours(page, needle) {
  return page.evaluate(async (text) => {
    const holder = [...document.querySelectorAll('body *')]
      .find((e) => [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.includes(text)));
    let cell = holder;
    while (cell && !cell.getAttribute('background')) cell = cell.parentElement;
    const picture = new Image();
    picture.src = new URL(cell.getAttribute('background'), document.baseURI).href;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4) colours.add(`rgb(${pixels[i]}, ${pixels[i + 1]}, ${pixels[i + 2]})`);
    return { text: getComputedStyle(holder).color, picture: [...colours] };
  }, needle);
}

// Fails unless the text holding `needle` has a contrast of at least 4.5 (WCAG
// AA) with every colour of the picture behind it. `page` is a page or a frame.
export async function assertReadsOnItsPicture(page, needle) {
  const { text, picture } = await footerColours(page, needle);
  assert.ok(picture.length > 0);
  for (const colour of picture) {
    assert.ok(contrast(text, colour) >= 4.5, `${text} on ${colour}: ${contrast(text, colour).toFixed(2)}`);
  }
}
