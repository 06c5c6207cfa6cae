// A new user's walk through the back office, from the site's root and
// through the menus only: staff and agent each open every entry of their
// menu, pictures go up through the real forms and show where they belong,
// and a list footer reads clearly. Every page is watched as it goes: a site
// file that does not load, or English error text in any frame, fails it.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assertReadsOnItsPicture, collectDialogs, runLanteva, sqlite, staffSite, withSqlite } from './support.mjs';

const agent = { user: 'dl_shanghai', password: '代理口令9' };
const teacher = '王老师';

const site = staffSite({
  password: '管理口令7',
  needsSqlite: true,
  seed: async (server) => {
    const created = await runLanteva(['create-agent', '--data', server.dataDir, '--province', '上海', '--city', '上海',
      '--district', '浦东', agent.user], `${agent.password}\n`);
    assert.equal(created.code, 0, created.stderr);
    // 24 teachers, so the teacher list pages; the newest, shown first, is the one worked on.
    sqlite(server, `
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 23)
      INSERT INTO j_user (j_f_s, j_name, j_namezhen, dateandtime, zj, pic, jl)
      SELECT 1, 'teacher' || i, '教员' || i, '2024-03-05 14:20:00', 0, '', '' FROM n;
      INSERT INTO j_user (j_f_s, j_name, j_namezhen, dateandtime, zj, pic, jl)
        VALUES (1, 'wang', '${teacher}', '2024-03-06 09:00:00', 0, '', '');
      INSERT INTO j_user (j_f_s, j_name, j_namezhen, dateandtime, zj, pic, jl)
        VALUES (2, 'xiaoming', '小明', '2024-03-06 10:00:00', 0, '', '');
      INSERT INTO j_psort (sort_name) VALUES ('文具');
      INSERT INTO j_psort (csort_name, "sort") VALUES ('铅笔', '文具');`);
  },
});

// ---- Watching every page -----------------------------------------------

const siteFileKinds = new Set(['document', 'stylesheet', 'script', 'image', 'font']);
const englishError = /\b(error|exception|not found|forbidden|denied|fail(ed|ure)?|invalid|unable|cannot|refused|unauthori[sz]ed|bad request|internal server|timed? ?out|undefined)\b/i;

// A new browser context and its page, watched in every frame: `problems`
// lists each page or site file of ours that failed to load or answered 400
// or more; `dialogs` the messages of the page's dialogs, each accepted.
async function watchedContext() {
  const context = await site.browser.newContext();
  const problems = [];
  const ours = (request) => new URL(request.url()).origin === new URL(site.server.url).origin
    && siteFileKinds.has(request.resourceType());
  context.on('requestfailed', (request) => {
    if (ours(request)) problems.push(`${request.url()} failed: ${request.failure()?.errorText}`);
  });
  context.on('response', (response) => {
    if (ours(response.request()) && response.status() >= 400) problems.push(`${response.url()} answered ${response.status()}`);
  });
  const page = await context.newPage();
  const dialogs = collectDialogs(page);
  return { context, page, dialogs, problems };
}

// Fails on a problem seen so far, or English error text in any frame of the page.
async function assertClean({ page, problems, dialogs }, where) {
  assert.deepEqual(problems, [], `${where}: site files that did not load`);
  for (const frame of page.frames()) {
    const text = await frame.evaluate(() => `${document.title}\n${document.body?.innerText ?? ''}`);
    const found = text.match(englishError);
    assert.equal(found, null, `${where}: ${frame.url()} shows English error text: ${found && text.slice(Math.max(0, found.index - 80), found.index + 80)}`);
  }
  for (const message of dialogs) assert.doesNotMatch(message, englishError, `${where}: a dialog says ${message}`);
}

// ---- Walking ------------------------------------------------------------

// From the root, through the sign-in link named `link`, to the back office's frameset.
async function signInFromRoot(walk, link, user, password) {
  const { page } = walk;
  await page.goto(site.server.url);
  await Promise.all([page.waitForNavigation(), page.click(`text=${link}`)]);
  await page.fill('input[name="username"]', user);
  await page.fill('input[name="password"]', password);
  await Promise.all([page.waitForNavigation(), page.click('input[type="submit"]')]);
  await page.frame({ name: 'main' }).waitForLoadState('load');
  await assertClean(walk, `signed in as ${user}`);
}

const menuEntries = (page) => page.frame({ name: 'menu' }).locator('a[href]:not([target="_top"])');

