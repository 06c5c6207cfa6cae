// A staff member starts a collection run and the browser carries it by
// itself, page after page, to the completion banner.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hasSqlite, servePages, signInStaff, sqlite, staffSite, withSqlite } from './support.mjs';

// The site the run collects from, on loopback.
const pages = {
  '/list.htm': '<div id=list><a href="one.htm">1</a><a href="two.htm">2</a></div>',
  '/one.htm': '<h1>第一篇</h1><div id=text>正文一</div><!--end-->',
  '/two.htm': '<h1>第二篇</h1><div id=text>正文二</div><!--end-->',
};
let news;

before(async () => {
  if (hasSqlite) news = await servePages(pages);
});

const site = staffSite({
  password: '秘密pass',
  args: ['--fetch-private-addresses'],
  needsSqlite: true,
  seed: (server) => sqlite(server,
    "INSERT INTO J_NC_NewsItem (ItemName, StopItem, Encoding, RemoveCode, RemoteListUrl, FindListCode, FindInfoCode, setInterval) " +
    `VALUES ('样站', 1, 'utf-8', '1|1|0|0|0|0|0|0|0|0|0|', '${news.url}/list.htm', ` +
    "'<div id=list>$$$</div>$$$<a href=\"$$$\">$$$0$$$0', '<h1>$$$</h1>$$$<div id=text>$$$</div><!--end-->', 100);"),
});
const sql = (statement) => sqlite(site.server, statement);

after(() => news?.close());

test('a run started from the item list finishes by itself with every article stored', withSqlite, async () => {
  const page = await site.browser.newPage();
  await signInStaff(page, site);

  await page.goto(site.at('admin_caijie.asp'));
  await page.locator('a', { hasText: /^采集$/ }).first().click();
  await page.waitForURL(/action=yes/, { timeout: 30000 }).catch(async (e) => { console.log(page.url(), await page.content()); throw e; });
  assert.match(await page.locator('body').innerText(), /恭喜您！采集全部完成\.\.\.成功采集 2 个/);
  assert.equal(sql("SELECT group_concat(title || ':' || content, '|') FROM (SELECT * FROM j_new ORDER BY id);"),
    '第一篇:正文一|第二篇:正文二');
});
