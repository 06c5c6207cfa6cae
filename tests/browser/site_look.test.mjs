// What a staff member sees of the site's own files: the list footers read
// clearly on their pictures, the pager's symbol characters come from the
// site's arrow font, and the pictures of a member record decode.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { assertReadsOnItsPicture, sqlite, staffPage, staffSite } from './support.mjs';

const site = staffSite({
  password: 'pw',
  needsSqlite: true,
  seed: (server) => sqlite(server, `
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45)
    INSERT INTO j_user (j_f_s, j_name, j_namezhen, dateandtime, zj, pic, jl)
    SELECT 1, 'teacher' || i, '教员' || i, '2024-03-05 14:20:00', 10, '', '' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45)
    INSERT INTO j_addr (j_km) SELECT '科目' || i FROM n;`),
});

for (const address of ['zcls.asp?page=2', 'admin_ctiy.asp?action=km&page=2']) {
  test(`the footer of ${address} reads clearly and its pager shows arrows`, async () => {
    const { page } = await staffPage(site);
    await page.goto(site.at(address));
    await page.evaluate(() => document.fonts.ready);

    await assertReadsOnItsPicture(page, '记录总数');

    const arrowFont = await page.evaluate(() => [...document.fonts]
      .filter((f) => f.family.replace(/"/g, '') === 'Webdings').map((f) => f.status));
    assert.deepEqual(arrowFont, ['loaded']);
    // Drawn from the arrow font, "9" is as wide as it is tall; a digit is not.
    const glyph = page.locator('font[face="Webdings"]', { hasText: '9' }).first();
    const box = await glyph.boundingBox();
    assert.ok(box.width > 0.7 * box.height, JSON.stringify(box));
  });
}

test('the pictures of a teacher record decode', async () => {
  const { page } = await staffPage(site);
  await page.goto(site.at('ls_list.asp?id=1'));
  await page.waitForLoadState('load');
  const pictures = await page.evaluate(() => [...document.images].map((i) => [i.getAttribute('src'), i.naturalWidth]));
  assert.deepEqual(pictures.map(([src]) => src), ['../images/no.jpg', '../images/jl.gif']);
  for (const [src, width] of pictures) assert.ok(width > 0, `${src} did not decode`);
});
