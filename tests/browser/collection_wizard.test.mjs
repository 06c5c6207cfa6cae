// A staff member sets a collection item up through the five wizard steps
// against a small news site on loopback, then watches its demonstration.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hasSqlite, servePages, signInStaff, sqlite, staffSite, withSqlite } from './support.mjs';

const pages = {
  '/list.html': '<html><body><ul class="news">\n<li><a href="a/1.html">first</a></li>\n</ul></body></html>',
  '/a/1.html': '<html><body><h1>今日要闻</h1><div class="text">正文里的旧词</div><p>end</p></body></html>',
};

let news;

before(async () => {
  if (hasSqlite) news = await servePages(pages);
});

const site = staffSite({
  password: '秘密pass',
  args: ['--fetch-private-addresses'],
  needsSqlite: true,
  seed: (server) => sqlite(server, "INSERT INTO j_lm (id, lm, lm2, lmid) VALUES (5, '新闻', '', ''), (8, '', '国内', '5');"),
});
const sql = (statement) => sqlite(site.server, statement);

after(() => news?.close());

test('an item is set up in five steps and demonstrated', withSqlite, async () => {
  const page = await site.browser.newPage();
  const answers = [];  // what the next prompts are answered with
  const alerts = [];
  page.on('dialog', async (dialog) => {
    if (dialog.type() === 'prompt') return dialog.accept(answers.shift());
    alerts.push(dialog.message());
    return dialog.accept();
  });
  const submit = (selector) => Promise.all([page.waitForNavigation(), page.click(selector)]);

  await signInStaff(page, site);

  // Step 1: the form check refuses a nameless item, the column menu
  // follows the channel, and a rule is added through the editor.
  await page.goto(site.at('admin_caijie.asp?action=add'));
  await page.click('input[name="B22"]');
  assert.equal(alerts.length, 1);
  assert.match(await page.content(), /新的采集项目/);
  await page.fill('input[name="ItemName"]', '示范站');
  await page.selectOption('select[name="ChannelID"]', '5|新闻');
  assert.deepEqual(await page.locator('select[name="ClassID"] option').allInnerTexts(), ['国内']);
  await page.selectOption('select[name="selEncoding"]', 'UTF-8');
  await page.fill('input[name="RemoteListUrl"]', `${news.url}/list.html`);
  answers.push('旧词', '新词');
  await page.click('input[name="addreplace"]');
  assert.deepEqual(await page.locator('select[name="strReplace"] option').allInnerTexts(), ['旧词|新词']);
  await submit('input[name="B22"]');

  // Step 2: the list page's source, and a marker checked against it.
  assert.match(await page.content(), /采集项目第二步/);
  assert.match(await page.inputValue('#content'), /<ul class="news">/);
  const id = await page.inputValue('input[name="ItemID"]');
  assert.equal(sql(`SELECT ItemName || '/' || ClassID || '/' || Encoding || '/' || strReplace FROM J_NC_NewsItem WHERE ItemID = ${id}`),
    '示范站/8/UTF-8/旧词|新词');
  await page.fill('textarea[name="FindListCode0"]', '<ul class="news">');
  await page.fill('textarea[name="FindListCode1"]', '</ul>');
  await page.fill('textarea[name="FindListCode2"]', '<a href="');
  await page.fill('textarea[name="FindListCode3"]', '">');
  await page.click('input[onclick="jc(1)"]');
  assert.equal(alerts.at(-1), '该代码在源代码中唯一。');
  const before = await page.locator('#content').evaluate((box) => box.offsetHeight);
  await page.click('img[src="images/plus.gif"]');
  assert.equal(await page.locator('#content').evaluate((box) => box.offsetHeight), before + 20);
  await submit('input[name="B22"]');

  // Step 3: the first article of the list, found with those markers.
  assert.match(await page.content(), /采集项目第三步/);
  assert.match(await page.inputValue('#content'), /今日要闻/);
  await page.fill('textarea[name="FindInfoCode0"]', '<h1>');
  await page.fill('textarea[name="FindInfoCode1"]', '</h1>');
  await page.fill('textarea[name="FindInfoCode2"]', '<div class="text">');
  await page.fill('textarea[name="FindInfoCode3"]', '</div>');
  await submit('input[name="B22"]');

  // Step 4, then step 5 with the demonstration.
  assert.match(await page.content(), /采集项目第四步/);
  await page.fill('input[name="setInterval"]', '500');
  await submit('input[name="B22"]');
  assert.match(await page.content(), /采集项目第五步/);
  assert.equal(await page.locator('span.style1').innerText(), '今日要闻');
  assert.equal(await page.frameLocator('iframe[name="democontent"]').locator('body').innerText(), '正文里的新词');
  assert.equal(sql(`SELECT setInterval || '/' || substr(FindInfoCode, 1, 10) FROM J_NC_NewsItem WHERE ItemID = ${id}`),
    '500/<h1>$$$</h');
  assert.equal(sql('SELECT COUNT(*) FROM j_new'), '0');

  // The finish button enables the item and shows the list.
  await submit('input[name="B22"]');
  assert.match(await page.locator('form#myform').innerText(), /示范站/);
});
