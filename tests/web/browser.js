// Shared by the browser test and the figures: serves the built page, starts the system's
// chromium headless with software GL, and opens the page.
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const pageDir = path.join(root, "build-web/page");

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  return null;
}

async function serve(port, dir = pageDir) {
  const server = spawn("python3", [path.join(root, "src/platform/web/serve.py"), "--port", String(port), "--dir", dir],
                       { stdio: "ignore" });
  // Wait until it answers.
  for (let i = 0; i < 100; i++) {
    try {
      const r = await fetch(`http://127.0.0.1:${port}/index.html`);
      if (r.ok) return server;
    } catch (e) { /* not yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  server.kill();
  throw new Error("the page server did not start");
}

async function launch(profile) {
  const args = ["--headless", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-gpu", "--use-gl=angle", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", `--user-data-dir=${profile}`, "--window-size=1280,720",
                // The page served for a phone has a certificate of its own making, as a phone's
                // player accepts once.
                "--ignore-certificate-errors"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), args, headless: true, defaultViewport: null });
}

function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "kestrune-chromium-"));
}

async function frame(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("kestrune_frame_json", "string", [], [])));
}

// Touches the button bound to `operation` as a player would, once it can be pressed; a test ad
// in the way is closed first. The page's canvas is the game's 1280 x 720, letterboxed.
async function tapOperation(page, operation, argument = "", timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  const tap = async (r) => {
    const { w, h } = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
    const s = Math.min(w / 1280, h / 720);
    await page.touchscreen.tap((w - 1280 * s) / 2 + (r[0] + r[2]) / 2 * s, (h - 720 * s) / 2 + (r[1] + r[3]) / 2 * s);
  };
  while (Date.now() < until) {
    const close = (await frame(page)).ui.find((u) => u.shape === 2 && u.text === "Close");
    if (close) await tap(close.rect);
    const r = JSON.parse(await page.evaluate((o, a) => Module.ccall("kestrune_button_rect", "string",
      ["string", "string"], [o, a]), operation, argument));
    if (r.length === 4) {
      await tap(r);
      await new Promise((res) => setTimeout(res, 300));
      return;
    }
    await new Promise((res) => setTimeout(res, 100));
  }
  throw new Error(`no button for ${operation} ${argument}`);
}

module.exports = { findChromium, serve, launch, freshProfile, frame, tapOperation, pageDir };
