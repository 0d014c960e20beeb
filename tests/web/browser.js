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

async function serve(port) {
  const server = spawn("python3", [path.join(root, "src/platform/web/serve.py"), "--port", String(port), "--dir", pageDir],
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
                "--enable-unsafe-swiftshader", `--user-data-dir=${profile}`, "--window-size=1280,720"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: findChromium(), args, headless: true, defaultViewport: null });
}

function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "kestrune-chromium-"));
}

async function frame(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("kestrune_frame_json", "string", [], [])));
}

module.exports = { findChromium, serve, launch, freshProfile, frame, pageDir };
