// How the browser build reaches a phone: web/serve.py sends the build's compressed copies with the
// right headers; in a real headless Chromium the page is installable, says what is wrong when WebGL 2
// is missing or a download fails (and its retry finishes the start), starts offline after one visit
// with the progress it stored, and takes a new build from the next start without touching that progress.
// Run by scripts/test after scripts/web has built build/web; without Chromium it skips in one line.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const build = path.join(root, "build/web");
const chromium = ["chromium", "chromium-browser"]
  .map((name) => spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).stdout.trim())
  .find((found) => found);
const noBuild = !existsSync(path.join(build, "build.txt")) ? "no browser build (scripts/web makes build/web)" : null;
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// web/serve.py over a folder, on a free port
async function serve(folder) {
  const server = spawn("python3", [path.join(root, "web/serve.py"), folder, "--port", "0", "--quiet"],
    { stdio: ["ignore", "pipe", "inherit"] });
  server.address = await new Promise((resolve, reject) => {
    server.stdout.on("data", (chunk) => {
      const found = /at (http:\S+)/.exec(String(chunk));
      if (found) resolve(found[1].replace(/\/$/, ""));
    });
    server.on("exit", (code) => reject(new Error(`the page server stopped (${code})`)));
  });
  return server;
}

// One plain HTTP request: the body exactly as sent, not decoded
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    request(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject).end();
  });
}

const decode = { br: brotliDecompressSync, gzip: gunzipSync, identity: (body) => body };

// The page's files of the build, times kept (a copy reads as newer than its file only if it is); what
// the other browser tests write beside them meanwhile, and the build's own workings, stay out
const pageFile = /(\.(html|js|mjs|wasm|data|webmanifest|ico|png)|build\.txt)(\.br|\.gz)?$/;
function copyPage(to) {
  cpSync(build, to, { recursive: true, preserveTimestamps: true, filter: (source) => {
    const inside = path.relative(build, source);
    return inside === "" || inside === "icons" || (pageFile.test(inside) && !inside.startsWith("driftwood_physics_tests"));
  } });
}