// Clicks the menu entry `link` and waits until the frame "main" has loaded what it opens.
async function openMenuEntry(walk, link) {
  const title = await link.innerText();
  const main = walk.page.frame({ name: 'main' });
  const [response] = await Promise.all([main.waitForNavigation(), link.click()]);
  await main.waitForLoadState('load');
  assert.ok(response.status() < 400, `${title} answered ${response.status()}`);
  await assertClean(walk, title);
  return main;
}

const openFromMenu = (walk, title) => openMenuEntry(walk, menuEntries(walk.page).getByText(title, { exact: true }));

// Opens every entry of the menu in turn; returns their titles.
async function openEveryMenuEntry(walk) {
  const entries = menuEntries(walk.page);
  const titles = await entries.allInnerTexts();
  for (let i = 0; i < titles.length; ++i) await openMenuEntry(walk, entries.nth(i));
  return titles;
}

// Submits the form `form` of `frame` and waits for what it loads.
async function submit(frame, form) {
  await Promise.all([frame.waitForNavigation(), form.locator('input[name="Submit"]').click()]);
  await frame.waitForLoadState('load');
}

// ---- Pictures -----------------------------------------------------------

const pixelGif = Buffer.from('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7', 'base64');
const uploads = mkdtempSync(join(tmpdir(), 'lanteva-walk-'));
after(() => rmSync(uploads, { recursive: true, force: true }));

// A file for the upload forms, named `name`, holding `bytes`.
function uploadFile(name, bytes) {
  const path = join(uploads, name);
  writeFileSync(path, bytes);
  return path;
}

// A JPEG of `width` x `height` pixels, drawn by the browser.
async function drawnJpeg(page, width, height) {
  const data = await page.evaluate(([w, h]) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    return canvas.toDataURL('image/jpeg').split(',')[1];
  }, [width, height]);
  return Buffer.from(data, 'base64');
}

// The address and decoded width of each picture of the frame under `prefix`.
const shownPictures = (frame, prefix) => frame.locator(`img[src^="${prefix}"]`)
  .evaluateAll((images) => images.map((img) => [img.getAttribute('src'), img.complete ? img.naturalWidth : 0]));

async function status(address) {
  return (await fetch(new URL(address, site.server.url))).status;
}

// ---- The walk -----------------------------------------------------------

test('staff open every entry of their menu from the root', withSqlite, async () => {
  const walk = await watchedContext();
  await signInFromRoot(walk, '管理员登录', site.user, site.password);
  const titles = await openEveryMenuEntry(walk);
  assert.ok(titles.includes('教员资料') && titles.includes('商品图片'), titles.join(' '));
  await walk.context.close();
});

test('a teacher\'s photo and second picture go up, show, are replaced and removed from the record', withSqlite, async () => {
  const walk = await watchedContext();
  await signInFromRoot(walk, '管理员登录', site.user, site.password);
  const main = await openFromMenu(walk, '教员资料');
  await Promise.all([main.waitForNavigation(), main.locator('tr', { hasText: teacher }).getByText('查看详情').click()]);
  await main.waitForLoadState('load');
  const forms = main.locator('form#form');
  const photoForm = forms.first();
  const secondForm = forms.last();

  await photoForm.locator('input[name="file"]').setInputFiles(uploadFile('photo.gif', pixelGif));
  await submit(main, photoForm);
  await secondForm.locator('input[name="file"]').setInputFiles(uploadFile('second.jpg', await drawnJpeg(main, 3, 2)));
  await submit(main, secondForm);
  const [[firstPhoto, photoWidth]] = await shownPictures(main, '/vemo/uppic/');
  const [[firstSecond, secondWidth]] = await shownPictures(main, '/vemo/jlpic/');
  assert.deepEqual([photoWidth, secondWidth], [1, 3], 'the stored files are served and decode');
  await assertClean(walk, 'the record with both pictures');

  // Each picture's button takes it away and brings its upload form back.
  const remove = async (picture) => {
    await Promise.all([main.waitForNavigation(), main.locator(`input[value="重 新 上 传"][onclick*="lpic=${picture}'"]`).click()]);
    await main.waitForLoadState('load');
  };
  await remove('ppic');
  await photoForm.locator('input[name="file"]').setInputFiles(uploadFile('photo2.jpg', await drawnJpeg(main, 5, 4)));
  await submit(main, photoForm);
  const [[secondPhoto, replacedWidth]] = await shownPictures(main, '/vemo/uppic/');
  assert.notEqual(secondPhoto, firstPhoto);
  assert.equal(replacedWidth, 5);
  assert.equal(await status(firstPhoto), 404, 'the replaced photo is gone');

  await remove('ppic');
  await remove('lp');
  assert.deepEqual(await shownPictures(main, '/vemo/'), []);
  assert.equal(await forms.count(), 2, 'both upload forms are back');
  assert.deepEqual([await status(secondPhoto), await status(firstSecond)], [404, 404]);
  await assertClean(walk, 'the record with its pictures removed');
  await walk.context.close();
});

