// The game's page in the machine's Chromium, on a phone's viewport with
// touch: the menu, a new player's tutorial by taps, a game until a death,
// the save after a reload, a second tab that cannot save, and the page
// offline after the first visit. Served by zaz-board, the page plays
// against its board too: the list with an entry seeded before, the game's
// record uploaded and verified, the board of another origin that allows the
// page, and the board kept in the browser when the server refuses the page's
// origin, is down or never answers. Screenshots go to OUT.
//
//   node web/test/page-test.js SITE OUT            (the test)
//   node web/test/page-test.js SITE OUT --bench    (the page's figures only)
//
// PLAYWRIGHT names the folder playwright-core is installed in (web-test.sh);
// with ZAZ_BOARD (the zaz-board program) and ZAZ_BOARD_KEY (the game's
// board) the page is served by zaz-board --web on loopback, else by
// web/test/serve.js; with ZAZ_GAME (the native zaz) a game from the menu is
// played again natively from its record, and the page's save is edited with
// its save tool for the board's part.
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');
const { spawn, spawnSync, execFileSync } = require('child_process');
const net = require('net');
const { chromium } = require(path.join(process.env.PLAYWRIGHT, 'node_modules', 'playwright-core'));
const { serve } = require('./serve.js');

const [site, out] = process.argv.slice(2);
const benchOnly = process.argv.includes('--bench');
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// What the pages said on their console, the last of it shown with a failure.
const said = [];

function fail(why) {
  console.error(said.slice(-60).map((l) => 'page: ' + l).join('\n'));
  console.error('page-test: ' + why);
  process.exitCode = 1;
  throw new Error(why);
}

async function launch() {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
}

// The page's own readings (src/platform/web/Page.cpp).
async function probe(page) {
  return page.evaluate(() => (self.Module && Module.calledRun ? JSON.parse(UTF8ToString(Module._zaz_web_probe())) : {}));
}

// Waits for the game's state to meet a condition, on the page's own time;
// the limit only keeps a broken page from hanging the run.
async function until(page, what, test, seconds = 120) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const state = await probe(page);
    if (test(state)) return state;
    if (Date.now() > deadline) fail(`${what}: not reached, last state ${JSON.stringify(state)}`);
    await page.waitForFunction((n) => Module._zaz_web_probe && JSON.parse(UTF8ToString(Module._zaz_web_probe())).frames > n,
                               state.frames || 0, { timeout: 30000 });
  }
}

async function where(page, name) {
  const at = await page.evaluate((n) => UTF8ToString(Module.ccall('zaz_web_where', 'number', ['string'], [n])), name);
  if (!at) return null;
  const [x, y] = at.split(' ').map(Number);
  return { x, y };
}

// Taps a control once it is on the screen and has stopped moving (a
// panel's buttons act only once it has settled).
async function tap(page, name) {
  const view = page.viewportSize();
  let last = null;
  const deadline = Date.now() + 20000;
  for (;;) {
    const at = await where(page, name);
    const shown = at && at.x >= 0 && at.y >= 0 && at.x <= view.width && at.y <= view.height;
    if (shown && last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5) {
      await page.touchscreen.tap(at.x, at.y);
      return;
    }
    if (Date.now() > deadline) fail(`${name} never settled on the screen (last at ${JSON.stringify(at)})`);
    last = shown ? at : null;
    const frames = (await probe(page)).frames;
    await page.waitForFunction((n) => JSON.parse(UTF8ToString(Module._zaz_web_probe())).frames > n + 2, frames);
  }
}