describe("the page server", { skip: noBuild ?? false }, () => {
  let server;
  let fixture;
  before(async () => {
    // A folder of its own for the cases a real build never has: a copy left from an earlier build
    fixture = mkdtempSync(path.join(tmpdir(), "driftwood-serve-"));
    writeFileSync(path.join(fixture, "fresh.js"), "let fresh = 1;\n");
    writeFileSync(path.join(fixture, "stale.js"), "let stale = 2;\n");
    writeFileSync(path.join(fixture, "stale.js.br"), "an old build's copy");
    const old = new Date(Date.now() - 3600 * 1000);
    utimesSync(path.join(fixture, "stale.js.br"), old, old);
    copyPage(path.join(fixture, "build"));
    server = await serve(fixture);
  });
  after(() => {
    server?.kill();
    rmSync(fixture, { recursive: true, force: true });
  });

  const hash = () => readFileSync(path.join(build, "build.txt"), "utf8").trim();
  // [address, file on disk, Accept-Encoding, encoding expected, type expected, cache expected]
  const cases = () => [
    [`/build/driftwood.wasm?v=${hash()}`, "build/driftwood.wasm", "gzip, deflate, br, zstd", "br", "application/wasm", "immutable"],
    [`/build/rapier.wasm?v=${hash()}`, "build/rapier.wasm", "gzip", "gzip", "application/wasm", "immutable"],
    [`/build/driftwood.data?v=${hash()}`, "build/driftwood.data", "br;q=0, gzip", "gzip", "application/octet-stream", "immutable"],
    [`/build/driftwood.js?v=${hash()}`, "build/driftwood.js", "", "identity", "text/javascript", "immutable"],
    ["/build/", "build/index.html", "br", "br", "text/html; charset=utf-8", "no-cache"],
    ["/build/sw.js", "build/sw.js", "br", "br", "text/javascript", "no-cache"],
    ["/build/manifest.webmanifest", "build/manifest.webmanifest", "gzip", "gzip", "application/manifest+json", "no-cache"],
    ["/fresh.js", "fresh.js", "br", "identity", "text/javascript", "no-cache"],
    ["/stale.js", "stale.js", "br", "identity", "text/javascript", "no-cache"],
  ];

  test("sends each file in the best encoding the browser takes, with its type and cache rule", async () => {
    for (const [address, file, accept, encoding, type, cache] of cases()) {
      const response = await get(server.address + address, accept ? { "Accept-Encoding": accept } : {});
      const what = `${address} with Accept-Encoding '${accept}'`;
      assert.equal(response.status, 200, what);
      assert.equal(response.headers["content-encoding"] ?? "identity", encoding, what);
      assert.equal(response.headers["content-type"], type, what);
      assert.match(response.headers["cache-control"], new RegExp(cache), what);
      assert.equal(Number(response.headers["content-length"]), response.body.length, what);
      assert.ok(decode[encoding](response.body).equals(readFileSync(path.join(fixture, file))), `${what}: the file's own bytes`);
      if (encoding !== "identity") assert.equal(response.headers.vary, "Accept-Encoding", what);
    }
  });

  test("answers a file the browser already has with 304, and a missing one with 404", async () => {
    const address = `${server.address}/build/driftwood.wasm?v=${hash()}`;
    const first = await get(address, { "Accept-Encoding": "br" });
    const again = await get(address, { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    // The gzip copy is another body: its tag differs, so a cache never mixes the two
    const other = await get(address, { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
    assert.equal(other.status, 200);
    assert.equal((await get(`${server.address}/build/nothing.wasm`)).status, 404);
  });
});

describe("the page on a phone: installing, loading, offline and updates", { skip: (!chromium ? "no chromium on this machine (scripts/setup web installs it)" : noBuild) ?? false }, () => {
  let puppeteer;
  let browser;
  let folder;
  let server;

  before(async () => {
    puppeteer = createRequire(path.join(root, "web/package.json"))("puppeteer-core");
    // A copy of the build to serve: the update case rewrites it as a new build would
    folder = mkdtempSync(path.join(tmpdir(), "driftwood-page-"));
    copyPage(folder);
    server = await serve(folder);
    browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args: ["--no-sandbox"] });
  });

  after(async () => {
    await browser?.close();
    server?.kill();
    rmSync(folder, { recursive: true, force: true });
  });

  // A phone's tab in a fresh profile of its own (no service worker, no storage from other cases), or in
  // the browser's own profile where a case needs one that is not off the record
  async function openPhone(prepare, own = true) {
    const context = own ? await browser.createBrowserContext() : browser.defaultBrowserContext();
    const page = await context.newPage();
    await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36" });
    page.lines = [];
    page.on("console", (message) => page.lines.push(message.text()));
    page.on("pageerror", (error) => page.lines.push("page error: " + error.message));
    await prepare?.(page);
    await page.goto(server.address + "/", { waitUntil: "load" });
    return page;
  }

  const stateOf = (page) => page.evaluate(() =>
    typeof Module !== "undefined" && Module.calledRun && Module._driftwood_state ? JSON.parse(UTF8ToString(Module._driftwood_state())) : {});

  async function waitForPlay(page, seconds = 120) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const state = await stateOf(page);
      if (state.player && page.lines.some((line) => line.includes("SplashOff is Fired"))) return state;
      if (Date.now() > until) assert.fail(`the first island in play: not within ${seconds} s; console:\n${page.lines.slice(-15).join("\n")}`);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }

  const loaderText = (page) => page.evaluate(() => ({
    status: document.getElementById("status").textContent,
    retry: !document.getElementById("retry").hidden,
    splash: !document.getElementById("splash").hidden,
  }));

  // The service worker controls the page and one cache holds the whole build (the build named, if one is)
  const cachedBuild = (page, build, seconds = 60) => page.waitForFunction(async (wanted) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1 || (wanted && names[0] !== `driftwood-build-${wanted}`)) return false;
    const cache = await caches.open(names[0]);
    return (await cache.keys()).length >= 12 && names[0];
  }, { polling: 200, timeout: seconds * 1000 }, build).then((handle) => handle.jsonValue(), async (error) => {
    // Say where the worker got to
    const seen = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return JSON.stringify({ caches: await caches.keys(), controller: navigator.serviceWorker.controller?.scriptURL,
        active: registration?.active?.state, waiting: registration?.waiting?.state, installing: registration?.installing?.state });
    });
    throw new Error(`${error.message}: the service worker's cache of build ${build ?? "any"} is not complete; ${seen}`);
  });

  const close = (page) => page.browserContext() === browser.defaultBrowserContext() ? page.close() : page.browserContext().close();

  test("the manifest is valid and Chromium finds nothing against installing the page", async () => {
    // An off-the-record profile is never offered an install
    const page = await openPhone(undefined, false);
    await waitForPlay(page);
    await cachedBuild(page);
    const client = await page.createCDPSession();
    const manifest = await client.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest parses without errors");
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, "Driftwood");
    assert.ok(["standalone", "fullscreen"].includes(parsed.display), parsed.display);
    assert.equal(parsed.orientation, "portrait");
    // Each icon is a PNG of the size it claims
    for (const icon of parsed.icons) {
      const png = readFileSync(path.join(build, icon.src));
      assert.equal(png.subarray(1, 4).toString(), "PNG", icon.src);
      const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
      assert.equal(size, icon.sizes, icon.src);
    }
    assert.deepEqual(new Set(parsed.icons.map((icon) => icon.sizes)), new Set(["192x192", "512x512"]));
    const installable = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installable.installabilityErrors, [], JSON.stringify(installable.installabilityErrors));
    // The favicon and every other file the page asked for were there: no 404 in the console
    assert.ok(!page.lines.some((line) => /404|Failed to load resource/.test(line)), page.lines.join("\n"));
    await close(page);
  });

  test("without WebGL 2 the page says so and downloads nothing", async () => {
    const asked = [];
    const page = await openPhone(async (tab) => {
      tab.on("request", (sent) => asked.push(new URL(sent.url()).pathname));
      await tab.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
        };
      });
    });
    await page.waitForFunction(() => /WebGL 2/.test(document.getElementById("status").textContent), { timeout: 30000 });
    const shown = await loaderText(page);
    assert.match(shown.status, /^Driftwood needs WebGL 2/);
    assert.equal(shown.retry, false, "a retry would not help");
    assert.deepEqual(asked.filter((file) => /\.(wasm|data)$|driftwood\.js|rapier/.test(file)), []);
    await close(page);
  });

  test("a download that fails says which file stopped, and the retry fetches the rest and starts the game", async () => {
    let refused = 0;
    const page = await openPhone(async (tab) => {
      await tab.setRequestInterception(true);
      tab.on("request", (sent) => {
        // The assets' package breaks off until the player asks again
        if (new URL(sent.url()).pathname.endsWith("/driftwood.data") && refused < 1) {
          ++refused;
          sent.abort("internetdisconnected");
        } else {
          sent.continue();
        }
      });
    });
    await page.waitForFunction(() => !document.getElementById("retry").hidden, { timeout: 60000 });
    const shown = await loaderText(page);
    assert.equal(shown.status, "The download of driftwood.data stopped. Check the connection and try again.");
    assert.ok(shown.splash, "the message stands on the splash");
    await page.tap("#retry");
    await waitForPlay(page);
    assert.equal(refused, 1);
    // It fades over the island's first frames, then makes way
    await page.waitForFunction(() => document.getElementById("splash").hidden, { polling: 50, timeout: 5000 })
      .catch(() => assert.fail("the splash made way for the game"));
    await close(page);
  });

  test("after one visit the game starts offline, with the progress it stored", async () => {
    const page = await openPhone();
    await waitForPlay(page);
    // Progress the game writes: the sound switch, stored once the frame that wrote it is done
    // The sound switch, 52 and 92 points in from the top-right corner
    await page.touchscreen.tap(390 - 52, 92);
    await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._driftwood_state())).soundOn, { polling: 200, timeout: 30000 });
    await page.waitForFunction(() => !Module.driftwoodStorage.changed && !Module.driftwoodStorage.running,
      { polling: 200, timeout: 30000 });
    await cachedBuild(page);
    await page.setOfflineMode(true);
    page.lines.length = 0;
    await page.reload({ waitUntil: "load" });
    const offline = await waitForPlay(page);
    assert.equal(offline.soundOn, false, "the switch came back from the browser's storage, offline");
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "the service worker served the page");
    assert.ok(!page.lines.some((line) => /page error|Aborted|download failed/.test(line)), page.lines.join("\n"));
    await close(page);
  });

  test("a new build downloads in the background, runs from the next start, and leaves the progress alone", async () => {
    const page = await openPhone();
    await waitForPlay(page);
    // The sound switch, 52 and 92 points in from the top-right corner
    await page.touchscreen.tap(390 - 52, 92);
    await page.waitForFunction(() => !JSON.parse(UTF8ToString(Module._driftwood_state())).soundOn, { polling: 200, timeout: 30000 });
    await page.waitForFunction(() => !Module.driftwoodStorage.changed && !Module.driftwoodStorage.running,
      { polling: 200, timeout: 30000 });
    const old = readFileSync(path.join(folder, "build.txt"), "utf8").trim();
    assert.equal(await cachedBuild(page), `driftwood-build-${old}`);

    // A new build on the server: the same files under a new hash (its copies go, the plain files serve)
    const fresh = old.split("").reverse().join("");
    for (const file of ["index.html", "sw.js", "physics.js", "build.txt"]) {
      writeFileSync(path.join(folder, file), readFileSync(path.join(folder, file), "utf8").replaceAll(old, fresh));
      rmSync(path.join(folder, file + ".br"), { force: true });
      rmSync(path.join(folder, file + ".gz"), { force: true });
    }
    // This start still runs the build it has; the new one is fetched meanwhile and takes over after
    page.lines.length = 0;
    await page.reload({ waitUntil: "load" });
    assert.equal(await page.evaluate(() => DriftwoodBuild.build), old, "the build in the cache starts");
    await waitForPlay(page);
    // The new build is fetched whole while the old one plays, which takes a while on a busy machine
    assert.equal(await cachedBuild(page, fresh, 180), `driftwood-build-${fresh}`, "the new build's cache alone is left");

    page.lines.length = 0;
    await page.reload({ waitUntil: "load" });
    assert.equal(await page.evaluate(() => DriftwoodBuild.build), fresh, "the next start runs the new build");
    const updated = await waitForPlay(page);
    assert.equal(updated.soundOn, false, "the progress stored before the update is there");
    await close(page);
  });
});
