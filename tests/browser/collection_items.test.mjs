// A staff member works the collection item list: ticks all items with one
// box, clones an item, and deletes the ticked ones.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sqlite, staffPage, staffSite, withSqlite } from './support.mjs';

// Items are made by the wizard, which comes later; the test stores two
// straight into the site's database.
const site = staffSite({
  password: '秘密pass',
  needsSqlite: true,
  seed: (server) => sqlite(server,
    "INSERT INTO J_NC_NewsItem (ItemName, StopItem, lastime) VALUES ('甲站', 1, '2024-03-01 09:30:00'), ('乙站', 0, '2024-03-02 10:00:00');"),
});

test('items are ticked all at once, cloned and deleted from the list', withSqlite, async () => {
  const { page, dialogs } = await staffPage(site);
  const list = site.at('admin_caijie.asp');
  await page.goto(list);
  const boxes = page.locator('input[name="emID"]');
  assert.equal(await boxes.count(), 2);
  assert.match(await page.locator('form#myform').innerText(), /共2条采集/);

  // One box ticks them all; clearing one clears it again.
  await page.check('#chkAll');
  assert.deepEqual(await boxes.evaluateAll((all) => all.map((b) => b.checked)), [true, true]);
  await boxes.nth(1).uncheck();
  assert.equal(await page.isChecked('#chkAll'), false);

  // The clone's alert, then back to the list, which now has three.
  await Promise.all([page.waitForURL(list), page.locator('a', { hasText: '克隆' }).first().click()]);
  await page.waitForFunction(() => document.querySelectorAll('input[name="emID"]').length === 3);
  assert.ok(dialogs.includes('恭喜您！采集项目克隆成功。'), dialogs.join());

  await page.check('#chkAll');
  await Promise.all([page.waitForNavigation(), page.click('input[name="Del"]')]);
  assert.equal(await page.locator('input[name="emID"]').count(), 0);
  assert.match(await page.content(), /还没有添加任何采集项目！/);
});
