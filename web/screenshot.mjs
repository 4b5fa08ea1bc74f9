// The README's picture of the web game: free driving in headless chromium emulating a phone
// held sideways (844 x 390 at 3 pixels a point), saved at half its pixels.
//   node web/screenshot.mjs SITE_DIR OUT.png
import {startBrowser, openGame} from './tests/browser.mjs';
import {state, waitFor, frames, Fingers, toFreeDriving} from './tests/game.mjs';

const [site, out] = process.argv.slice(2);
const env = await startBrowser(site);
try {
  const {page} = await openGame(env);
  const fingers = await Fingers.on(page);
  const s = await toFreeDriving(page, fingers, 1);
  const up = s.buttons['DrivingControls/Accelerator'];
  await fingers.press(1, up.x, up.y);
  await waitFor(page, 'the vehicle under way', (t) => Math.hypot(t.position[0] - s.position[0], t.position[2] - s.position[2]) > 6, 60000);
  await fingers.lift(1);
  await frames(page, 2);
  await page.screenshot({path: out, clip: {x: 0, y: 0, width: 844, height: 390, scale: 0.5}});
  await state(page);
} finally {
  await env.close();
}
