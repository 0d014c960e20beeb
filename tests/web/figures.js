// The web build's figures (bench/web.md): the page's download, compressed; the time from
// navigation to the first frame in headless chromium with software GL; the frame rate of a
// crowded street at the automatic picture quality and at Low (KESTRUNE_QUALITIES=automatic,low,
// medium,high for any of them). Not a test: timings depend on the machine.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const b = require("./browser.js");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const port = 8900 + (process.pid % 90);

// Street 5 with every wave started on a phone-shaped page (844 x 390) at a device scale factor
// and a CPU slowdown: the frame rates of each second over `seconds` after the first 5, and the
// longest frame then, taken from the page's own display frames.
async function phoneRun(browser, ratio, slowdown, seconds) {
  const page = await browser.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  const cdp = await page.target().createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
  await page.goto(`http://127.0.0.1:${port}/index.html`);
  await page.waitForFunction(() => Module.firstFrameMs !== undefined, { timeout: 60000 });
  await page.evaluate(() => Module.ccall("kestrune_load_scene", "number", ["string"], ["5"]));
  await page.waitForFunction(() => JSON.parse(Module.ccall("kestrune_frame_json", "string", [], [])).units.length > 0,
                             { timeout: 60000, polling: 200 });
  await page.evaluate(() => Module.ccall("kestrune_start_all_waves", "number", [], []));
  await page.waitForFunction(() => JSON.parse(Module.ccall("kestrune_frame_json", "string", [], [])).units.length >= 20,
                             { timeout: 60000, polling: 200 });
  const times = await page.evaluate((total) => new Promise((done) => {
    const t = [];
    const step = (now) => {
      t.push(now);
      if (now - t[0] < total * 1000) requestAnimationFrame(step); else done(t);
    };
    requestAnimationFrame(step);
  }), seconds + 5);
  const picture = (await b.frame(page)).picture;
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await page.close();
  const start = times[0] + 5000;
  const perSecond = [];
  let longest = 0;
  for (let i = 1; i < times.length; i++) {
    if (times[i] < start) continue;
    longest = Math.max(longest, times[i] - times[i - 1]);
    const s = Math.floor((times[i] - start) / 1000);
    if (s < seconds) perSecond[s] = (perSecond[s] || 0) + 1;
  }
  const rates = perSecond.map((n) => n || 0).sort((x, y) => x - y);
  return { min: rates[0], median: rates[Math.floor(rates.length / 2)], max: rates[rates.length - 1], longest, picture };
}

async function main() {
  let raw = 0, gz = 0, br = 0;
  for (const f of fs.readdirSync(b.pageDir)) {
    const data = fs.readFileSync(path.join(b.pageDir, f));
    raw += data.length;
    gz += zlib.gzipSync(data, { level: 9 }).length;
    br += zlib.brotliCompressSync(data).length;
  }
  console.log(`page: ${(raw / 1e6).toFixed(2)} MB, ${(gz / 1e6).toFixed(2)} MB gzip, ${(br / 1e6).toFixed(2)} MB brotli`);

  const server = await b.serve(port);
  try {
    const firsts = [];
    for (let i = 0; i < 5; i++) {
      const browser = await b.launch(b.freshProfile());
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(`http://127.0.0.1:${port}/index.html`);
      await page.waitForFunction(() => Module.firstFrameMs !== undefined, { timeout: 30000 });
      // From the navigation's start, not the script's: the page and its download count too.
      firsts.push(await page.evaluate(() => kestruneStart + Module.firstFrameMs));
      await browser.close();
    }
    firsts.sort((a, c) => a - c);
    console.log(`first frame: median ${firsts[2].toFixed(0)} ms after navigation (of ${firsts.map((x) => x.toFixed(0)).join(", ")})`);

    if (process.env.KESTRUNE_PHONE) {
      // The phone's figures: scale factor 1 and 3, full speed and four times slower.
      const browser = await b.launch(b.freshProfile());
      for (const slowdown of [1, 4]) {
        for (const ratio of [1, 3]) {
          const r = await phoneRun(browser, ratio, slowdown, Number(process.env.KESTRUNE_PHONE) || 20);
          console.log(`phone 844x390, scale ${ratio}, ${slowdown}x slowdown: ${r.min} / ${r.median} / ${r.max} frames a second ` +
                      `(min / median / max), longest frame after 5 s ${r.longest.toFixed(0)} ms, picture ${JSON.stringify(r.picture)}`);
        }
      }
      await browser.close();
      return;
    }
    const browser = await b.launch(b.freshProfile());
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    await page.goto(`http://127.0.0.1:${port}/index.html`);
    await page.waitForFunction(() => Module.firstFrameMs !== undefined, { timeout: 30000 });
    // The player's picture quality: automatic, then each preset in turn (the settings' button).
    const qualities = ["automatic", "low", "medium", "high"];
    const only = process.env.KESTRUNE_QUALITIES ? process.env.KESTRUNE_QUALITIES.split(",") : ["automatic", "low"];
    for (const [i, quality] of qualities.entries()) {
      if (i > 0) {
        await page.evaluate(() => Module.ccall("kestrune_load_scene", "number", ["string"], ["MainMenu"]));
        await b.tapOperation(page, "seetingsbutton");
        await b.tapOperation(page, "openmoresettings");
        await b.tapOperation(page, "nextquality");
      }
      if (!only.includes(quality)) continue;
      for (const scene of process.argv.slice(2).length ? process.argv.slice(2) : ["5"]) {
        await page.evaluate((s) => Module.ccall("kestrune_load_scene", "number", ["string"], [s]), scene);
        await sleep(500);
        await page.evaluate(() => Module.ccall("kestrune_start_all_waves", "number", [], []));
        let most = 0, frames0 = 0, t0 = 0, fps = 0;
        const until = Date.now() + 40000;
        while (Date.now() < until) {
          const f = await b.frame(page);
          const units = f.units.length;
          if (units >= 20 && !t0) { t0 = Date.now(); frames0 = f.frames; }
          most = Math.max(most, units);
          if (t0 && Date.now() - t0 > 5000) {
            fps = (f.frames - frames0) / ((Date.now() - t0) / 1000);
            break;
          }
          await sleep(250);
        }
        if (process.env.KESTRUNE_SHOT) await page.screenshot({ path: process.env.KESTRUNE_SHOT });
        console.log(`street ${scene}, ${quality} picture ${JSON.stringify((await b.frame(page)).picture)}: at most ${most} units on screen; ` +
                    (fps ? `${fps.toFixed(1)} frames a second over 5 s with twenty or more` : "never twenty at once"));
      }
    }
    await browser.close();
  } finally {
    server.kill();
  }
}

main().catch((e) => { console.log("figures: " + e.message); process.exit(1); });
