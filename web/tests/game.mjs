// Playing the web game as a player would: real touch events through the DevTools protocol
// (each finger its own touch point), and the game's state read through the one function the
// build exports for tests (the world hash and the state dump, as the replay tools have them).
import fs from 'node:fs';

/// Waits for `n` of the page's animation frames.
export function frames(page, n = 3) {
  return page.evaluate((n) => new Promise((done) => {
    const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

/// The game's state: hash, player, written keys, and the dump read into scene, paused,
/// player position, buttons (centre, pressable) and texts by path.
export async function state(page) {
  const s = await page.evaluate(() => mdTest.state());
  const out = {...s, buttons: {}, texts: {}, position: null};
  for (const line of s.dump.split('\n')) {
    let m;
    if ((m = /^scene (\d+)$/.exec(line))) out.scene = Number(m[1]);
    else if ((m = /^frame (\d+)$/.exec(line))) out.frame = Number(m[1]);
    else if ((m = /^paused (yes|no)$/.exec(line))) out.paused = m[1] === 'yes';
    else if ((m = /^player (\S+) (\S+) (\S+)$/.exec(line))) out.position = m.slice(1, 4).map(Number);
    else if ((m = /^button (\S+) (\S+) (\S+) (\S+)$/.exec(line)))
      out.buttons[m[1]] = {x: Number(m[2]), y: Number(m[3]), pressable: m[4] === 'pressable'};
    else if ((m = /^text (\S+) "(.*)"$/.exec(line))) out.texts[m[1]] = m[2];
  }
  return out;
}

/// Polls the state until `test` holds; fails naming `what` (and the last dump) after `ms`.
export async function waitFor(page, what, test, ms = 20000) {
  const until = Date.now() + ms;
  let s;
  for (;;) {
    s = await state(page);
    if (test(s)) return s;
    if (Date.now() > until) throw new Error(`waited ${ms} ms for ${what}; the game shows:\n${s.dump}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/// Fingers on the phone's screen: down, moved and up one at a time, each with its own id.
export class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  static async on(page) { return new Fingers(await page.createCDPSession()); }
  points() { return [...this.down].map(([id, p]) => ({x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1})); }
  async press(id, x, y) {
    this.down.set(id, {x, y});
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: this.points()});
  }
  async lift(id) {
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: this.points()});
  }
}

/// Taps the shown button at `path` with one finger, held for a few frames as a thumb would.
export async function tap(page, fingers, path, s) {
  s = s || await waitFor(page, `button ${path}`, (t) => t.buttons[path] && t.buttons[path].pressable);
  const b = s.buttons[path];
  await fingers.press(9, b.x, b.y);
  await frames(page, 3);
  await fingers.lift(9);
  await frames(page, 3);
}

/// Closes the first-launch card when it is shown.
export async function dismissTutorial(page, fingers) {
  const s = await state(page);
  const ok = 'Tutorial/TutorialCard/TutorialOkButton';
  if (s.buttons[ok]) {
    await tap(page, fingers, ok, s);
    await waitFor(page, 'the first-launch card to close', (t) => !t.buttons[ok]);
  }
}

/// A screenshot, and how varied it is: distinct colours of a sample grid, and the spread of
/// their brightness (a blank or single-colour picture has one colour and no spread).
export async function screenshot(page, file) {
  const png = await page.screenshot({encoding: 'base64'});
  if (file) fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return page.evaluate(async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let y = 0; y < c.height; y += 7) for (let x = 0; x < c.width; x += 7) {
      const i = 4 * (y * c.width + x);
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
      const l = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
      sum += l; sum2 += l * l; n++;
    }
    const mean = sum / n;
    return {width: img.width, height: img.height, colours: colours.size, spread: Math.sqrt(sum2 / n - mean * mean)};
  }, png);
}

// A fresh player's way to the road: VEHICLE selected in the garage, then Free Drive; the
// state once the road is the player's.
export async function toFreeDriving(page, fingers, vehicle = 1) {
  await dismissTutorial(page, fingers);
  await tap(page, fingers, 'CarSelectionButton');
  await waitFor(page, 'the garage', (s) => s.scene === 1);
  await tap(page, fingers, `Select${vehicle}`);
  await tap(page, fingers, 'BackButton');
  await waitFor(page, 'the main menu', (s) => s.scene === 0);
  await tap(page, fingers, 'FreeDriveButton');
  await waitFor(page, 'free driving with a vehicle', (s) => s.scene === 4 && s.position, 60000);
  // The scene opens with a video ad once the simulated service has one ready, which can be a
  // few seconds in: a finger put down before it would be taken by the ad. Wait for it to come
  // and go; when none has come within 15 s, the road is the player's.
  const until = Date.now() + 15000;
  let s = await state(page);
  while (!s.videoPlaying && Date.now() < until) {
    await new Promise((r) => setTimeout(r, 100));
    s = await state(page);
  }
  return waitFor(page, 'free driving with a vehicle, after the video ad', (t) => t.scene === 4 && t.position && !t.videoPlaying, 60000);
}
