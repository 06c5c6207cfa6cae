// A staff member opens an order line from the order list, marks it invalid
// on its state form, and the buyer's held payment reaches the buyer's
// balance once; the front shop's rows are put straight into the database.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sqlite, staffPage, staffSite } from './support.mjs';

const site = staffSite({
  password: 'pass1234',
  seed: (server) => sqlite(server, `INSERT INTO j_user (j_id, j_f_s, j_name, j_namezhen, zj) VALUES (7, 2, 'xiaoming', '小明', 100);
       INSERT INTO j_porders (order_number, user_id, dlid, product_name, summoney, paymenttype, order_time, product_qn)
         VALUES ('N-1', '7', 'admin', '书包', 30, '余额', '2024-03-05 09:30:00', 1);
       INSERT INTO j_pordercha (order_number, userid, jinger) VALUES ('N-1', 7, 30);`),
});
const { at } = site;
const sql = (statement) => sqlite(site.server, statement);

test('an order line marked invalid hands the held payment back once', async () => {
  const { page, dialogs } = await staffPage(site);

  await page.goto(at('admin_orders_list.asp'));
  assert.ok((await page.content()).includes('货款已到账'));
  await Promise.all([page.waitForNavigation(), page.click('a:has-text("详情")')]);
  assert.ok((await page.content()).includes('小明'));

  await page.goto(at('admin_orders_list.asp'));
  await Promise.all([page.waitForNavigation(), page.click('a:has-text("状态")')]);
  await page.check('input[name="order_cw"]');
  await Promise.all([page.waitForURL(/admin_orders_list/), page.click('input[value="修改"]')]);
  assert.equal(sql('SELECT zj FROM j_user WHERE j_id = 7'), '130.0');
  assert.ok((await page.content()).includes('无效订单，货款已反还！'));

  await Promise.all([page.waitForNavigation(), page.click('a:has-text("状态")')]);
  assert.ok((await page.content()).includes('货款已反还！'));
  await Promise.all([page.waitForURL(/admin_orders_list/), page.click('input[value="修改"]')]);
  assert.deepEqual(dialogs, ['货款已反还！或站外交易！']);
  assert.equal(sql('SELECT zj FROM j_user WHERE j_id = 7'), '130.0');
  assert.equal(sql('SELECT COUNT(*) FROM j_xiaofei'), '1');
});
