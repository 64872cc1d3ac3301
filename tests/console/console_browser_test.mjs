// The operator console driven in a real headless Chromium: log in with the token, see the game's
// player appear after a game run, see a hostile player name shown as text, have a bad table value
// refused with its cell named, save a good one and see the next game start take it, see the
// events per hour drawn as a chart, run a lotto draw and draw the economy charts. One browser launch for all of it; every wait is bounded.
// Screenshots go to $LUMBRA_CONSOLE_SCREENS when set (tools/refresh_screens.sh), else nowhere.
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const [sourceDir, buildDir, chromiumPath, modulesDir] = process.argv.slice(2);
const { chromium } = createRequire(path.join(modulesDir, 'index.js'))('playwright-core');

const appId = '4702170315062841927';
const hostileName = '<img src=x onerror=alert(1)>';
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumbra-console-'));
const screens = process.env.LUMBRA_CONSOLE_SCREENS || '';
const started = Date.now();
const children = [];
let failures = 0;

function check(condition, what) {
  if (condition) {
    console.log('ok   ' + what);
  } else {
    failures += 1;
    console.log('FAIL ' + what);
  }
}

function stopAll() {
  for (const child of children) if (child.exitCode === null) child.kill('SIGTERM');
}

// The service on its own, as an operator runs it; answers its port once it listens.
function startServer(appKeyFile, prefix) {
  const server = spawn(path.join(buildDir, 'src/app/lumbra-server'), [
    '--port', '0', '--db', path.join(work, 'service.db'), '--config', path.join(sourceDir, 'assets/Config/Trovana.json'),
    '--app-id', appId, '--app-key-file', appKeyFile, '--signing-prefix', prefix], { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(server);
  let errors = '';
  server.stderr.on('data', (chunk) => { errors += chunk; });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('lumbra-server did not say its port within 20 s: ' + errors)), 20000);
    server.stdout.once('data', (chunk) => { clearTimeout(timer); resolve(Number(String(chunk).split('\n')[0])); });
    server.once('exit', (code) => { clearTimeout(timer); reject(new Error('lumbra-server exited ' + code + ': ' + errors)); });
  });
}

// One game start of a player whose data folder is `folder`, against the service, in real time.
function runGame(folder, settings) {
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  fs.writeFileSync(path.join(folder, 'settings.json'), JSON.stringify(settings, null, 2), { mode: 0o600 });
  const run = spawnSync(path.join(buildDir, 'src/app/lumbra'),
    ['--headless', '--realtime', '--quit-after', '4', '--data-dir', folder], { encoding: 'utf8', timeout: 30000 });
  if (run.status !== 0) throw new Error('lumbra exited ' + run.status + ': ' + (run.stderr || '').slice(-800));
  return run.stderr + run.stdout;
}

function python(script, ...args) {
  const run = spawnSync('python3', ['-c', script, ...args], { encoding: 'utf8', timeout: 20000 });
  if (run.status !== 0) throw new Error('python3 failed: ' + run.stderr);
  return run.stdout.trim();
}

// What the game stored under a key of its player store.
function storedValue(folder, key) {
  return python('import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\nr=c.execute("select value from key_values where key=?",(sys.argv[2].encode(),)).fetchone()\n' +
    'v=r[0] if r else ""\nprint(v.decode() if isinstance(v,bytes) else v)', path.join(folder, 'playerprefs.db'), key);
}

async function shot(page, name) {
  if (screens) await page.screenshot({ path: path.join(screens, name), fullPage: false });
}

