// The page's frame on a phone in headless Chromium (390x844 @3, touch, software WebGL): the time between
// animation frames once the first island plays, with the render scale held at full size and left free
// to settle, in alternating rounds, with the machine's load beside them. Figures, not checks.
//   taskset -c 10-14 node bench/web-frame.mjs [--rounds 3] [--seconds 20] [--build build/web[,other/build]]
// Several builds (say an older one beside) take their rounds in turn, each served on its own.
// (taskset pins the browser, which inherits the cores, as the desktop benchmarks are pinned)
import { readFileSync } from "node:fs";
import path from "node:path";
import { asPhone, build, chromium, loadPuppeteer, missing, phone, root, startServer, stateOf, waitForPlay } from "../tests/web/phone.mjs";

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
};
const rounds = Number(option("rounds", "3"));
const seconds = Number(option("seconds", "20"));
const folders = option("build", build).split(",").map((name) => path.resolve(root, name));
if (missing && folders.includes(build)) {
  console.log(`web-frame: ${missing}`);
  process.exit(0);
}
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

const configs = folders.flatMap((folder) => [
  { name: "scale held at 1", query: "?render-scale=1" },
  { name: "scale free", query: "" },
].map((config) => ({ ...config, folder, name: folders.length > 1 ? `${path.relative(root, folder)}: ${config.name}` : config.name })));

const puppeteer = loadPuppeteer();
const servers = new Map();
for (const folder of folders) servers.set(folder, await startServer(folder));
const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", args: ["--no-sandbox"] });

const results = Object.fromEntries(configs.map((c) => [c.name, []]));
console.log(`web-frame: ${phone.width}x${phone.height} @${phone.deviceScaleFactor}, ${rounds} rounds of ${seconds} s, ` +
  `builds ${folders.map((folder) => path.relative(root, folder)).join(", ")}, load before ${load()}`);
try {
  for (let round = 0; round < rounds; ++round) {
    for (const config of configs) {
      const context = await browser.createBrowserContext();
      const tab = await asPhone(await context.newPage());
      await tab.goto(servers.get(config.folder).address + "/" + config.query);
      await waitForPlay(tab, `${config.name}: the first island in play`, 180);
      // Every animation frame's time for the measured spell; the scale's moves come with the last ones
      const times = await tab.evaluate((spell) => new Promise((resolve) => {
        const stamps = [];
        const until = performance.now() + spell * 1000;
        const next = (now) => {
          stamps.push(now);
          if (now < until) requestAnimationFrame(next); else resolve(stamps);
        };
        requestAnimationFrame(next);
      }), seconds);
      const gaps = times.slice(1).map((t, i) => t - times[i]);
      const last = gaps.slice(Math.floor(gaps.length * 3 / 4));
      const state = await stateOf(tab);
      const found = { all: median(gaps), lastQuarter: median(last), frames: gaps.length, scale: state.renderScale,
        scene: state.scene };
      results[config.name].push(found);
      console.log(`  round ${round + 1} ${config.name}: median frame ${found.all.toFixed(1)} ms, last quarter ` +
        `${found.lastQuarter.toFixed(1)} ms, ${found.frames} frames, render scale ${found.scale?.toFixed(3)} ` +
        `(scene ${found.scene?.join("x")}), load ${load()}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  for (const { server } of servers.values()) server.kill();
}
for (const config of configs) {
  const runs = results[config.name];
  console.log(`${config.name}: median of ${runs.length} rounds: frame ${median(runs.map((r) => r.all)).toFixed(1)} ms, ` +
    `last quarter ${median(runs.map((r) => r.lastQuarter)).toFixed(1)} ms, render scale ` +
    `${median(runs.map((r) => r.scale)).toFixed(3)} (scene ${runs.at(-1).scene?.join("x")})`);
}
console.log(`load after ${load()}`);
