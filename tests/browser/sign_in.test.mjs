// A staff member signs in through the GBK sign-in form with a Chinese
// password, reaches the back office and its menu, and signs out again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { staffSite } from './support.mjs';

const site = staffSite({ password: '密码123' });
const at = (path) => new URL(path, site.server.url).href;

async function signIn(page, password) {
  await page.fill('input[name="username"]', 'boss');
  await page.fill('input[name="password"]', password);
  const [response] = await Promise.all([page.waitForNavigation(), page.click('input[type="submit"]')]);
  return response;
}

test('a signed-out visitor is sent to the sign-in page and back after signing in', async () => {
  const context = await site.browser.newContext();
  const page = await context.newPage();

  await page.goto(at('vemo/admin_denglu/sysweb.asp'));
  assert.equal(new URL(page.url()).pathname, '/vemo/admin_denglu/login.asp');
  assert.equal(new URL(page.url()).searchParams.get('return'), '/vemo/admin_denglu/sysweb.asp');

  await signIn(page, '密码12');
  assert.equal(new URL(page.url()).pathname, '/vemo/admin_denglu/login.asp');
  assert.equal(await page.textContent('#error'), '用户名或密码错误');

  const reached = await signIn(page, '密码123');
  assert.equal(new URL(page.url()).pathname, '/vemo/admin_denglu/sysweb.asp');
  assert.equal(reached.status(), 200);
  assert.equal(await page.title(), '系统设置');

  const [cookie] = (await context.cookies()).filter((c) => c.name === 'LANTEVASESSION');
  assert.equal(cookie.httpOnly, true);
  assert.equal(cookie.sameSite, 'Strict');

  await page.goto(at('vemo/admin_denglu/logout.asp'));
  assert.equal(new URL(page.url()).pathname, '/vemo/admin_denglu/login.asp');
  await page.goto(at('vemo/admin_denglu/sysweb.asp'));
  assert.equal(new URL(page.url()).pathname, '/vemo/admin_denglu/login.asp');
  await context.close();
});

test('from the root a staff member signs in to the menu and opens a page beside it', async () => {
  const context = await site.browser.newContext();
  const page = await context.newPage();

  await page.goto(site.server.url);
  await Promise.all([page.waitForNavigation(), page.click('text=管理员登录')]);
  await signIn(page, '密码123');
  assert.equal(new URL(page.url()).pathname, '/vemo/admin_denglu/index.asp');

  const menu = page.frame({ name: 'menu' });
  const main = page.frame({ name: 'main' });
  await main.waitForLoadState();
  assert.equal(new URL(main.url()).pathname, '/vemo/admin_denglu/admin_admin.asp');
  await Promise.all([main.waitForNavigation(), menu.click('text=系统设置')]);
  assert.equal(new URL(main.url()).pathname, '/vemo/admin_denglu/sysweb.asp');
  assert.equal(await main.title(), '系统设置');
  await context.close();
});
