// A staff member starts a collection run and the browser carries it by
// itself, page after page, to the completion banner.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { launchBrowser, runLanteva, startServer } from './support.mjs';

const hasSqlite = spawnSync('sqlite3', ['-version']).status === 0;

// The site the run collects from, on loopback.
const pages = {
  '/list.htm': '<div id=list><a href="one.htm">1</a><a href="two.htm">2</a></div>',
  '/one.htm': '<h1>第一篇</h1><div id=text>正文一</div><!--end-->',
  '/two.htm': '<h1>第二篇</h1><div id=text>正文二</div><!--end-->',
};
let site;
let siteUrl;
let server;
let browser;

const sql = (statement) => {
  const done = spawnSync('sqlite3', [join(server.dataDir, 'lanteva.db'), statement]);
  assert.equal(done.status, 0, String(done.stderr));
  return String(done.stdout).trim();
};

before(async () => {
  if (!hasSqlite) return;
  site = createServer((request, response) => {
    const body = pages[request.url];
    response.writeHead(body ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(body ?? 'not here');
  });
  await new Promise((ok) => site.listen(0, '127.0.0.1', ok));
  siteUrl = `http://127.0.0.1:${site.address().port}`;
  server = await startServer({ args: ['--fetch-private-addresses'] });
  const created = await runLanteva(['create-admin', '--data', server.dataDir, 'boss'], '秘密pass\n');
  assert.equal(created.code, 0, created.stderr);
  sql("INSERT INTO J_NC_NewsItem (ItemName, StopItem, Encoding, RemoveCode, RemoteListUrl, FindListCode, FindInfoCode, setInterval) " +
      `VALUES ('样站', 1, 'utf-8', '1|1|0|0|0|0|0|0|0|0|0|', '${siteUrl}/list.htm', ` +
      "'<div id=list>$$$</div>$$$<a href=\"$$$\">$$$0$$$0', '<h1>$$$</h1>$$$<div id=text>$$$</div><!--end-->', 100);");
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  site?.close();
});

test('a run started from the item list finishes by itself with every article stored', { skip: !hasSqlite && 'no sqlite3 command' }, async () => {
  const page = await browser.newPage();
  await page.goto(new URL('vemo/admin_denglu/login.asp', server.url).href);
  await page.fill('input[name="username"]', 'boss');
  await page.fill('input[name="password"]', '秘密pass');
  await Promise.all([page.waitForNavigation(), page.press('input[name="password"]', 'Enter')]);

  await page.goto(new URL('vemo/admin_denglu/admin_caijie.asp', server.url).href);
  await page.locator('a', { hasText: /^采集$/ }).first().click();
  await page.waitForURL(/action=yes/, { timeout: 30000 }).catch(async (e) => { console.log(page.url(), await page.content()); throw e; });
  assert.match(await page.locator('body').innerText(), /恭喜您！采集全部完成\.\.\.成功采集 2 个/);
  assert.equal(sql("SELECT group_concat(title || ':' || content, '|') FROM (SELECT * FROM j_new ORDER BY id);"),
    '第一篇:正文一|第二篇:正文二');
});
