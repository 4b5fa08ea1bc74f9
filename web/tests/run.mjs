// The web game's browser tests: Debian's chromium, headless, emulating a phone held
// sideways, played with real touch events. docs/web.md lists what each one checks.
//   node web/tests/run.mjs SITE_DIR [--replay DESKTOP_REPLAY] [--shots DIR] [--only N,N]
// SITE_DIR is web/build.sh's output; DESKTOP_REPLAY a replay recorded by the desktop program
// (`melondrive --record FILE`), played in the browser frame by frame.
import fs from 'node:fs';
import path from 'node:path';
import {startBrowser, openGame, waitFirstFrame, PHONE} from './browser.mjs';
import {state, waitFor, tap, frames, Fingers, dismissTutorial, screenshot, toFreeDriving} from './game.mjs';

const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const site = args[0];
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error(`web/tests/run.mjs: ${site || '(no folder)'}: no built web game (web/build.sh builds it)`);
  process.exit(2);
}
const replayFile = option('--replay');
const shots = option('--shots') || path.join(site, '..', 'test-shots');
const only = option('--only') ? option('--only').split(',').map(Number) : null;
fs.mkdirSync(shots, {recursive: true});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function check(ok, what) {
  if (!ok) throw new Error(what);
}
const errorsOf = (messages) => messages.filter((m) => m.type === 'error').map((m) => m.text);
const cash = (s) => s.texts['HudCanvas/CashText'] ?? s.texts['HudCanvas2/CashText'];

// Every test gets a browser context of its own: its own storage, as a new visitor.
async function freshGame(env) {
  const context = await env.browser.createBrowserContext();
  const game = await openGame(env, {page: await context.newPage()});
  game.context = context;
  game.fingers = await Fingers.on(game.page);
  return game;
}

// Waits until the store's last commit has reached IndexedDB.
async function storeSynced(page) {
  await page.waitForFunction(() => mdTest.storeSyncs() > 0 && !mdTest.storeSyncBusy(), {timeout: 20000});
}

