// What a staff member sees of the site's own files: the list footers read
// clearly on their pictures, the pager's symbol characters come from the
// site's arrow font, and the pictures of a member record decode.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sqlite, staffPage, staffSite } from './support.mjs';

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

// WCAG's contrast ratio of two "rgb(r, g, b)" colours.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The colour of the text holding `needle`, and every colour of the picture
// behind it (the background of the nearest element that names one).
function footerColours(page, needle) {
  return page.evaluate(async (text) => {
    const holder = [...document.querySelectorAll('body *')]
      .find((e) => [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.includes(text)));
    let cell = holder;
    while (cell && !cell.getAttribute('background')) cell = cell.parentElement;
    const picture = new Image();
    picture.src = new URL(cell.getAttribute('background'), document.baseURI).href;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4) colours.add(`rgb(${pixels[i]}, ${pixels[i + 1]}, ${pixels[i + 2]})`);
    return { text: getComputedStyle(holder).color, picture: [...colours] };
  }, needle);
}

for (const address of ['zcls.asp?page=2', 'admin_ctiy.asp?action=km&page=2']) {
  test(`the footer of ${address} reads clearly and its pager shows arrows`, async () => {
    const { page } = await staffPage(site);
    await page.goto(site.at(address));
    await page.evaluate(() => document.fonts.ready);

    const { text, picture } = await footerColours(page, '记录总数');
    assert.ok(picture.length > 0);
    for (const colour of picture) {
      assert.ok(contrast(text, colour) >= 4.5, `${text} on ${colour}: ${contrast(text, colour).toFixed(2)}`);
    }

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