async function main() {
  const appKey = randomBytes(16).toString('hex');
  const prefix = 'CONSOL';
  const keyFile = path.join(work, 'app.key');
  fs.writeFileSync(keyFile, appKey + '\n', { mode: 0o600 });
  const port = await startServer(keyFile, prefix);
  const base = 'http://127.0.0.1:' + port + '/';
  const token = fs.readFileSync(path.join(work, 'console-token'), 'utf8').trim();
  check((fs.statSync(path.join(work, 'console-token')).mode & 0o777) === 0o600, 'the token file is owner-only');
  const settings = {
    appId, appKey, signingPrefix: prefix, serviceUrl: base,
    attributionConversionData: '{"af_status":"Non-organic","media_source":"stand-in"}',
    attributionKey: 'ConsoleTestKey12345678', deepLinkUrl: 'lumbra://login', sandboxUrl: '', saverKey: 'console_k',
    socialLoginAppId: '480000000000001', statisticsUrl: '', webLoginUrl: 'http://127.0.0.1/login',
  };

  const gameLog = runGame(path.join(work, 'player-1'), settings);
  const account = (gameLog.match(/Service session started, account (\d+)/) || [])[1];
  check(Boolean(account), 'the game run made an account on the service');
  // A player who named themselves with markup, bound as a social login would bind them.
  python('import sqlite3,sys,time\nc=sqlite3.connect(sys.argv[1], timeout=10)\nnow=int(time.time()*1000)\n' +
    'c.execute("insert into accounts values(?,?)",("seeded-1",now))\n' +
    'c.execute("insert into bindings(type,user_id,account_id,user_name,updated_at) values(?,?,?,?,?)",("Facebook","fb-1","seeded-1",sys.argv[2],now))\n' +
    'c.commit()', path.join(work, 'service.db'), hostileName);
  // Events received in three earlier hours, with quiet hours between, for the per-hour chart.
  const seededHours = JSON.parse(python('import sqlite3,sys,time,json\nc=sqlite3.connect(sys.argv[1], timeout=10)\nh=int(time.time()*1000)//3600000\n' +
    'seeded=[(h-6,4),(h-3,9),(h-2,1)]\n' +
    'for hour,count in seeded:\n  for i in range(count):\n    at=hour*3600000+1000+i\n' +
    '    c.execute("insert into events values(?,?,?,?,?,?,?,?)",("seeded-%d-%d"%(hour,i),sys.argv[2],"seeded-1","seeded_event","{}",at,at,at))\n' +
    'c.commit()\nprint(json.dumps([{"hourStartMs":hour*3600000,"count":count} for hour,count in seeded]))', path.join(work, 'service.db'), appId));

  const browser = await chromium.launch({
    executablePath: chromiumPath, headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    const page = await context.newPage();
    page.setDefaultTimeout(15000);
    const dialogs = [];
    const pageErrors = [];
    page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    // A refused call shows in the page's console as a failed load; those are counted apart, by call.
    page.on('console', (line) => {
      if (line.type() === 'error' && !line.text().startsWith('Failed to load resource')) pageErrors.push(line.text());
    });
    const refusedCalls = [];
    page.on('response', (response) => {
      if (response.status() === 401) refusedCalls.push(response.request().method() + ' ' + new URL(response.url()).pathname + ' ' + (response.request().headers()['x-console-token'] || '').slice(0, 6));
    });
    const cookies = [];
    page.on('request', (request) => { if (request.headers().cookie) cookies.push(request.url()); });

    await page.goto(base + 'console/');
    await shot(page, 'console-login.png');
    await page.fill('#token', 'not-the-token');
    await page.click('#login');
    await page.waitForSelector('#login-message:has-text("refused")');
    check(await page.isVisible('#login-view'), 'a wrong token is refused at the log-in');
    check(refusedCalls.length === 1, 'the wrong token was tried once: ' + refusedCalls.join(', '));

    await page.fill('#token', token);
    await page.click('#login');
    await page.waitForSelector('#players-table tbody tr');
    const rows = await page.locator('#players-table tbody tr').allTextContents();
    check(rows.some((row) => row.includes(account)), 'the game\'s player appears in the players view');
    const hostileCell = page.locator('#players-table td', { hasText: 'Facebook: ' + hostileName });
    check(await hostileCell.count() === 1, 'the hostile name is shown as its own text');
    check(await page.locator('#players-table img').count() === 0, 'no element was made from a player\'s name');
    await shot(page, 'console-players.png');

    const summary = page.waitForResponse((response) => response.url().includes('/api/events/summary'));
    await page.click('button[data-view="events"]');
    check((await summary).status() === 200, 'the events view reads its counts');
    await page.waitForSelector('#events-hour-chart svg rect.bar');
    const hourChart = await page.evaluate(() => ({
      bars: [...document.querySelectorAll('#events-hour-chart rect.bar')].map((bar) => ({
        hour: Number(bar.dataset.hourStartMs), count: Number(bar.dataset.count), x: Number(bar.getAttribute('x')),
        width: Number(bar.getAttribute('width')), height: Number(bar.getAttribute('height')), title: bar.textContent })),
      rows: [...document.querySelectorAll('#events-by-hour tbody tr')].map((row) => Number(row.cells[1].textContent)),
      hourTicks: document.querySelectorAll('#events-hour-chart text.hour-tick').length,
      countTicks: [...document.querySelectorAll('#events-hour-chart text.count-tick')].map((t) => Number(t.textContent)),
      titles: [...document.querySelectorAll('#events-hour-chart text.axis-title')].map((t) => t.textContent),
      label: document.querySelector('#events-hour-chart svg').getAttribute('aria-label'),
    }));
    check(hourChart.bars.length === hourChart.rows.length && hourChart.bars.every((bar, i) => bar.count === hourChart.rows[i]),
      'the per-hour chart has a bar for each row of the table, with its count: ' + JSON.stringify(hourChart.bars.map((b) => b.count)) + ' vs ' + JSON.stringify(hourChart.rows));
    const seededBars = seededHours.map((seeded) => hourChart.bars.find((bar) => bar.hour === seeded.hourStartMs));
    check(seededBars.every((bar, i) => bar && bar.count === seededHours[i].count), 'the chart shows the events received in earlier hours');
    if (seededBars.every(Boolean)) {
      const [six, three, two] = seededBars;
      const hourWidth = two.x - three.x;
      check(hourWidth > 0 && Math.abs((three.x - six.x) - 3 * hourWidth) < 0.01,
        'the quiet hours between busy ones are empty slots on a time axis: ' + [six.x, three.x, two.x].join(', '));
      check(Math.abs(three.height / six.height - 9 / 4) < 0.01, 'bar heights follow the counts: ' + three.height + ' vs ' + six.height);
      check(/^\d{4}-\d\d-\d\d \d\d:00Z: 9 events$/.test(three.title), 'a bar names its hour and exact count: ' + three.title);
    }
    check(hourChart.hourTicks >= 2 && hourChart.countTicks[0] === 0 && Math.max(...hourChart.countTicks) >= Math.max(...hourChart.rows),
      'both axes are labelled, the count axis from 0 past the largest count: ' + hourChart.countTicks.join(' '));
    check(hourChart.titles.length === 2, 'both axes have titles: ' + hourChart.titles.join(' | '));
    const currentHour = new Date(Math.floor(Date.now() / 3600000) * 3600000).toISOString().slice(0, 16).replace('T', ' ');
    check(hourChart.label.endsWith(' to ' + currentHour + 'Z'), 'the time axis runs to the current hour: ' + hourChart.label);
    await shot(page, 'console-events.png');

    await page.click('button[data-view="groups"]');
    await page.waitForSelector('#groups-view:not([hidden])');

    await page.click('button[data-view="tables"]');
    const startSlot = page.locator('input[data-table="config"][data-row="2"][data-column="2"]');
    await startSlot.waitFor();
    await startSlot.fill('-20');
    await startSlot.press('Tab');
    await page.waitForSelector('#table-message.error');
    const refusal = await page.textContent('#table-message');
    check(refusal.includes('table "config", row 2 (key "startSlot"), column 2 ("value")'), 'a bad value is refused naming its cell: ' + refusal);
    check(await startSlot.evaluate((node) => node.classList.contains('refused')), 'the refused cell is marked');
    await shot(page, 'console-tables-refused.png');
    await startSlot.fill('35');
    await startSlot.press('Tab');
    await page.waitForSelector('#table-message.ok');
    check((await page.textContent('#tables-version')).includes('version 2'), 'the saved edit is the next version');
    await page.reload();
    await page.waitForSelector('input[data-table="config"][data-row="2"][data-column="2"]');
    check(await page.inputValue('input[data-table="config"][data-row="2"][data-column="2"]') === '35', 'the edit is stored (seen after a reload, logged in from the session)');

    runGame(path.join(work, 'player-2'), settings);
    check(storedValue(path.join(work, 'player-2'), 'spinTimesLeft') === '35', 'the next game start takes the edited table: a new player starts with 35 spins');

    await page.click('button[data-view="lotto"]');
    await page.waitForSelector('#lotto-periods tbody tr');
    const drawnBefore = await page.locator('#lotto-periods tbody tr', { hasText: 'daily' }).filter({ hasText: 'yes' }).count();
    await page.click('#draw-daily');
    await page.waitForSelector('#draw-message.ok');
    const drawnAfter = await page.locator('#lotto-periods tbody tr', { hasText: 'daily' }).filter({ hasText: 'yes' }).count();
    check(drawnAfter === drawnBefore + 1, 'running a draw draws one more daily period');
    await shot(page, 'console-lotto.png');

    await page.click('button[data-view="economy"]');
    await page.fill('#economy-spins', '20000');
    await page.click('#economy-run');
    await page.waitForSelector('#economy-message.ok:has-text("Simulated")', { timeout: 60000 });
    const charts = await page.evaluate(() => ['chart-coins', 'chart-mix', 'chart-days', 'chart-tickets'].map((id) => {
      const chart = Chart.getChart(id);
      return chart ? chart.data.datasets.reduce((n, set) => n + set.data.filter((v) => Number.isFinite(v)).length, 0) : 0;
    }));
    check(charts.every((points) => points >= 12), 'the four economy charts are drawn from the simulator: ' + charts.join(', '));
    await shot(page, 'console-economy.png');

    check(refusedCalls.length === 1, 'no call with the right token was refused: ' + refusedCalls.join(', '));
    check(dialogs.length === 0, 'no script ran from a player\'s value (dialogs: ' + dialogs.join(' | ') + ')');
    check(pageErrors.length === 0, 'no script errors or policy violations: ' + pageErrors.join(' | '));
    check(cookies.length === 0, 'no request carried a cookie');
  } finally {
    await browser.close();
  }
}

main().then(() => {
  stopAll();
  console.log('console browser tests took ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failures ? 1 : 0);
}, (error) => {
  stopAll();
  const message = String(error && error.message || error);
  if (/browserType\.launch|Failed to launch/.test(message)) {
    console.log('SKIPPED: chromium could not start here: ' + message.split('\n')[0]);
    process.exit(77);
  }
  console.log('FAIL ' + message);
  process.exit(1);
});
