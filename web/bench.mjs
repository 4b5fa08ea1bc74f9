// The web game's speed in headless chromium on this machine's software GL, phone-sized
// (844 x 390 CSS pixels at 3 device pixels each): frames per second while driving in free
// driving (▲ and ▶ held: circles), the logic and physics part of a frame as the page times
// it, the time to the first frame of the main menu, and the download (raw and gzip).
// With --native, the native renderer's benchmark at the same pixels runs first, in the same
// run (build/bench/melondrive_bench, FreeDrivingFrameAtPhoneSize: Mesa's llvmpipe, offscreen).
//   node web/bench.mjs SITE_DIR [--seconds 10] [--native MELONDRIVE_BENCH]   prints one JSON object
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {startBrowser, openGame} from './tests/browser.mjs';
import {state, frames, Fingers, toFreeDriving} from './tests/game.mjs';

const args = process.argv.slice(2);
const site = args[0];
const seconds = args.includes('--seconds') ? Number(args[args.indexOf('--seconds') + 1]) : 10;
const nativeBench = args.includes('--native') ? args[args.indexOf('--native') + 1] : null;

let native = null;
if (nativeBench) {
  const out = execFileSync(nativeBench, ['--benchmark_filter=FreeDrivingFrameAtPhoneSize', '--benchmark_format=json'],
    {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']});
  const b = JSON.parse(out).benchmarks[0];
  const frameMs = b.real_time * (b.time_unit === 'ms' ? 1 : b.time_unit === 'us' ? 1e-3 : 1e-6);
  native = {fps: +(1000 / frameMs).toFixed(2), logicMs: +b.logic_ms.toFixed(3), renderMs: +b.render_ms.toFixed(3)};
}

const download = {};
for (const f of ['index.html', 'page.js', 'page.css', 'melondrive.js', 'melondrive.wasm', 'melondrive.data']) {
  const bytes = fs.readFileSync(path.join(site, f));
  download[f] = {bytes: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
}
download.total = Object.values(download).reduce((t, d) => ({bytes: t.bytes + d.bytes, gzip: t.gzip + d.gzip}), {bytes: 0, gzip: 0});

const env = await startBrowser(site);
try {
  const g = await openGame(env);
  const {page} = g;
  const firstMenuFrameMs = await page.evaluate(() => window.mdFirstFrameMs);
  const fingers = await Fingers.on(page);
  let s = await toFreeDriving(page, fingers, 1);
  await frames(page, 30);
  s = await state(page);
  const up = s.buttons['DrivingControls/Accelerator'], right = s.buttons['DrivingControls/SteerRight'];
  await fingers.press(1, up.x, up.y);
  await fingers.press(2, right.x, right.y);
  await frames(page, 130);  // the frame costs are averaged over 120 frames
  const measured = await page.evaluate((ms) => new Promise((done) => {
    let n = 0;
    const began = performance.now();
    const step = () => {
      n++;
      if (performance.now() - began < ms) requestAnimationFrame(step);
      else done({frames: n, ms: performance.now() - began});
    };
    requestAnimationFrame(step);
  }), seconds * 1000);
  s = await state(page);
  await fingers.lift(2);
  await fingers.lift(1);
  console.log(JSON.stringify({
    size: '844x390 at 3 (2532x1170 pixels)',
    fps: +(1000 * measured.frames / measured.ms).toFixed(2),
    logicMs: +s.logicMs.toFixed(3), renderCpuMs: +s.renderMs.toFixed(3), frameCpuMs: +s.frameMs.toFixed(3),
    firstMenuFrameMs: +firstMenuFrameMs.toFixed(0), native,
    logicAgainstNative: native ? +(s.logicMs / native.logicMs).toFixed(2) : null, download,
  }, null, 1));
} finally {
  await env.close();
}