const tests = [
  ['the page loads to the main menu, without console errors, in a picture that is not blank; the first tap goes fullscreen', async (env) => {
    const g = await freshGame(env);
    const firstFrame = await g.page.evaluate(() => window.mdFirstFrameMs);
    const s = await waitFor(g.page, 'the main menu', (t) => t.scene === 0 && t.texts.Title === 'MELON DRIVE');
    await frames(g.page, 10);
    const shot = await screenshot(g.page, path.join(shots, 'main_menu.png'));
    check(shot.width === PHONE.width * 3 && shot.height === PHONE.height * 3, `screenshot is ${shot.width} x ${shot.height}`);
    check(shot.colours > 40 && shot.spread > 10, `the menu looks blank: ${JSON.stringify(shot)}`);
    const canvas = await g.page.$eval('#canvas', (c) => [c.width, c.height]);
    check(canvas[0] === PHONE.width * 3 && canvas[1] === PHONE.height * 3, `canvas drawn at ${canvas}, not the pixel ratio`);
    check(s.buttons.FreeDriveButton && s.buttons.CarSelectionButton, 'the menu has no Free Drive or Garage button');
    // The first tap: fullscreen, and sound the browser lets play.
    await dismissTutorial(g.page, g.fingers);
    await frames(g.page, 5);
    const after = await g.page.evaluate(() => ({
      fullscreen: !!document.fullscreenElement, sound: Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state}));
    check(after.fullscreen, 'the first tap did not go fullscreen');
    check(after.sound === 'running', `sound after the first tap: ${after.sound}`);
    // A phone held upright is asked to turn; sideways again, the game is back at the pixel ratio.
    await g.page.setViewport({...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false});
    await frames(g.page, 5);
    check(await g.page.$eval('#turn', (e) => getComputedStyle(e).display) !== 'none', 'no hint to turn the phone');
    await screenshot(g.page, path.join(shots, 'portrait_hint.png'));
    await g.page.setViewport(PHONE);
    await frames(g.page, 5);
    check(await g.page.$eval('#turn', (e) => getComputedStyle(e).display) === 'none', 'the turn hint stays when sideways');
    const errors = errorsOf(g.messages);
    check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    await g.context.close();
    return `loaded in ${g.loadMs} ms, first menu frame at ${firstFrame.toFixed(0)} ms; ${shot.colours} colours`;
  }],

  ['Garage, the arrows, Select and Free Drive open free driving in the chosen vehicle', async (env) => {
    const g = await freshGame(env);
    const {page, fingers} = g;
    await dismissTutorial(page, fingers);
    await tap(page, fingers, 'CarSelectionButton');
    await waitFor(page, 'the garage', (s) => s.scene === 1);
    await tap(page, fingers, 'NextControls/Next2');
    await tap(page, fingers, 'NextControls/Next3');
    await tap(page, fingers, 'BackControls/Back2');
    // Vehicle 2 is the rewarded video's prize (the simulated ad service's).
    await waitFor(page, 'the rewarded video to be ready', (t) => t.rewardedReady, 30000);
    await tap(page, fingers, 'Locked2/WatchAd2');
    await tap(page, fingers, 'Select2', await waitFor(page, 'vehicle 2 unlocked', (s) => s.buttons.Select2, 60000));
    await tap(page, fingers, 'BackButton');
    await waitFor(page, 'the main menu', (s) => s.scene === 0);
    await tap(page, fingers, 'FreeDriveButton');
    const s = await waitFor(page, 'free driving with a vehicle', (t) => t.scene === 4 && t.position && !t.videoPlaying, 60000);
    check(/2$/.test(s.player), `free driving in ${s.player}, not vehicle 2`);
    check(s.written.locked2 === 1, `vehicle 2 not stored as unlocked: ${JSON.stringify(s.written)}`);
    await frames(page, 20);
    await screenshot(page, path.join(shots, 'free_driving.png'));
    await g.context.close();
    return `driving ${s.player}`;
  }],

  ['one finger holds ▲ while another holds ◀: the vehicle drives forward and turns', async (env) => {
    const g = await freshGame(env);
    const {page, fingers} = g;
    let s = await toFreeDriving(page, fingers);
    await frames(page, 30);  // settled on its wheels
    s = await state(page);
    const up = s.buttons['DrivingControls/Accelerator'], left = s.buttons['DrivingControls/SteerLeft'];
    // The game runs at the speed this machine's software GL draws: it is watched, not timed.
    const start = s.position;
    const flat = (a, b) => Math.hypot(b[0] - a[0], b[2] - a[2]);
    const heading = (a, b) => Math.atan2(b[0] - a[0], b[2] - a[2]);
    await fingers.press(1, up.x, up.y);
    const straight = (await waitFor(page, '▲ alone to move the vehicle 3 m', (t) => flat(start, t.position) > 3, 60000)).position;
    const before = heading(start, straight);
    await fingers.press(2, left.x, left.y);  // the second thumb, while the first stays down
    let last = straight, turn = 0;
    s = await waitFor(page, 'the vehicle to turn 30° with ◀ held as well', (t) => {
      if (flat(last, t.position) < 1) return false;
      let d = Math.abs(heading(last, t.position) - before) * 180 / Math.PI;
      if (d > 180) d = 360 - d;
      turn = Math.max(turn, d);
      last = t.position;
      return turn > 30;
    }, 60000);
    check(s.buttons['DrivingControls/Accelerator'] && !s.paused, 'the drive ended');
    await screenshot(page, path.join(shots, 'two_fingers.png'));
    await fingers.lift(2);
    await fingers.lift(1);
    const moved = flat(start, s.position);
    await g.context.close();
    return `${moved.toFixed(1)} m, turned ${turn.toFixed(0)}°`;
  }],

  ['the balance survives a reload; after clearing the site\'s storage the game starts fresh', async (env) => {
    const g = await freshGame(env);
    const {page, fingers} = g;
    await dismissTutorial(page, fingers);
    await tap(page, fingers, 'CarSelectionButton');
    await waitFor(page, 'the rewarded video to be ready', (t) => t.rewardedReady, 30000);
    await tap(page, fingers, 'WatchVideoButton');
    let s = await waitFor(page, 'the reward in the balance', (t) => cash(t) === '30000 $', 60000);
    await storeSynced(page);
    await page.reload({waitUntil: 'load'});
    await waitFirstFrame(page);
    s = await waitFor(page, 'the menu after the reload', (t) => t.scene === 0 && cash(t));
    check(cash(s) === '30000 $', `after the reload the balance shows ${cash(s)}`);
    check(!s.buttons['Tutorial/TutorialCard/TutorialOkButton'], 'the first-launch card is back after a reload');
    // The player clears the site's data with the game closed, then opens it again.
    await page.close();
    const blank = await g.context.newPage();
    const cdp = await blank.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', {origin: env.url.replace(/\/$/, ''), storageTypes: 'all'});
    const again = await openGame(env, {page: blank});
    s = await waitFor(again.page, 'the menu of a fresh start', (t) => t.scene === 0 && cash(t));
    check(cash(s) === '0 $', `after clearing the storage the balance shows ${cash(s)}`);
    check(s.buttons['Tutorial/TutorialCard/TutorialOkButton'], 'a fresh start shows no first-launch card');
    const errors = errorsOf(again.messages);
    check(errors.length === 0, `a fresh start said:\n${errors.join('\n')}`);
    await g.context.close();
    return 'kept 30000 $ over a reload, 0 $ after clearing';
  }],

  ['hiding the page pauses the game; showing it again keeps the pause until Resume', async (env) => {
    const g = await freshGame(env);
    const {page, fingers} = g;
    await toFreeDriving(page, fingers);
    const up = (await state(page)).buttons['DrivingControls/Accelerator'];
    await fingers.press(1, up.x, up.y);
    await sleep(800);
    const other = await g.context.newPage();  // another tab in front: this one is hidden
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 10000});
    const hidden = await state(page);
    check(hidden.hidden && hidden.paused, `hidden but not paused:\n${hidden.dump}`);
    await sleep(1000);
    const still = await state(page);
    check(still.frame === hidden.frame, `frames ran while hidden: ${hidden.frame} -> ${still.frame}`);
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 10000});
    await fingers.lift(1);
    await frames(page, 30);
    const shown = await state(page);
    check(shown.frame > still.frame, 'the page shows no frames after coming back');
    check(shown.paused && shown.buttons['PausePanel/ResumeButton'], `not paused after showing again:\n${shown.dump}`);
    check(Math.hypot(...shown.position.map((v, i) => v - hidden.position[i])) < 0.01, 'the vehicle moved while paused');
    await screenshot(page, path.join(shots, 'paused.png'));
    await tap(page, fingers, 'PausePanel/ResumeButton', shown);
    await waitFor(page, 'the game to resume', (t) => !t.paused);
    await g.context.close();
    return `paused at frame ${hidden.frame}, resumed by the player`;
  }],

  ['a replay recorded by the desktop program plays in the browser with every frame\'s hash the same', async (env) => {
    if (!replayFile) throw new Error('no desktop replay given (--replay FILE; scripts/test.sh records one)');
    const text = fs.readFileSync(replayFile, 'utf8');
    const frameCount = text.split('\n').filter((l) => l.startsWith('frame ')).length;
    check(frameCount > 60, `the desktop replay has only ${frameCount} frames`);
    const g = await freshGame(env);
    const r = await g.page.evaluate((t) => mdTest.replayCheck(t), text);
    await g.context.close();
    check(r.code === 0, `the browser's run left the desktop's:\n${r.report}`);
    return `${frameCount} frames: ${r.report.trim()}`;
  }],

  ['a damaged progress file in the browser\'s storage gets the notice, and the game goes on', async (env) => {
    const g = await freshGame(env);
    const {page, fingers} = g;
    await dismissTutorial(page, fingers);  // a first write, committed and synced
    await storeSynced(page);
    // Damage a page of the stored file, keeping its header (it stays ours), as a disk would.
    await page.evaluate(async () => {
      Module._md_web_page_hide();  // as the page does when it goes away: a clean exit
      while (mdTest.storeSyncBusy()) await new Promise((r) => setTimeout(r, 50));
      // Every page after the first overwritten, as a failing disk would: the file header still
      // marks it as ours, but its tables are broken.
      const file = Module.FS.readFile('/store/progress.db');
      for (let i = 4096; i < file.length; i++) file[i] = (i * 37) & 0xff;
      Module.FS.writeFile('/store/progress.db', file);
      for (const extra of ['/store/progress.db-wal', '/store/progress.db-shm']) {
        try { Module.FS.unlink(extra); } catch (e) { /* not there */ }
      }
      await new Promise((done, fail) => Module.FS.syncfs(false, (err) => (err ? fail(err) : done())));
    });
    await page.close();
    const again = await openGame(env, {page: await g.context.newPage()});
    const s = await waitFor(again.page, 'the main menu', (t) => t.scene === 0);
    const notice = again.messages.find((m) => /damaged progress store/.test(m.text));
    check(notice, `no notice of the damaged store; the console said:\n${again.messages.map((m) => m.text).join('\n')}`);
    // The page's goodbye before the damage was a clean exit: its copy is what the game goes on from.
    check(/\/store\/progress\.db: damaged progress store \(.*\); moved aside to \/store\/progress\.db\.damaged-\S+; continuing from the copy kept at the last clean exit$/.test(notice.text),
      `the notice is not the documented one: ${notice.text}`);
    check(!s.buttons['Tutorial/TutorialCard/TutorialOkButton'], 'the progress of the copy (the first-launch card closed) is lost');
    const files = await again.page.evaluate(() => Module.FS.readdir('/store'));
    check(files.some((f) => f.startsWith('progress.db.damaged-')), `the damaged file was not kept: ${files}`);
    check(s.buttons.FreeDriveButton, 'the menu is not playable after the notice');
    await g.context.close();
    return notice.text;
  }],
];

const env = await startBrowser(site);
let failed = 0;
try {
  for (let i = 0; i < tests.length; i++) {
    if (only && !only.includes(i + 1)) continue;
    const [name, run] = tests[i];
    const began = Date.now();
    try {
      const note = await run(env);
      console.log(`ok ${i + 1} - ${name} (${Date.now() - began} ms)${note ? ': ' + note : ''}`);
    } catch (e) {
      failed++;
      console.log(`not ok ${i + 1} - ${name} (${Date.now() - began} ms)\n  ${String(e.stack || e).replace(/\n/g, '\n  ')}`);
    }
  }
} finally {
  await env.close();
}
console.log(failed ? `${failed} browser test(s) failed; screenshots in ${shots}` : `every browser test passed; screenshots in ${shots}`);
process.exit(failed ? 1 : 0);
