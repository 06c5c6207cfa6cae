// A staff member opens an order line from the order list, marks it invalid
// on its state form, and the buyer's held payment reaches the buyer's
// balance once; the front shop's rows are put straight into the database.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launchBrowser, runLanteva, startServer } from './support.mjs';

let server;
let browser;
const sql = (statement) => execFileSync('sqlite3', [join(server.dataDir, 'lanteva.db'), statement]).toString().trim();

before(async () => {
  server = await startServer();
  const created = await runLanteva(['create-admin', '--data', server.dataDir, 'boss'], 'pass1234\n');
  assert.equal(created.code, 0, created.stderr);
  sql(`INSERT INTO j_user (j_id, j_f_s, j_name, j_namezhen, zj) VALUES (7, 2, 'xiaoming', '小明', 100);
       INSERT INTO j_porders (order_number, user_id, dlid, product_name, summoney, paymenttype, order_time, product_qn)
         VALUES ('N-1', '7', 'admin', '书包', 30, '余额', '2024-03-05 09:30:00', 1);
       INSERT INTO j_pordercha (order_number, userid, jinger) VALUES ('N-1', 7, 30);`);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('an order line marked invalid hands the held payment back once', async () => {
  const page = await browser.newPage();
  const dialogs = [];
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.accept();
  });
  const at = (address) => new URL(`vemo/admin_denglu/${address}`, server.url).href;
  await page.goto(at('login.asp'));
  await page.fill('input[name="username"]', 'boss');
  await page.fill('input[name="password"]', 'pass1234');
  await Promise.all([page.waitForNavigation(), page.press('input[name="password"]', 'Enter')]);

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
