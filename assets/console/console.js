'use strict';
// The operator console. Every value that comes from players or events is put on the page with
// textContent or an input's value, never as markup: names and event parameters are the players'.

const tokenKey = 'lumbraConsoleToken';
let token = sessionStorage.getItem(tokenKey) || '';
let current = 'players';
let liveTimer = 0;
let latestReceived = -1;
let storedTables = null;   // the tables as the service last sent them
let editedTables = null;   // the same with the designer's cells typed in, saved or not
const charts = {};

function $(id) { return document.getElementById(id); }

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined && text !== null) node.textContent = String(text);
  if (className) node.className = className;
  return node;
}

function time(ms) { return ms ? new Date(ms).toISOString().replace('T', ' ').replace(/\.\d+Z$/, 'Z') : ''; }

function message(id, text, ok) {
  const node = $(id);
  node.textContent = text;
  node.className = 'message ' + (ok ? 'ok' : 'error');
}

async function api(path, body) {
  const init = { headers: { 'X-Console-Token': token }, cache: 'no-store' };
  if (body !== undefined) {
    init.method = 'POST';
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  const response = await fetch('api/' + path, init);
  let data = {};
  try { data = await response.json(); } catch (e) { data = { error: 'the reply is not JSON' }; }
  if (response.status === 401) {
    logOut('The operator token was refused.');
  }
  return { status: response.status, data };
}

function fillRows(tableId, rows) {
  const body = $(tableId).tBodies[0];
  body.replaceChildren();
  for (const cells of rows) {
    const row = body.insertRow();
    for (const cell of cells) {
      if (cell instanceof Node) {
        const td = row.insertCell();
        td.append(cell);
      } else {
        row.insertCell().textContent = cell === undefined || cell === null ? '' : String(cell);
      }
    }
  }
}

function jsonCell(value) {
  const node = element('span', typeof value === 'string' ? value : JSON.stringify(value), 'json');
  return node;
}

async function showPlayers() {
  const { status, data } = await api('players');
  if (status !== 200) return;
  fillRows('players-table', data.players.map((p) => {
    const look = element('button', 'events');
    look.addEventListener('click', () => { $('events-account').value = p.accountId; select('events'); });
    return [p.accountId, time(p.createdAt), p.organic ? 'yes' : 'no', p.reported ? p.level : '',
      p.bindings.map((b) => b.type + ': ' + (b.name || b.userId)).join('\n'),
      p.balances.map((b) => b.code + ' ' + b.value).join('\n'),
      jsonCell(p.behaviours), p.loginDays, time(p.reportedAt), look];
  }));
}

async function showEvents() {
  const summary = await api('events/summary');
  if (summary.status !== 200) return;
  fillRows('events-by-name', summary.data.byName.map((e) => [e.name, e.count]));
  fillRows('events-by-hour', summary.data.byHour.map((h) => [time(h.hourStartMs), h.count]));
  drawHourChart($('events-hour-chart'), summary.data.byHour, Date.now());
  latestReceived = -1;
  $('events-latest').tBodies[0].replaceChildren();
  await pollEvents();
}

async function pollEvents() {
  const account = $('events-account').value.trim();
  $('events-account-label').textContent = account ? 'of ' + account : 'of every account';
  const query = new URLSearchParams({ after: String(latestReceived) });
  if (account) query.set('account', account);
  const { status, data } = await api('events?' + query.toString());
  if (status !== 200 || data.events.length === 0) return;
  latestReceived = Math.max(latestReceived, ...data.events.map((e) => e.receivedAt));
  const body = $('events-latest').tBodies[0];
  const first = body.firstChild;
  for (const e of data.events) {
    const row = document.createElement('tr');
    for (const cell of [time(e.receivedAt), e.accountId, e.name]) row.append(element('td', cell));
    const params = element('td', JSON.stringify(e.parameters), 'json');
    row.append(params);
    body.insertBefore(row, first);
  }
  while (body.rows.length > 200) body.deleteRow(body.rows.length - 1);
}

async function showGroups() {
  const { status, data } = await api('groups');
  if (status !== 200) return;
  fillRows('groups-table', data.groups.map((g) => [g.name, g.value, g.accounts, (g.share * 100).toFixed(1) + ' %']));
  fillRows('groups-configured', data.configured.map((g) => [g.Name, g.Value]));
}

function tablesAsControlData(tables) {
  const out = {};
  for (const t of tables) out[t.name] = t.rows.map((r) => r.join(',')).join('\r\n') + '\r\n';
  return out;
}

async function showTables() {
  const { status, data } = await api('tables');
  if (status !== 200) { message('table-message', data.error || 'the tables could not be read', false); return; }
  storedTables = data.tables;
  editedTables = JSON.parse(JSON.stringify(data.tables));
  $('tables-version').textContent = '(version ' + data.version + ')';
  const holder = $('tables');
  holder.replaceChildren();
  for (const t of data.tables) {
    const block = element('div', null, 'table-block');
    block.append(element('h3', t.name));
    const table = document.createElement('table');
    table.id = 'table-' + t.name;
    t.rows.forEach((cells, r) => {
      const row = table.insertRow();
      cells.forEach((value, c) => {
        const td = r === 0 ? document.createElement('th') : row.insertCell();
        if (r === 0) row.append(td);
        if (r === 0 || c === 0) {
          td.textContent = value;
          if (c === 0) td.className = 'key';
          return;
        }
        const input = document.createElement('input');
        input.value = value;
        input.dataset.table = t.name;
        input.dataset.row = String(r + 1);
        input.dataset.column = String(c + 1);
        input.setAttribute('aria-label', t.name + ' row ' + (r + 1) + ' column ' + (c + 1));
        input.addEventListener('change', () => saveCell(input, t.name, r, c));
        td.append(input);
      });
    });
    block.append(table);
    holder.append(block);
  }
}

async function saveCell(input, table, r, c) {
  const value = input.value;
  editedTables.find((t) => t.name === table).rows[r][c] = value;
  const { status, data } = await api('tables/cell', { table, row: r + 1, column: c + 1, value });
  input.classList.remove('refused', 'saved');
  if (status === 200) {
    input.classList.add('saved');
    storedTables.find((t) => t.name === table).rows[r][c] = value;
    $('tables-version').textContent = '(version ' + data.version + ')';
    message('table-message', 'Saved ' + table + ' row ' + (r + 1) + ' column ' + (c + 1) + ' as "' + value +
      '": version ' + data.version + ', taken by the game at its next start.', true);
  } else {
    input.classList.add('refused');
    message('table-message', data.error || ('refused (' + status + ')'), false);
  }
}

async function showLotto() {
  const { status, data } = await api('lotto');
  if (status !== 200) return;
  fillRows('lotto-periods', data.periods.map((p) => [p.id, p.lottery, time(p.beginMs), time(p.endMs), p.entries, p.drawn ? 'yes' : 'open']));
  fillRows('lotto-wins', data.wins.map((w) => [w.id, w.lottery, w.periodId, w.number, w.name, w.accountId, w.assetValue + ' ' + w.assetCode]));
  fillRows('lotto-payouts', data.wins.filter((w) => w.payoutAccount !== null).map((w) => [w.id, w.name, w.payoutAccount, time(w.payoutAt)]));
  fillRows('lotto-entries', data.entries.map((e) => [e.periodId, e.number, e.accountId, e.method, time(e.obtainedAt), e.won ? 'yes' : '']));
}

async function draw(lottery) {
  const { status, data } = await api('lotto/draw', { lottery });
  message('draw-message', status === 200 ? 'Drew the ' + lottery + ' lotto.' : (data.error || 'refused'), status === 200);
  await showLotto();
}

function chart(id, config) {
  if (charts[id]) charts[id].destroy();
  config.options = Object.assign({ animation: false, responsive: true, maintainAspectRatio: false }, config.options || {});
  charts[id] = new Chart($(id), config);
}

const palette = ['#f5b942', '#e8833a', '#d9534f', '#5b8def', '#8e6bd6', '#3fb58b', '#9aa0a6'];

function drawPlots(plots) {
  const labels = plots.levels;
  chart('chart-coins', { type: 'bar', data: { labels, datasets: [
    { label: 'coins per spin', data: plots.coinsPerSpin, backgroundColor: palette[0] },
    { label: 'spread (standard deviation)', data: plots.coinsPerSpinSpread, backgroundColor: palette[3] }] } });
  chart('chart-mix', { type: 'bar', data: { labels, datasets: plots.bonusMix.map((line, i) => (
    { label: line.line, data: line.shares, backgroundColor: palette[i % palette.length] })) },
  options: { scales: { x: { stacked: true }, y: { stacked: true, max: 1 } } } });
  chart('chart-days', { type: 'line', data: { labels, datasets: [
    { label: 'expected', data: plots.daysToFinish.expected, borderColor: palette[3], backgroundColor: palette[3] },
    { label: 'simulated', data: plots.daysToFinish.simulated, borderColor: palette[1], backgroundColor: palette[1] }] } });
  chart('chart-tickets', { type: 'bar', data: { labels, datasets: [
    { label: 'tickets per day', data: plots.ticketsPerDay, backgroundColor: palette[5] }] } });
}

async function runEconomy(event) {
  event.preventDefault();
  const body = { spins: Number($('economy-spins').value) };
  const edited = document.querySelector('input[name="economy-tables"]:checked').value === 'edited';
  if (edited) {
    if (!editedTables) { message('economy-message', 'Open the Tables page first to edit tables.', false); return; }
    body.controlData = tablesAsControlData(editedTables);
  }
  message('economy-message', 'Running the simulator…', true);
  $('economy-run').disabled = true;
  try {
    const { status, data } = await api('economy', body);
    if (status !== 200) { message('economy-message', data.error || ('failed (' + status + ')'), false); return; }
    drawPlots(data.plots);
    message('economy-message', 'Simulated ' + data.plots.spinsPerLevel + ' spins per level on the ' + data.tables + ' tables.', true);
  } finally {
    $('economy-run').disabled = false;
  }
}

const views = { players: showPlayers, events: showEvents, groups: showGroups, tables: showTables, lotto: showLotto, economy: async () => {} };

function select(view) {
  current = view;
  history.replaceState(null, '', '#' + view);
  for (const button of document.querySelectorAll('#tabs button[data-view]')) {
    button.classList.toggle('active', button.dataset.view === view);
  }
  for (const section of document.querySelectorAll('section.view')) section.hidden = section.id !== view + '-view';
  views[view]();
}

function logOut(why) {
  token = '';
  sessionStorage.removeItem(tokenKey);
  $('tabs').hidden = true;
  for (const section of document.querySelectorAll('section.view')) section.hidden = true;
  $('login-view').hidden = false;
  if (why) message('login-message', why, false);
}

async function logIn(candidate) {
  token = candidate;
  const { status } = await api('groups');
  if (status !== 200) { logOut(status === 401 ? 'The operator token was refused.' : 'The service answered ' + status + '.'); return; }
  sessionStorage.setItem(tokenKey, token);
  $('login-view').hidden = true;
  $('tabs').hidden = false;
  select(current);
}

document.addEventListener('DOMContentLoaded', () => {
  $('login-form').addEventListener('submit', (event) => { event.preventDefault(); logIn($('token').value.trim()); });
  $('logout').addEventListener('click', () => logOut(''));
  for (const button of document.querySelectorAll('#tabs button[data-view]')) {
    button.addEventListener('click', () => select(button.dataset.view));
  }
  $('events-form').addEventListener('submit', (event) => { event.preventDefault(); showEvents(); });
  $('draw-daily').addEventListener('click', () => draw('daily'));
  $('draw-week').addEventListener('click', () => draw('week'));
  $('economy-form').addEventListener('submit', runEconomy);
  liveTimer = setInterval(() => {
    if (token && current === 'events' && $('events-live').checked) pollEvents();
    if (token && current === 'players') showPlayers();
  }, 2000);
  const asked = location.hash.slice(1);
  if (Object.prototype.hasOwnProperty.call(views, asked)) current = asked;
  if (token) logIn(token);
});
