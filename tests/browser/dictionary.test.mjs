// A staff member adds a city with a Chinese name through the dictionary
// page's GBK form and finds it in the list of its province.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { staffPage, staffSite } from './support.mjs';

const site = staffSite({ password: '秘密pass' });

test('a city added under a province is listed first in that province', async () => {
  const { page, dialogs: alerts } = await staffPage(site);

  await page.goto(site.at('admin_ctiy.asp?action=ctiy'));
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
