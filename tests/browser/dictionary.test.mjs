// A staff member adds a city with a Chinese name through the dictionary
// page's GBK form and finds it in the list of its province.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, runLanteva, startServer } from './support.mjs';

let server;
let browser;

before(async () => {
  server = await startServer();
  const created = await runLanteva(['create-admin', '--data', server.dataDir, 'boss'], '秘密pass\n');
  assert.equal(created.code, 0, created.stderr);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('a city added under a province is listed first in that province', async () => {
  const page = await browser.newPage();
  const alerts = [];
  page.on('dialog', async (dialog) => {
    alerts.push(dialog.message());
    await dialog.accept();
  });

  await page.goto(new URL('vemo/admin_denglu/login.asp', server.url).href);
  await page.fill('input[name="username"]', 'boss');
  await page.fill('input[name="password"]', '秘密pass');
  await Promise.all([page.waitForNavigation(), page.press('input[name="password"]', 'Enter')]);

  await page.goto(new URL('vemo/admin_denglu/admin_ctiy.asp?action=ctiy', server.url).href);
  // The province menu moves the window at once.
  await Promise.all([page.waitForURL(/sheng=/), page.selectOption('select[name="sh"]', { label: '江苏' })]);
  assert.equal(await page.inputValue('input[name="shengf"]'), '江苏');

  await page.fill('input[name="fdian"]', '苏州市');
  await Promise.all([page.waitForNavigation(), page.click('input[name="ok"]')]);
  assert.deepEqual(alerts, ['添加成功']);

  const firstRow = page.locator('table[border="1"] tr').nth(1);
  assert.deepEqual(await firstRow.locator('td').allInnerTexts(), ['江苏', '苏州市', '删除城市']);
  assert.equal(await page.inputValue('input[name="shengf"]'), '江苏');

  // The same city again is refused and not listed twice.
  await page.fill('input[name="fdian"]', '苏州市');
  await Promise.all([page.waitForNavigation(), page.click('input[name="ok"]')]);
  assert.deepEqual(alerts, ['添加成功', '信息已经录入，不须重复录入']);
  assert.equal(await page.locator('table[border="1"] tr', { hasText: '苏州市' }).count(), 1);
});