// Enters a product of the category 文具/铅笔 on the entry page the menu
// entry "添加商品" opens, with `picture` uploaded in the page's picture frame.
async function enterProduct(walk, name, picture) {
  const main = await openFromMenu(walk, '添加商品');
  await Promise.all([main.waitForNavigation(), main.selectOption('select[name="select"]', { label: '文具' })]);
  await main.waitForLoadState('load');
  await main.selectOption('select[name="csort_name"]', '铅笔');
  await main.fill('input[name="product_name"]', name);
  const upload = main.frameLocator('iframe[name="Upload"]');
  await upload.locator('input[name="file"]').setInputFiles(picture);
  await upload.locator('input[name="Submit"]').click();
  await upload.getByText('上传成功，共 1 张图片，可继续上传').waitFor();
  await assertClean(walk, `the picture of ${name}`);
  await Promise.all([main.waitForNavigation(), main.click('input[value="添加"]')]);
  await main.waitForLoadState('load');
  await assertClean(walk, `${name} saved`);
}

test('head office and agent each enter a product with a picture that the gallery shows', withSqlite, async () => {
  const staff = await watchedContext();
  await signInFromRoot(staff, '管理员登录', site.user, site.password);
  await enterProduct(staff, '总部铅笔', uploadFile('pencil.gif', pixelGif));

  const agentWalk = await watchedContext();
  await signInFromRoot(agentWalk, '代理登录', agent.user, agent.password);
  await enterProduct(agentWalk, '代理铅笔', uploadFile('pencil.jpg', await drawnJpeg(agentWalk.page, 6, 6)));
  assert.deepEqual(staff.dialogs.concat(agentWalk.dialogs), []);
  await agentWalk.context.close();

  const gallery = await openFromMenu(staff, '商品图片');
  const pictures = await shownPictures(gallery, '../shop/pic/');
  assert.deepEqual(pictures.map(([, width]) => width).sort(), [1, 6], JSON.stringify(pictures));
  await staff.context.close();
});

test('the agent opens every entry of the agents\' menu from the root', withSqlite, async () => {
  const walk = await watchedContext();
  await signInFromRoot(walk, '代理登录', agent.user, agent.password);
  const titles = await openEveryMenuEntry(walk);
  assert.ok(titles.includes('添加商品'), titles.join(' '));
  await walk.context.close();
});

test('the teacher list\'s footer reads clearly, as its screenshot shows', withSqlite, async () => {
  const walk = await watchedContext();
  await signInFromRoot(walk, '管理员登录', site.user, site.password);
  const main = await openFromMenu(walk, '教员资料');
  await main.evaluate(() => document.fonts.ready);
  const output = join(import.meta.dirname, 'test-results', 'back_office_walk');
  mkdirSync(output, { recursive: true });
  await walk.page.screenshot({ path: join(output, 'teacher_list.png') });
  await main.locator('body').screenshot({ path: join(output, 'teacher_list_page.png') });
  await assertReadsOnItsPicture(main, '记录总数');
  await walk.context.close();
});

test('a text file named .jpg is refused in the product picture frame, in Chinese, and nothing is stored', withSqlite, async () => {
  const walk = await watchedContext();
  await signInFromRoot(walk, '管理员登录', site.user, site.password);
  const main = await openFromMenu(walk, '添加商品');
  const folder = join(site.server.dataDir, 'site', 'vemo', 'shop', 'pic');
  const stored = () => (existsSync(folder) ? readdirSync(folder).sort() : []);
  const before = stored();
  const upload = main.frameLocator('iframe[name="Upload"]');
  await upload.locator('input[name="file"]').setInputFiles(uploadFile('notes.jpg', 'only words, no picture'));
  await upload.locator('input[name="Submit"]').click();
  await upload.getByText('上传失败：只能上传 JPG、GIF 或 PNG 图片').waitFor();
  assert.deepEqual(stored(), before);
  await assertClean(walk, 'the refused upload');
  await walk.context.close();
});
