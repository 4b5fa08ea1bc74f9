// The browser the tests play in: Debian's chromium, headless, with a new empty profile,
// emulating a phone held sideways (844 x 390 CSS pixels at 3 device pixels each, touch,
// mobile), and the built game served on a free local port.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {serve} from '../serve.mjs';

export const PHONE = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};

export async function startBrowser(site) {
  const server = await serve(site, {host: '127.0.0.1', port: 0});
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'melondrive-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL on Chromium's software GL: no GPU here.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root cannot use the sandbox
  const browser = await puppeteer.launch({
    executablePath: process.env.MD_CHROMIUM || '/usr/bin/chromium', headless: true, args, ignoreDefaultArgs: ['--headless=new'],
    defaultViewport: null, protocolTimeout: 120000,
  });
  return {
    browser, url,
    async close() {
      if (process.env.MD_CPU_REPORT) console.log(`chromium's processes used ${processTreeCpu(browser.process().pid).toFixed(1)} CPU-seconds`);
      await browser.close();
      server.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

/// A new tab on the game, emulating the phone; console messages are collected.
export async function openGame(env, {viewport = PHONE, page} = {}) {
  page = page || await env.browser.newPage();
  await page.setViewport(viewport);
  const messages = [];
  page.on('console', (m) => messages.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => messages.push({type: 'error', text: String(e)}));
  const began = Date.now();
  await page.goto(env.url, {waitUntil: 'load'});
  await waitFirstFrame(page);
  return {page, messages, loadMs: Date.now() - began};
}

export async function waitFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.mdFirstFrameMs !== undefined || !document.getElementById('problem').hidden, {timeout});
  const problem = await page.$eval('#problem', (e) => (e.hidden ? '' : e.textContent));
  if (problem) throw new Error(problem);
}

// CPU-seconds of a process and everything below it that is still running, with what each
// has reaped of its own children (Linux /proc; the benchmark and CI budget use it).
function processTreeCpu(root) {
  const parent = new Map(), cpu = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(pid), Number(f[1]));
    cpu.set(Number(pid), (Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14])) / 100);
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parent.get(p)) if (p === root) return true;
    return false;
  };
  let total = 0;
  for (const [pid, t] of cpu) if (inTree(pid)) total += t;
  return total;
}
