// The browser build in a real headless Chromium, driven over its DevTools protocol as a phone
// (390x844 CSS pixels at a device pixel ratio of 3, touch): it loads and draws the first island, a
// finger drag walks the player, walking into a tree chops wood, haptics reach the phone's vibrator
// as the desktop plays them, an interstitial covers the game until its close button is tapped, the
// play bot finishes the first island, and the sound switch survives a reload and a hidden page
// (progress earned in play: storage.test.mjs).
// Run by scripts/test after scripts/web has built build/web; without Chromium it skips in one line.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { build, missing, phone, asPhone, stateOf, waitFor, waitForPlay, servedBrowser } from "./phone.mjs";

const figures = path.join(build, "browser-figures.txt");

// Colour classes of the island look, as the desktop's window tests have them
const isGreenery = ([r, g, b]) => g > r + 15 && g > b + 15;
const isSand = ([r, g, b]) => r > 180 && g > 160 && b < g - 30 && r >= g;

describe("the browser build on a phone", { skip: missing ?? false }, () => {
  const rig = servedBrowser(() => {
    rmSync(figures, { force: true });
  });

  // A fresh tab as a phone; its console is kept for the checks and for failure messages
  // `options.context`: a browser context of its own (fresh storage); `options.prepare`: run in the page
  // before any of its scripts
  async function openPhone(query = "", options = {}) {
    const page = await (options.context ?? rig.browser).newPage();
    if (options.prepare) await page.evaluateOnNewDocument(options.prepare);
    await asPhone(page, phone);
    const opened = Date.now();
    await page.goto(rig.address + query, { waitUntil: "load" });
    page.opened = opened;
    return page;
  }

  // The page as the phone shows it, as rows of [r, g, b] on a grid of CSS pixels
  async function picture(page, step = 3) {
    const png = await page.screenshot({ encoding: "base64" });
    return page.evaluate(async (data, gridStep) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const scale = image.width / innerWidth;
      const rows = [];
      for (let y = 0; y < innerHeight; y += gridStep) {
        const row = [];
        for (let x = 0; x < innerWidth; x += gridStep) {
          const at = (Math.floor(y * scale) * image.width + Math.floor(x * scale)) * 4;
          row.push([pixels[at], pixels[at + 1], pixels[at + 2]]);
        }
        rows.push(row);
      }
      return rows;
    }, png, step);
  }

  // Share of a region (fractions of the width and height) whose pixels are of a colour class
  function share(rows, region, isOfClass) {
    let all = 0;
    let hits = 0;
    const [left, top, right, bottom] = region;
    rows.forEach((row, y) => row.forEach((pixel, x) => {
      const fx = x / row.length;
      const fy = y / rows.length;
      if (fx < left || fx >= right || fy < top || fy >= bottom) return;
      ++all;
      if (isOfClass(pixel)) ++hits;
    }));
    return all ? hits / all : 0;
  }

  // Raw touch events over CDP, as a finger makes them: each point is [x, y, id] in CSS pixels
  async function fingers(page) {
    const client = await page.createCDPSession();
    return (type, points) => client.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  const wood = (state) => state.carried?.Wood ?? 0;

  test("the page loads at the phone's full density and draws the first island", async () => {
    const page = await openPhone();
    await waitFor(page, "the first frame", (state) => state.frame >= 1);
    const firstFrame = Date.now() - page.opened;
    await waitForPlay(page);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, [390 * 3, 844 * 3], "the canvas draws every device pixel");
    // Past the camera's first glide
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const rows = await picture(page);
    const colours = new Set(rows.flat().map((pixel) => pixel.join(","))).size;
    assert.ok(colours > 50, `a frame of the island is not a few flat colours (${colours})`);
    assert.ok(share(rows, [0, 0, 1, 0.9], isGreenery) > 0.3, "the follow camera looks down on the grass");
    // The camera frames the first stand with the player, so the player stands near, not at, the middle
    const [playerX, playerY] = (await stateOf(page)).goal.player;
    const [px, py] = [playerX / 390, playerY / 844];
    assert.ok(px > 0.25 && px < 0.75 && py > 0.45 && py < 0.75, `the player stands in the lower middle of the picture (${px}, ${py})`);
    assert.ok(share(rows, [px - 0.04, py - 0.03, px + 0.04, py + 0.03], isGreenery) < 0.5, "the player is drawn where it stands");
    assert.ok(share(rows, [0, 0, 1, 1], isSand) > 0.01, "the beach shows at the island's edge");
    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.join("\n"));
    const [frameA, timeA] = [(await stateOf(page)).frame, Date.now()];
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const frameTime = (Date.now() - timeA) / Math.max(1, (await stateOf(page)).frame - frameA);
    report(`first frame ${firstFrame} ms after the page was opened; frame time on the first island ` +
      `${frameTime.toFixed(0)} ms at 390x844 @3 (headless Chromium, SwiftShader)`);
    // What a browser taking Brotli is sent: the build's own compressed copies
    const download = ["index.html", "loader.js", "physics.js", "rapier.mjs", "rapier.wasm", "driftwood.js", "driftwood.wasm", "driftwood.data"]
      .reduce((sum, file) => sum + statSync(path.join(build, file + ".br")).size, 0);
    report(`download ${(download / 1e6).toFixed(2)} MB Brotli-compressed (page, JS, wasm, assets)`);
    await page.close();
  });

  test("a finger dragged on the screen walks the player, and a second finger is ignored", async () => {
    const page = await openPhone();
    const start = await waitForPlay(page);
    const touch = await fingers(page);
    // The stick measures the drag from where the finger went down: down, then up the screen, held there
    await touch("touchStart", [[195, 600, 1]]);
    await touch("touchMove", [[195, 520, 1]]);
    // A second finger comes and goes far off to the side; the first one keeps steering
    await touch("touchStart", [[195, 520, 1], [60, 700, 2]]);
    await touch("touchMove", [[195, 500, 1], [300, 300, 2]]);
    await touch("touchMove", [[195, 500, 1]]);
    const moved = await waitFor(page, "the player walking while the finger is held",
      (state) => Math.hypot(state.player[0] - start.player[0], state.player[2] - start.player[2]) > 0.5, 60);
    await touch("touchEnd", []);
    // Up the screen is away from the camera, along -z; the second finger pulled to the side would bend it
    const along = start.player[2] - moved.player[2];
    const aside = Math.abs(moved.player[0] - start.player[0]);
    assert.ok(along > 0.3 && aside < along / 2,
      `the player walked up the screen: ${JSON.stringify(start.player)} -> ${JSON.stringify(moved.player)}`);
    // Let go: the player stops
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const stopped = await stateOf(page);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const later = await stateOf(page);
    assert.ok(Math.hypot(later.player[0] - stopped.player[0], later.player[2] - stopped.player[2]) < 0.05,
      "the player stands still once the finger is up");
    await page.close();
  });

  test("walking into the nearest tree chops it and the wood carried goes up", async () => {
    const page = await openPhone();
    const start = await waitForPlay(page);
    assert.equal(wood(start), 0, `a new player carries no wood: ${JSON.stringify(start.carried)}`);
    // The first island's nearest tree stands 3 m straight up the screen from where the player begins
    const tree = [0, -3];
    const touch = await fingers(page);
    await touch("touchStart", [[195, 600, 1]]);
    await touch("touchMove", [[195, 520, 1]]);
    // Held against the tree: the player swings at what stands in front of them until a hit lands
    const chopped = await waitFor(page, "wood in the backpack from the tree", (state) => wood(state) > 0, 45);
    await touch("touchEnd", []);
    const near = Math.hypot(chopped.player[0] - tree[0], chopped.player[2] - tree[1]);
    assert.ok(near < 1.5, `the player chopped standing at the tree: ${JSON.stringify(chopped.player)} (${near.toFixed(2)} m)`);
    assert.equal(chopped.currentLevel, 0);
    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.slice(-20).join("\n"));
    await page.close();
  });

  test("an interstitial covers the game, takes no drag, and its close button lets play go on", async () => {
    const page = await openPhone("?show-interstitial");
    await waitForPlay(page);
    const shown = await waitFor(page, "the interstitial open", (state) => state.adShowing === true, 30);
    // The page's own pixels: the ad's dark cover over the whole screen, no grass showing through
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const isDark = ([r, g, b]) => r < 60 && g < 60 && b < 60;
    const covered = await picture(page, 6);
    assert.ok(share(covered, [0, 0, 1, 1], isDark) > 0.8, "the ad covers the screen");
    assert.ok(share(covered, [0, 0, 1, 1], isGreenery) < 0.05, "no island shows through the ad");

    // A drag where the stick would be, held for a while: nothing moves and no game frame passes
    const touch = await fingers(page);
    await touch("touchStart", [[195, 600, 1]]);
    await touch("touchMove", [[195, 520, 1]]);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const under = await stateOf(page);
    await touch("touchEnd", []);
    assert.equal(under.adShowing, true, "the ad waits for its close button");
    assert.deepEqual(under.player, shown.player, "the drag under the ad did not walk the player");
    assert.equal(under.frame, shown.frame, "the game is paused under the ad");

    // The close button in the top-right corner, where the game lays it out for this screen
    const [x, y] = await page.evaluate(() => {
      const [width, height] = [Module.canvas.width, Module.canvas.height];
      const side = Math.max(48, Math.min(width, height) * 0.12);
      const scale = width / innerWidth;
      return [(width - side * 0.9) / scale, (side * 0.9) / scale];
    });
    assert.ok(x > 300 && y < 80, `the close button is at the top right (${x.toFixed(0)}, ${y.toFixed(0)})`);
    await page.touchscreen.tap(x, y);
    const closed = await waitFor(page, "the ad closed", (state) => state.adShowing === false, 30);
    const resumed = await waitFor(page, "game frames running again", (state) => state.frame > closed.frame + 5, 30);
    assert.ok(Math.hypot(resumed.player[0] - shown.player[0], resumed.player[2] - shown.player[2]) < 0.05,
      `neither the drag under the ad nor the tap on its close button walked the player: ` +
      `${JSON.stringify(shown.player)} -> ${JSON.stringify(resumed.player)}`);
    const open = await picture(page, 6);
    assert.ok(share(open, [0, 0, 1, 0.9], isGreenery) > 0.3, "the island shows again");
    assert.ok(share(open, [0, 0, 1, 1], isDark) < 0.3, "the ad's cover is gone");

    // Play goes on: the same drag now walks the player
    await touch("touchStart", [[195, 600, 1]]);
    await touch("touchMove", [[195, 520, 1]]);
    const from = await stateOf(page);
    await waitFor(page, "the player walking after the ad",
      (state) => Math.hypot(state.player[0] - from.player[0], state.player[2] - from.player[2]) > 0.5, 30);
    await touch("touchEnd", []);
    assert.ok(page.lines.some((line) => line.includes("Showing an interstitial")), page.lines.slice(-20).join("\n"));
    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.slice(-20).join("\n"));
    await page.close();
  });

  test("haptics reach the phone's vibrator as the desktop plays them: a hit for its length, a pattern whole", async () => {
    // Every call of the page's vibrator is kept, with when it came
    const record = () => {
      window.vibrations = [];
      Object.defineProperty(navigator, "vibrate", {
        value: (pattern) => {
          window.vibrations.push({ at: performance.now(), pattern: JSON.parse(JSON.stringify(pattern)) });
          return true;
        },
      });
    };
    const context = await rig.browser.createBrowserContext();
    const page = await openPhone("", { context, prepare: record });
    await waitForPlay(page);
    const calls = () => page.evaluate(() => window.vibrations.map((call) => call.pattern));
    // A pattern (off, on, off, on ms) goes whole, as the browser takes it (on first); its loop from
    // index 2 is asked again each time a run ends
    const vibrate = (pattern, repeat) => page.evaluate((steps, from) => {
      Module.vibrationPattern = steps;
      return Module._driftwood_vibrate(from);
    }, pattern, repeat);
    // First where the player starts, with no tree in reach, so no hit buzzes in between
    const from = (await calls()).length;
    assert.equal(await vibrate([200, 80, 40, 120], 2), 1);
    await page.waitForFunction((n) => window.vibrations.length >= n + 3, { polling: 50, timeout: 10000 }, from);
    const looped = (await calls()).slice(from);
    assert.deepEqual(looped[0], [0, 200, 80, 40, 120], "the whole pattern first, its opening pause kept");
    for (const again of looped.slice(1)) assert.deepEqual(again, [0, 40, 120], "then the part it loops from");

    // A new vibration ends the one playing: no loop comes after it
    assert.equal(await vibrate([0, 30], -1), 1);
    const ended = await page.evaluate(() => window.vibrations.length);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const after = (await calls()).slice(ended - 1);
    assert.deepEqual(after, [30], `only the new buzz, no more of the loop: ${JSON.stringify(after)}`);

    const touch = await fingers(page);
    // Into the first island's nearest tree, straight up the screen, until a hit lands
    await touch("touchStart", [[195, 600, 1]]);
    await touch("touchMove", [[195, 520, 1]]);
    await waitFor(page, "wood from the tree", (state) => wood(state) > 0, 45);
    await touch("touchEnd", []);
    const hits = (await calls()).slice(ended);
    assert.ok(hits.length > 0, "the hits vibrated");
    assert.deepEqual([...new Set(hits.map((pattern) => JSON.stringify(pattern)))], ["70"],
      `each hit buzzes 70 ms, once: ${JSON.stringify(hits)}`);

    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.slice(-20).join("\n"));
    await page.close();
    await context.close();
  });

  // The phone's full density draws a few frames a second here: the bot must cope with long frames
  test("the play bot finishes the first island", async () => {
    const page = await openPhone("?autoplay");
    await waitForPlay(page);
    const started = Date.now();
    const botLines = () => page.lines.filter((line) => line.startsWith("Bot:")).join("\n") +
      "\nlast console lines:\n" + page.lines.slice(-15).join("\n");
    // The island may count as finished a frame before the bot sees it: wait for both
    const done = (lines) => lines.some((line) => line.startsWith("Bot: done 'play the island's chain to its end'"));
    const end = await waitFor(page, "the bot done and the next island due",
      (state, lines) => (state.currentLevel === 1 && done(lines)) || lines.some((line) => line.startsWith("Bot: gave up")), 900);
    assert.equal(end.currentLevel, 1, botLines());
    assert.match(botLines(), /^Bot: done 'play the island's chain to its end'/m);
    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.slice(-20).join("\n"));
    report(`the play bot finished the first island ${((Date.now() - started) / 1000).toFixed(0)} s after play began, ` +
      `at frame ${end.frame} (390x844 @3)`);
    await page.close();
  });

  test("the sound switch survives a reload, and hiding the page stores it", async () => {
    const page = await openPhone();
    await waitForPlay(page);
    const before = await stateOf(page);
    assert.equal(before.soundOn, true, "a new player starts with sound on");
    // The sound switch in the top-right corner (52 and 92 points in from it) stores the choice at once
    await page.touchscreen.tap(390 - 52, 92);
    await waitFor(page, "the sound switched off", (state) => state.soundOn === false, 30);
    // Stored after the frame that wrote it: nothing left to store, none running
    await page.waitForFunction(() => !Module.driftwoodStorage.changed && !Module.driftwoodStorage.running,
      { polling: 200, timeout: 30000 });
    await page.reload({ waitUntil: "load" });
    page.lines.length = 0;
    const reloaded = await waitForPlay(page);
    assert.equal(reloaded.soundOn, false, "the switch came back from the browser's storage");

    // Another tab in front hides this one: the game pauses, saves, and the folder is stored
    const storesBefore = await page.evaluate(() => Module.driftwoodStorage.stores);
    const other = await rig.browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "hidden", { polling: 100, timeout: 10000 });
    await page.waitForFunction((n) => Module.driftwoodStorage.stores > n, { polling: 200, timeout: 30000 }, storesBefore);
    await page.bringToFront();
    await other.close();
    await page.close();
  });
});

// Figures for the record (benchmarks, not checks), in build/web/browser-figures.txt
function report(line) {
  mkdirSync(build, { recursive: true });
  writeFileSync(figures, line + "\n", { flag: "a" });
  console.log("# " + line);
}
