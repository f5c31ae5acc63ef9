// The browser build's delivery budget, measured over build/web in headless Chromium as a phone
// (390x844 @3, touch): bytes and requests of a first visit, the first frame after the page is opened
// on a simulated 10 Mbit/s, 40 ms connection and on the loopback, long tasks on the way, the first
// frame of a second visit offline, and Lighthouse 12's mobile scores. Figures, not checks: it prints
// each against its goal and writes them to build/web/budget.txt.
//   node bench/web-budget.mjs [--no-lighthouse] [--shot FILE]
// --shot keeps a picture of the loading screen half way through the simulated connection's download.
// Lighthouse runs through npx, pinned to 12.2.3 exactly (later 12.x locks are refused by this
// machine's npm, 13 wants a newer node), against Debian's Chromium.
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const build = path.join(root, "build/web");
const chromium = "/usr/bin/chromium";
const lighthouse = "lighthouse@12.2.3";
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const agent = "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36";
const simulated = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

if (!existsSync(path.join(build, "build.txt"))) {
  console.error("web-budget: no browser build in build/web: run ./scripts/web first");
  process.exit(2);
}
if (!existsSync(chromium)) {
  console.error("web-budget: no /usr/bin/chromium: run ./scripts/setup web first");
  process.exit(2);
}
const puppeteer = createRequire(path.join(root, "web/package.json"))("puppeteer-core");
const lines = [];
const say = (line) => {
  lines.push(line);
  console.log(line);
};
const load = () => spawnSync("uptime", { encoding: "utf8" }).stdout.trim();

const server = spawn("python3", [path.join(root, "web/serve.py"), build, "--port", "0", "--quiet"],
  { stdio: ["ignore", "pipe", "inherit"] });
const address = await new Promise((resolve, reject) => {
  server.stdout.on("data", (chunk) => {
    const found = /at (http:\S+)/.exec(String(chunk));
    if (found) resolve(found[1]);
  });
  server.on("exit", (code) => reject(new Error(`the page server stopped (${code})`)));
});

// Network traffic of a target (the page, or its service worker): requests and bytes on the wire
async function meter(session, conditions) {
  const counted = { requests: 0, bytes: 0, urls: [] };
  session.on("Network.requestWillBeSent", (event) => {
    if (!/^https?:/.test(event.request.url)) return;
    counted.requests += 1;
    counted.urls.push(event.request.url.replace(address, "/"));
  });
  session.on("Network.loadingFinished", (event) => {
    counted.bytes += event.encodedDataLength;
  });
  await session.send("Network.enable");
  if (conditions) await session.send("Network.emulateNetworkConditions", conditions);
  return counted;
}

// A visit in a profile of its own: the first frame (ms after the page was opened), long tasks until
// then, and the traffic of the page and of any service worker it starts
async function visit(context, conditions, page, shot) {
  const tab = page ?? await context.newPage();
  if (!page) {
    await tab.emulate({ viewport: phone, userAgent: agent });
    await tab.evaluateOnNewDocument(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
      }).observe({ type: "longtask", buffered: true });
    });
  }
  const session = await tab.createCDPSession();
  const traffic = await meter(session, conditions);
  const workers = [];
  const onTarget = async (target) => {
    if (target.type() !== "service_worker") return;
    workers.push(await meter(await target.createCDPSession()));
  };
  context.on("targetcreated", onTarget);
  if (page) await tab.reload({ waitUntil: "load" });
  else await tab.goto(address, { waitUntil: "load" });
  if (shot) {
    await tab.waitForFunction(() => Number(document.getElementById("track").getAttribute("aria-valuenow")) >= 45,
      { polling: 20, timeout: 60000 });
    await tab.screenshot({ path: shot });
  }
  await tab.waitForFunction(() => typeof DriftwoodLoader !== "undefined" && DriftwoodLoader.firstFrame,
    { polling: 50, timeout: 180000 });
  const [firstFrame, longTasks] = await tab.evaluate(() => [DriftwoodLoader.firstFrame, window.longTasks.slice()]);
  // The service worker's own downloads finish after the first frame
  await tab.waitForFunction(async () => (await caches.keys()).length > 0 && !!navigator.serviceWorker.controller,
    { polling: 200, timeout: 120000 }).catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 1000));
  context.off("targetcreated", onTarget);
  const worker = workers.reduce((sum, one) => ({ requests: sum.requests + one.requests, bytes: sum.bytes + one.bytes }),
    { requests: 0, bytes: 0 });
  return { tab, session, firstFrame, longTasks, traffic, worker };
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);
const tasks = (list) => `${list.length} long tasks before the first frame, longest ${Math.round(Math.max(0, ...list))} ms, ` +
  `${Math.round(list.reduce((sum, one) => sum + Math.max(0, one - 50), 0))} ms blocking in all`;