// A swipe as a finger makes it, through the DevTools protocol's touch events.
async function swipe(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const steps = 6;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function firstFrame(page) {
  await page.waitForFunction(() => self.Module && Module.firstFrameAt > 0, null, { timeout: 60000 });
  return page.evaluate(() => {
    const at = Module.firstFrameAt;
    let bytes = 0;
    for (const e of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')))
      if (e.responseEnd <= at) bytes += e.transferSize;
    return { at, bytes };
  });
}

async function shot(page, name) {
  const file = path.join(out, `web-${name}.png`);
  await page.screenshot({ path: file });
  console.log('page-test: ' + file);
}

// The frame's own time over a few seconds of menu at 540 x 960 (the desktop
// window's size) with no pixel ratio: the figure set beside the native one.
async function benchFrames(browser, url) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  await page.goto(url);
  const first = await firstFrame(page);
  const a = await until(page, 'the first second', (s) => s.frames >= 60);
  const ta = await page.evaluate(() => performance.now());
  const b = await until(page, 'five more seconds', (s) => s.frames >= a.frames + 300);
  const tb = await page.evaluate(() => performance.now());
  await context.close();
  return {
    first,
    perFrame: (b.frameMilliseconds - a.frameMilliseconds) / (b.frames - a.frames),
    rate: ((b.frames - a.frames) * 1000) / (tb - ta),
  };
}

// A loopback port nobody listens on (for the board that is down, and the
// port the served board takes, which must be known before it starts).
function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// zaz-board on its store, with ARGS; resolves once it listens.
function startBoard(program, store, args) {
  const child = spawn(program, ['--store', 'sqlite:' + store, ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (d) => {
      said += d;
      const m = /listening on (http:\/\/[0-9.:]+)/.exec(said);
      if (m) resolve({ api: m[1], stop: () => new Promise((done) => { child.once('exit', done); child.kill('SIGTERM'); }) });
    });
    child.on('exit', (code) => reject(new Error('zaz-board stopped (' + code + '): ' + said)));
  });
}

async function api(base, method, route, body, token) {
  const headers = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = 'Bearer ' + token;
  const r = await fetch(base + route, { method, headers, body: body && JSON.stringify(body) });
  const answer = await r.json().catch(() => ({}));
  if (!r.ok) fail(`${method} ${route}: ${r.status} ${JSON.stringify(answer)}`);
  return answer;
}

// The board the page plays against: one entry seeded through the API (a
// bare score, taken by a run of the server that allows them), then the
// server as it is run, taking only games it plays again, with the page at
// /game/ and the pages of http://localhost:PORT allowed to call it.
const seeded = { name: 'Championne', score: 500 };
async function boardServer(program) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zaz-page-test-'));
  const store = path.join(folder, 'board.db');
  const key = process.env.ZAZ_BOARD_KEY;
  const seeding = await startBoard(program, store, ['--port', '0', '--bare-scores']);
  const board = `/v1/boards/${key}`;
  const { token } = await api(seeding.api, 'POST', board + '/players', { name: seeded.name });
  await api(seeding.api, 'POST', board + '/scores', seeded, token);
  await seeding.stop();
  const port = await freePort();
  const served = await startBoard(program, store, ['--port', String(port), '--web', site,
                                                   '--allow-origin', `http://localhost:${port}`]);
  return {
    url: served.api + '/game/',
    api: served.api,
    board,
    port,
    close: () => { served.stop(); fs.rmSync(folder, { recursive: true, force: true }); },
  };
}

