// A staff member builds a category tree, enters a product under it through
// the jump menus, finds it in the product list, edits it and deletes it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileToUpload, staffPage, staffSite } from './support.mjs';

// The smallest GIF there is: one transparent pixel.
const pixelGif = Buffer.from('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7', 'base64');

const site = staffSite({ password: 'pass1234' });
const { at } = site;

test('a product goes from entry through the list and editing to deletion', async (t) => {
  const { page, dialogs } = await staffPage(site);

  await page.goto(at('admin_shopfl.asp'));
  await page.fill('form[name="form1"] input[name="sort_name"]', '文具 & 纸');
  await Promise.all([page.waitForNavigation(), page.click('form[name="form1"] input[type="submit"]')]);
  await page.selectOption('select[name="sor"]', { label: '文具 & 纸' });
  await page.fill('input[name="csort_name"]', '铅笔');
  await Promise.all([page.waitForNavigation(), page.click('form[name="form2"] input[type="submit"]')]);
  assert.ok(await page.locator('text=铅笔').count() > 0);

  await page.goto(at('admin_addproduct.asp'));
  await Promise.all([page.waitForURL(/sor=/), page.selectOption('select[name="select"]', { label: '文具 & 纸' })]);
  await page.selectOption('select[name="csort_name"]', '铅笔');
  await page.fill('input[name="product_name"]', '自动铅笔');
  await page.fill('textarea[name="info"]', "<b>好</b> it's");
  // The picture goes up in the page's small frame, which stays on its line.
  const picture = fileToUpload(t, 'pencil.gif', pixelGif);
  const upload = page.frameLocator('iframe[name="Upload"]');
  await upload.locator('input[name="file"]').setInputFiles(picture);
  await upload.locator('input[name="Submit"]').click();
  await upload.getByText('上传成功，共 1 张图片，可继续上传').waitFor();
  await Promise.all([page.waitForNavigation(), page.click('input[value="添加"]')]);
  assert.deepEqual(dialogs, []);

  await page.goto(at('admin_product_pic.asp'));
  const shown = page.locator('img[src*="shop/pic/"]');
  assert.equal(await shown.count(), 1);
  assert.equal(await shown.evaluate((img) => img.complete && img.naturalWidth), 1, 'the gallery shows the upload');

  await page.goto(at('admin_product_list.asp'));
  const row = page.locator('tr', { hasText: '自动铅笔' }).last();
  assert.equal(await row.locator('td').nth(3).innerText(), '文具 & 纸');

  await Promise.all([page.waitForNavigation(), row.locator('a', { hasText: '编辑' }).click()]);
  assert.equal(await page.inputValue('textarea[name="info"]'), '<b>好</b> it’s');
  await page.fill('input[name="product_name"]', '自动铅笔 0.5');
  await Promise.all([page.waitForNavigation(), page.click('input[value="修改"]')]);
  assert.ok((await page.content()).includes('商品资料已经成功修改'));

  await page.goto(at('admin_product_list.asp'));
  const edited = page.locator('tr', { hasText: '自动铅笔 0.5' }).last();
  await Promise.all([page.waitForNavigation(), edited.locator('a', { hasText: '删除' }).click()]);
  assert.deepEqual(dialogs, ['删除商品将彻底删除与之有关的数据，将不可恢复!']);
  assert.ok((await page.content()).includes('目前本类还没有商品'));

  await page.goto(at('admin_product_pic.asp'));
  assert.ok((await page.content()).includes('找不到任何图片'));
});