const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args: ["--no-sandbox"] });
try {
  say(`web budget of build ${readFileSync(path.join(build, "build.txt"), "utf8").trim()}; load: ${load()}`);

  const slow = await browser.createBrowserContext();
  const at = process.argv.indexOf("--shot");
  const first = await visit(slow, simulated, undefined, at > 0 ? path.resolve(process.argv[at + 1]) : undefined);
  say(`first visit at 10 Mbit/s, 40 ms: ${mb(first.traffic.bytes)} MB in ${first.traffic.requests} requests by the page ` +
    `(goal <= 2.5 MB, <= 20 requests), and ${mb(first.worker.bytes)} MB in ${first.worker.requests} by its service worker`);
  say(`first frame at 10 Mbit/s, 40 ms: ${(first.firstFrame / 1000).toFixed(2)} s after the page was opened (goal <= 3 s)`);
  say(`  ${tasks(first.longTasks)}`);
  await slow.close();

  const near = await browser.createBrowserContext();
  const loop = await visit(near);
  say(`first frame on the loopback: ${(loop.firstFrame / 1000).toFixed(2)} s; ${tasks(loop.longTasks)}`);
  await loop.session.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const offline = await visit(near, { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 }, loop.tab);
  say(`second visit offline: first frame ${(offline.firstFrame / 1000).toFixed(2)} s (goal <= 1 s), ` +
    `${offline.traffic.requests} requests, all from the service worker's cache`);
  await near.close();
} finally {
  await browser.close();
}

if (!process.argv.includes("--no-lighthouse")) {
  const folder = mkdtempSync(path.join(tmpdir(), "driftwood-lighthouse-"));
  const report = path.join(folder, "report.json");
  const run = spawnSync("npx", ["--yes", lighthouse, address, "--quiet", "--output=json", `--output-path=${report}`,
    "--only-categories=performance,accessibility,best-practices,seo", `--chrome-path=${chromium}`,
    "--chrome-flags=--headless=new --no-sandbox"], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"], timeout: 600000 });
  if (run.status !== 0 || !existsSync(report)) {
    say(`lighthouse failed (${run.status}): ${(run.stderr || "").trim().split("\n").slice(-3).join(" | ")}`);
  } else {
    const result = JSON.parse(readFileSync(report, "utf8"));
    const score = (name) => result.categories[name].score?.toFixed(2);
    say(`Lighthouse ${result.lighthouseVersion} mobile: performance ${score("performance")} (goal >= 0.9), ` +
      `accessibility ${score("accessibility")} (1.0), best practices ${score("best-practices")} (1.0), SEO ${score("seo")} (>= 0.9)`);
    const audit = (name) => result.audits[name]?.displayValue ?? "-";
    say(`  first contentful paint ${audit("first-contentful-paint")}, largest ${audit("largest-contentful-paint")}, ` +
      `total blocking time ${audit("total-blocking-time")}, speed index ${audit("speed-index")}, ` +
      `interactive ${audit("interactive")}, ${audit("total-byte-weight")}`);
    for (const [name, category] of Object.entries(result.categories)) {
      const missed = category.auditRefs.filter((ref) => ref.weight > 0 && result.audits[ref.id].score !== null &&
        result.audits[ref.id].score < 0.9).map((ref) => ref.id);
      if (missed.length) say(`  ${name} misses: ${missed.join(", ")}`);
    }
  }
  rmSync(folder, { recursive: true, force: true });
}
say(`load after: ${load()}`);
server.kill();
writeFileSync(path.join(build, "budget.txt"), lines.join("\n") + "\n");