// Sets the page's saved best score back to 0: the save read from the
// page's files, turned to JSON and back by the game's save tool (ZAZ_GAME),
// written back to the browser's storage.
async function forgetBestScore(page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zaz-page-save-'));
  try {
    const file = path.join(folder, 'GD');
    const saved = await page.evaluate(() => Array.from(FS.readFile('/libsdl/ZAZ/zaz/GD')));
    fs.writeFileSync(file, Buffer.from(saved));
    const data = JSON.parse(execFileSync(process.env.ZAZ_GAME, ['save', 'dump', file], { encoding: 'utf8' }));
    data.BestScore = 0;
    fs.writeFileSync(file + '.json', JSON.stringify(data));
    execFileSync(process.env.ZAZ_GAME, ['save', 'write', file + '.json', file]);
    const bytes = Array.from(fs.readFileSync(file));
    await page.evaluate((b) => {
      FS.writeFile('/libsdl/ZAZ/zaz/GD', new Uint8Array(b));
      Module.zazSaveWritten();
    }, bytes);
    await page.waitForFunction(() => Module.saveStored === true, null, { timeout: 30000 });
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// Opens the leaderboard from the menu and waits for its rows ("name=score").
async function openBoard(page) {
  await until(page, 'the menu', (s) => !s.playing && !s.gameOver && s.frames > 30, 60);
  await tap(page, 'LeaderboardButton');
  const state = await until(page, 'the leaderboard\'s rows', (s) => !s.loading && s.boardRows.length > 0, 40);
  // The panel slides in from the top: its last frames settled.
  await until(page, 'the leaderboard shown', (s) => s.frames > state.frames + 40, 10);
  return state.boardRows;
}

function sameRows(what, rows, expected) {
  if (JSON.stringify(rows) !== JSON.stringify(expected))
    fail(`${what}: the rows are ${JSON.stringify(rows)}, not ${JSON.stringify(expected)}`);
}

async function main() {
  let server, url;
  if (process.env.ZAZ_BOARD) {
    server = await boardServer(process.env.ZAZ_BOARD);
    url = server.url;
  } else {
    server = await serve(site);
    url = `http://127.0.0.1:${server.address().port}/`;
  }
  const browser = await launch();
  try {
    if (benchOnly) {
      const cold = await benchFrames(browser, url);
      console.log(`page first frame: ${cold.first.at.toFixed(0)} ms after navigation, ` +
                  `${(cold.first.bytes / 1e6).toFixed(2)} MB transferred before it (gzip)`);
      console.log(`page frame's own time at 540 x 960 (menu): ${cold.perFrame.toFixed(3)} ms, ` +
                  `${cold.rate.toFixed(1)} frames a second`);
      return;
    }
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => { if (/abort|exception|bad_alloc/i.test(m.text())) problems.push(m.text()); });

    // The menu, as a new player first sees it (the game's log echoed to
    // the console, kept for a failure's report).
    page.on('console', (m) => said.push(m.text()));
    await page.goto(url + '?verbose');
    const first = await firstFrame(page);
    console.log(`page-test: first frame ${first.at.toFixed(0)} ms after navigation`);
    const menu = await until(page, 'the menu', (s) => s.frames > 30);
    if (menu.alreadyPlayed || menu.playing) fail('a fresh page does not start on a new player\'s menu');
    await shot(page, 'menu');
    // Zaz's voice arrives after the first frame, every file of it.
    const voice = await page.evaluate(() => Object.keys(JSON.parse(FS.readFile('/assets/voice/manifest.json', { encoding: 'utf8' }))).length);
    await page.waitForFunction((n) => Module.voiceFilesFetched === n, voice, { timeout: 60000 });

    // The tutorial, by taps: a tap on the menu, five moves on the arrows.
    await page.touchscreen.tap(195, 420);
    await until(page, 'the practice', (s) => s.tutoPhase === 'Practice', 60);
    let shotTaken = false;
    for (const arrow of ['ArrowRight', 'ArrowLeft', 'ArrowLeft', 'ArrowRight', 'ArrowUp']) {
      const before = (await probe(page)).tutoMoves;
      await tap(page, arrow);
      if (!shotTaken) {
        shotTaken = true;
        await shot(page, 'tutorial');
      }
      await until(page, `the move ${arrow}`, (s) => s.tutoMoves > before || s.tutoPhase !== 'Practice', 10);
    }
    // The laser up the avatar's column: a step aside once the avatar may move.
    await until(page, 'the laser warning', (s) => s.tutoPhase === 'LaserWarning' && s.playing, 30);
    await tap(page, 'ArrowRight');
    await until(page, 'the tutorial\'s end', (s) => s.tutoPhase === 'Conclusion' || s.tutoPhase === 'Retry', 30);
    let state = await probe(page);
    if (state.tutoPhase === 'Retry') {
      await until(page, 'the laser again', (s) => s.tutoPhase === 'LaserWarning' && s.playing, 30);
      await tap(page, 'ArrowLeft');
      await until(page, 'the tutorial\'s end', (s) => s.tutoPhase === 'Conclusion', 30);
    }

    // The first real game, moved by swipes and the keyboard, until a death.
    await until(page, 'the first game', (s) => s.playing && s.tutoPhase !== 'Conclusion', 60);
    await swipe(page, { x: 195, y: 400 }, { x: 300, y: 400 });
    await page.keyboard.press('ArrowLeft');
    await shot(page, 'game');
    state = await until(page, 'a death', (s) => s.gameOver, 180);
    state = await until(page, 'the game-over panel', (s) => s.frames > state.frames + 90, 30);
    await shot(page, 'gameover');
    // Back to the menu: the game's record is saved on the way.
    const score = state.score;
    await tap(page, 'MenuButton');
    state = await until(page, 'the menu after the game', (s) => !s.gameOver && !s.playing, 30);
    let best = state.bestScore;
    if (!state.alreadyPlayed) fail('the tutorial done is not in the record');
    if (score > 0 && best !== score) fail(`a first game's score ${score} is not the best score (${best})`);
    console.log(`page-test: game over with ${score}, best score ${best}`);
    // With a board server, that game's bare score is refused (it has no
    // record) once the board kept in the browser has taken it.
    if (server.api) await until(page, 'the bare score refused', (s) => s.infoText === 'error', 60);
    // The browser's copy is written after each save: wait for it.
    await page.waitForFunction(() => Module.saveStored === true, null, { timeout: 30000 });


    // The save, in the browser's storage: there after a reload.
    await page.reload();
    await firstFrame(page);
    const reloaded = await until(page, 'the menu after a reload', (s) => s.frames > 30);
    if (!reloaded.alreadyPlayed || reloaded.bestScore !== best)
      fail(`the save did not survive a reload: ${JSON.stringify(reloaded)} (best score was ${best})`);
    if (reloaded.saveProblem) fail('the one tab cannot save: ' + reloaded.saveProblem);
    await shot(page, 'reloaded');

    // The board of the server that serves the page. A returning player's
    // games are recorded (the one straight after the tutorial is not, and
    // its bare score was refused): the save's best score is set back to 0
    // (with the game's own save tool), so that the next game, played
    // standing until a beam ends it, is the best game. Its record goes up,
    // the server plays it again to the same score, and the list shows it
    // beside the entry seeded before.
    let own = null;
    let local = null;  // the row of the board kept in the browser: the higher of the two games
    if (server.api) {
      await forgetBestScore(page);
      await page.reload();
      await firstFrame(page);
      state = await until(page, 'the menu with no best score', (s) => s.frames > 30);
      if (state.bestScore !== 0) fail(`the save's best score is ${state.bestScore}, not 0`);
      // A tap on the menu plays, once the menu has arrived and takes it.
      for (let tries = 0; !(await probe(page)).playing; ++tries) {
        if (tries === 20) fail('the menu does not start a game');
        await page.touchscreen.tap(195, 420);
        const frames = (await probe(page)).frames;
        await page.waitForFunction((n) => JSON.parse(UTF8ToString(Module._zaz_web_probe())).frames > n + 20, frames);
      }
      const over = await until(page, 'a death', (s) => s.gameOver, 180);
      await until(page, 'the game-over panel', (s) => s.frames > over.frames + 90, 30);
      await tap(page, 'MenuButton');
      state = await until(page, 'the menu after the game', (s) => !s.gameOver && !s.playing, 30);
      const recorded = state.bestScore;
      if (recorded < 1) fail('a recorded game scored nothing');
      const inBrowser = Math.max(best, recorded);
      state = await until(page, 'the record uploaded', (s) => s.infoText === 'New record uploaded', 60);
      own = `${state.playerName}=${recorded}`;
      local = `${state.playerName}=${inBrowser}`;
      const top = await api(server.api, 'GET', server.board + '/top');
      const kept = top.entries.find((e) => e.name === state.playerName);
      if (!kept || kept.score !== recorded)
        fail(`the server kept ${JSON.stringify(top.entries)} for a best score of ${recorded}`);
      const both = [`${seeded.name}=${seeded.score}`, own].sort((a, b) => Number(b.split('=')[1]) - Number(a.split('=')[1]));
      sameRows('the page\'s board', await openBoard(page), both);
      await shot(page, 'leaderboard');
      console.log(`page-test: the board shows ${both.join(', ')}`);
      best = recorded;
      await page.waitForFunction(() => Module.saveStored === true, null, { timeout: 30000 });
    }

    // A second tab on the same save plays, but says it cannot save.
    const second = await context.newPage();
    await second.goto(url);
    await firstFrame(second);
    const other = await until(second, 'the second tab', (s) => s.frames > 30);
    if (!other.saveProblem) fail('a second tab on one save was let write it');
    await second.close();

    if (server.api) {
      // A page of another origin that the server allows: the same list.
      const allowed = await browser.newContext(phone);
      const elsewhere = await allowed.newPage();
      await elsewhere.goto(`http://localhost:${server.port}/game/?board=${encodeURIComponent(server.api)}`);
      await firstFrame(elsewhere);
      const rows = await openBoard(elsewhere);
      if (!rows.includes(`${seeded.name}=${seeded.score}`) || !rows.includes(own))
        fail(`a page of an allowed origin shows ${JSON.stringify(rows)}`);
      await allowed.close();
      // A server that refuses the page's origin, one that is down, one that
      // takes the connection and never answers (each request ends at its
      // deadline, the sign-up's and then the list's): the board kept in the
      // browser, which holds the player's own game.
      const refused = `http://localhost:${server.port}`;
      const down = `http://127.0.0.1:${await freePort()}`;
      const held = [];
      const mute = net.createServer((socket) => held.push(socket));
      await new Promise((r) => mute.listen(0, '127.0.0.1', r));
      const silent = `http://127.0.0.1:${mute.address().port}`;
      for (const [what, board] of [['refused', refused], ['down', down], ['silent', silent]]) {
        const from = said.length;
        await page.goto(url + '?verbose&board=' + encodeURIComponent(board));
        await firstFrame(page);
        sameRows(`the board of a server ${what}`, await openBoard(page), [local]);
        if (!said.slice(from).some((l) => l.includes('classement en ligne indisponible')))
          fail(`a server ${what}: the page's console does not say the board is the one kept in the browser`);
        if (what === 'silent' && !said.slice(from).some((l) => l.includes('ms depasse')))
          fail('a silent server: the page\'s console does not say the deadline passed');
        if (what === 'down') await shot(page, 'leaderboard-local');
      }
      held.forEach((socket) => socket.destroy());
      mute.close();
      console.log('page-test: a server refusing the page, down or silent shows the board kept in the browser');
    }

    // Offline: the service worker has the game since the first visit.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    const offline = await until(page, 'the menu offline', (s) => s.frames > 30);
    if (offline.bestScore !== best) fail('offline, the page lost the save');
    await shot(page, 'offline');
    await context.setOffline(false);

    // A game from the menu (the tutorial's game is not recorded), and its
    // record played again by the native build: the page's own stepping (the
    // browser's frames) and inputs make a game the native simulation plays
    // to the score the page showed.
    if (process.env.ZAZ_GAME) {
      await page.touchscreen.tap(195, 420);
      state = await until(page, 'a game from the menu', (s) => s.playing, 60);
      // Moves at the steps the browser's frames happen to give them, left
      // and right of the start so that the avatar stays on the board.
      for (const key of ['ArrowRight', 'ArrowLeft', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) {
        if (state.gameOver) break;
        await page.keyboard.press(key);
        const at = state.frames;
        state = await until(page, 'the next move', (s) => s.frames > at + 20 || s.gameOver, 30);
      }
      state = await until(page, 'its death', (s) => s.gameOver, 180);
      state = await until(page, 'its game-over panel', (s) => s.frames > state.frames + 90, 30);
      const played = state.score;
      await tap(page, 'MenuButton');
      await until(page, 'the menu after it', (s) => !s.gameOver && !s.playing, 30);
      const bytes = await page.evaluate(() => {
        const folder = '/libsdl/ZAZ/zaz/';
        const names = FS.readdir(folder);
        return names.includes('last.zazreplay') ? Array.from(FS.readFile(folder + 'last.zazreplay')) : names;
      });
      if (typeof bytes[0] === 'string') fail('the page kept no record of its game: ' + bytes.join(' '));
      const record = path.join(out, 'web-game.zazreplay');
      fs.writeFileSync(record, Buffer.from(bytes));
      const run = spawnSync(process.env.ZAZ_GAME, ['replay', record, '--headless'], { encoding: 'utf8' });
      const replayed = /^score (\d+) /m.exec(run.stdout || '');
      if (run.status !== 0 || !replayed || Number(replayed[1]) !== played)
        fail(`the page's record does not replay natively to ${played}: ${(run.stdout || '') + (run.stderr || '')}`);
      console.log(`page-test: the page's game replays natively to its score ${played} (${bytes.length} bytes)`);
    }

    if (problems.length) fail('the page reported: ' + problems.join(' | '));
    console.log('page-test: passed');
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exitCode = 1;
});
