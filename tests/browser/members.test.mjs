// A staff member works through the member pages of a site with a few
// hundred members: flags a teacher, pages on, sets a level on the record,
// meets the upload check, and tops up a member from the list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileToUpload, sqlite, staffPage, staffSite } from './support.mjs';

const site = staffSite({
  password: 'pw',
  // 300 members as the registration leaves them, teachers and students alternating.
  seed: (server) => sqlite(server, `
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
    INSERT INTO j_user (j_f_s, j_name, j_namezhen, sex, school, dateandtime, tj, rz, zj, pic, jl, userds)
    SELECT 1 + i % 2, 'user' || i, '会员' || i, i % 2, '一中', '2024-03-05 14:20:00', 0, 0, 10, '', '', 7 FROM n;`),
});
const { at } = site;

test('the teacher list flags a teacher, pages on and opens a record whose level is set', async (t) => {
  const { page, dialogs: alerts } = await staffPage(site);
  await page.goto(at('zcls.asp'));
  assert.equal(await page.locator('input[name="selectdel"]').count(), 20);

  const firstRow = page.locator('tr:has(input[name="selectdel"])').first();
  await Promise.all([page.waitForNavigation(), firstRow.getByText('未推荐').click()]);
  assert.equal(await page.locator('tr:has(input[name="selectdel"])').first().getByText('已推荐').count(), 1);

  await Promise.all([page.waitForNavigation(), page.locator('a', { hasText: '2' }).first().click()]);
  assert.match(page.url(), /zcls\.asp\?page=2$/);
  assert.equal(await page.locator('input[name="selectdel"]').count(), 20);

  await Promise.all([page.waitForNavigation(), page.getByText('查看详情').first().click()]);
  await page.fill('#jiebi', '3');
  // The answer is the alert; closing it brings the record back.
  await Promise.all([page.waitForEvent('dialog'), page.click('#button')]);
  await page.waitForSelector('#jiebi');
  assert.deepEqual(alerts, ['级别修改成功！！请点确定']);
  assert.equal(await page.inputValue('#jiebi'), '3');

  // Each upload form judges its own file field before anything is sent.
  const picture = fileToUpload(t, 'photo.PNG', 'not a picture');
  const forms = page.locator('form#form');
  assert.equal(await forms.count(), 2);
  await forms.nth(1).locator('input[name="file"]').setInputFiles(picture);
  await forms.nth(1).locator('input[name="Submit"]').click();
  await forms.nth(0).locator('input[name="Submit"]').click();
  assert.deepEqual(alerts.slice(1), ['请选择jpg或gif或BMP或JPEG格式的图片文件!', '请点击浏览按钮，选择您要上传的图片文件!']);
  assert.match(page.url(), /ls_list\.asp/);
});

test('a member is topped up from its row of the member list', async () => {
  const { page, dialogs: alerts } = await staffPage(site);
  await page.goto(at('add.asp'));
  const row = page.locator('tr', { hasText: 'user300' }).first();
  await row.locator('input[name="zj"]').fill('2.5');
  await Promise.all([page.waitForEvent('dialog'), row.locator('input[name="ok"]').click()]);
  assert.equal(alerts[0], '充值成功！！请点确定');
  await page.waitForURL(/add\.asp$/);
  await page.waitForLoadState();
  assert.deepEqual((await page.locator('tr', { hasText: 'user300' }).first().locator('td').allInnerTexts()).slice(0, 5),
    ['300', 'user300', '教员', '2024-3-5', '12.5']);
});

// The smallest GIF there is: one transparent pixel.
const pixelGif = Buffer.from('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7', 'base64');

test('a photo uploaded from a teacher record shows on the record it comes back to', async (t) => {
  const { page, dialogs: alerts } = await staffPage(site);
  await page.goto(at('ls_list.asp?id=7'));
  const picture = fileToUpload(t, 'photo.gif', pixelGif);
  const photoForm = page.locator('form#form').first();
  await photoForm.locator('input[name="file"]').setInputFiles(picture);
  await Promise.all([page.waitForNavigation(), photoForm.locator('input[name="Submit"]').click()]);

  assert.match(page.url(), /ls_list\.asp\?id=7$/);
  assert.deepEqual(alerts, []);
  const photo = page.locator('img[src^="/vemo/uppic/"]');
  await photo.waitFor();
  assert.match(await photo.getAttribute('src'), /^\/vemo\/uppic\/[0-9a-f]{16}\.gif$/);
  assert.equal(await photo.evaluate((img) => img.complete && img.naturalWidth), 1, 'the stored file is served');
  assert.equal(await page.locator('input[value="重 新 上 传"]').count(), 1);
});
