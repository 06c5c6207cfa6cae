// A staff member deletes a ticked review and answers a member's message;
// the front shop's rows are put straight into the database.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sqlite, staffPage, staffSite } from './support.mjs';

const site = staffSite({
  password: 'pass1234',
  seed: (server) => sqlite(server, `
    INSERT INTO j_pvote (content, user_id, downid) VALUES ('很好 <b>', '7', 1), ('太贵', '8', 1);
    INSERT INTO j_pmessage (subject, msg, idate, user_id, to_user, order_number)
      VALUES ('退货', '坏了', '2024-03-05 09:30:00', 'li', 'admin', 'A-1');`),
});
const { at } = site;

test('a ticked review is deleted and a message is answered', async () => {
  const { page, dialogs } = await staffPage(site);

  await page.goto(at('admin_product_bbs.asp'));
  assert.equal(await page.locator('textarea[name="textarea"]').first().inputValue(), '太贵');
  assert.equal(await page.locator('textarea[name="textarea"]').nth(1).inputValue(), '很好 <b>');
  await page.locator('input[name="selAnnounce"]').first().check();
  await Promise.all([page.waitForNavigation(), page.click('input[value="删 除"]')]);
  assert.deepEqual(dialogs, ['操作成功！评论已删除！']);
  assert.equal(await page.locator('textarea[name="textarea"]').count(), 1);

  // The message's confirm comes from a host page function; give the page one.
  await page.addInitScript(() => { window.checkclick = (question) => confirm(question); });
  await page.goto(at('admin_msg.asp?action=msg'));
  await Promise.all([page.waitForNavigation(), page.click('a:has-text("回复")')]);
  assert.equal(await page.inputValue('input[name="subject"]'), 'Re 退货');
  await page.fill('textarea[name="msg"]', '<i>已处理</i>');
  await Promise.all([page.waitForNavigation(), page.click('input[value="回复"]')]);
  assert.deepEqual(dialogs.slice(1), ['确定要发送吗？', '回复成功！点击关闭此页']);
  const rows = page.locator('tr', { hasText: 'A-1' });
  assert.equal(await rows.count(), 2);
  assert.ok((await rows.nth(0).innerText()).includes('admin'));
  assert.ok((await rows.nth(1).innerText()).includes('已回复'));
});
