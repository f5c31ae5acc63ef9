// What the browser tests share: where the build and Chromium are, the page server, a tab made a phone,
// and reading the game's state while it plays
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const build = path.join(root, "build/web");
export const chromium = ["chromium", "chromium-browser"]
  .map((name) => spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).stdout.trim())
  .find((found) => found);
/** Why the browser tests cannot run here, or null */
export const missing = !chromium ? "no chromium on this machine (scripts/setup web installs it)"
  : !existsSync(path.join(build, "driftwood.wasm")) ? "no browser build (scripts/web makes build/web)" : null;

/** An upright phone: 390x844 CSS pixels at a pixel ratio of 3, touch */
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

/** puppeteer-core as the lock file pins it */
export const loadPuppeteer = () => createRequire(path.join(root, "web/package.json"))("puppeteer-core");

/** Serves `folder` on a free loopback port; resolves to { server, address } */
export async function startServer(folder = build) {
  const server = spawn("python3", [path.join(root, "web/serve.py"), folder, "--port", "0", "--quiet"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      const found = /at (http:\S+)/.exec(String(chunk));
      if (found) resolve(found[1]);
    });
    server.on("exit", (code) => reject(new Error(`the page server stopped (${code})`)));
  });
  return { server, address };
}

/** Inside a describe: the page server and one Chromium, started before its tests and stopped after them;
 *  the tests read `address` and `browser` from the returned object */
export function servedBrowser(prepare = () => {}) {
  const held = { server: null, address: null, browser: null };
  before(async () => {
    prepare();
    ({ server: held.server, address: held.address } = await startServer());
    held.browser = await loadPuppeteer().launch({ executablePath: chromium, headless: "new", args: ["--no-sandbox"] });
  });
  after(async () => {
    await held.browser?.close();
    held.server?.kill();
  });
  return held;
}

/** Makes a tab a phone of that viewport and keeps its console in `page.lines` for checks and failures */
export async function asPhone(page, viewport = phone) {
  await page.emulate({ viewport, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36" });
  page.lines = [];
  page.on("console", (message) => page.lines.push(message.text()));
  page.on("pageerror", (error) => page.lines.push("page error: " + error.message));
  return page;
}

/** The game's own state probe, {} until the program runs */
export const stateOf = (page) => page.evaluate(() =>
  typeof Module !== "undefined" && Module.calledRun && Module._driftwood_state ? JSON.parse(UTF8ToString(Module._driftwood_state())) : {});

/** Polls the state until `check(state, lines)` holds; fails naming `what` after `seconds` */
export async function waitFor(page, what, check, seconds = 90) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const state = await stateOf(page);
    if (check(state, page.lines)) return state;
    if (Date.now() > until) {
      assert.fail(`${what}: not within ${seconds} s; last state ${JSON.stringify(state)}; console:\n` +
        page.lines.slice(-15).join("\n"));
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/** Play has begun: the splash is gone and the player stands on the island (the page's splash is
 * fading, so touches reach the game) */
export async function waitForPlay(page, what = "the first island in play") {
  const state = await waitFor(page, what,
    (state, lines) => state.player && lines.some((line) => line.includes("SplashOff is Fired")));
  await page.waitForFunction(() => {
    const splash = document.getElementById("splash");
    return !splash || splash.hidden || splash.classList.contains("gone");
  }, { polling: 50, timeout: 30000 }).catch(() => assert.fail(`${what}: the page's splash never made way for the game`));
  return state;
}
