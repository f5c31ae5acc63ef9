// The browser build's 2D screen in a real headless Chromium, as a phone: the HUD and a stand's label are
// laid out in points (CSS pixels), so they measure the same at a pixel ratio of 1 and of 3, and a turn to
// landscape and back in the middle of a drag leaves the stick's knob under the finger.
// Run by scripts/test after scripts/web has built build/web; without Chromium it skips in one line.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { missing, asPhone, stateOf, waitFor, waitForPlay, servedBrowser } from "./phone.mjs";

const phone = (ratio, landscape = false) => ({
  width: landscape ? 844 : 390, height: landscape ? 390 : 844, deviceScaleFactor: ratio,
  isMobile: true, hasTouch: true, isLandscape: landscape,
});

describe("the browser build's screen in points", { skip: missing ?? false }, () => {
  const rig = servedBrowser();

  // A fresh tab in a profile of its own (nothing stored from another test), as a phone of that pixel ratio
  async function openPhone(ratio) {
    const context = await rig.browser.createBrowserContext();
    const page = await context.newPage();
    await asPhone(page, phone(ratio));
    await page.goto(rig.address, { waitUntil: "load" });
    page.closeAll = () => context.close();
    return page;
  }

  async function fingers(page) {
    const client = await page.createCDPSession();
    return (type, points) => client.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  // The extent, in CSS pixels, of the white drawn within `reach` CSS pixels of each centre, measured on
  // the page's own screenshot at every device pixel it has
  async function whiteExtents(page, places) {
    const png = await page.screenshot({ encoding: "base64" });
    return page.evaluate(async (data, wanted) => {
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
      const extents = {};
      for (const [name, [x, y], [reachX, reachY]] of wanted) {
        const x0 = Math.max(0, Math.floor((x - reachX) * scale));
        const x1 = Math.min(image.width, Math.ceil((x + reachX) * scale));
        const y0 = Math.max(0, Math.floor((y - reachY) * scale));
        const y1 = Math.min(image.height, Math.ceil((y + reachY) * scale));
        let [left, right, top, bottom] = [Infinity, -Infinity, Infinity, -Infinity];
        for (let py = y0; py < y1; ++py) {
          for (let px = x0; px < x1; ++px) {
            const at = (py * image.width + px) * 4;
            if (pixels[at] <= 200 || pixels[at + 1] <= 200 || pixels[at + 2] <= 200) continue;
            left = Math.min(left, px);
            right = Math.max(right, px);
            top = Math.min(top, py);
            bottom = Math.max(bottom, py);
          }
        }
        extents[name] = right < left ? [0, 0] : [(right - left + 1) / scale, (bottom - top + 1) / scale];
      }
      return extents;
    }, png, places);
  }

  test("the wood counter, the sound button and a stand's label measure the same in points at pixel ratio 1 and 3", async () => {
    const measured = {};
    for (const ratio of [1, 3]) {
      const page = await openPhone(ratio);
      await waitForPlay(page);
      // The first island's nearest tree stands straight up the screen: held against it until wood comes
      const touch = await fingers(page);
      await touch("touchStart", [[195, 600, 1]]);
      await touch("touchMove", [[195, 520, 1]]);
      await waitFor(page, "wood in the backpack", (state) => (state.carried?.Wood ?? 0) > 0, 60);
      await touch("touchEnd", []);
      // The counter's swell after a new number has settled
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const state = await waitFor(page, "the counter, the button and a stand's label on screen",
        (seen) => seen.ui?.wood && seen.ui?.sound && seen.ui?.stand, 30);
      assert.equal(state.pointScale, ratio, "a point is a CSS pixel");
      measured[ratio] = await whiteExtents(page, [
        // Within each one's own backing (the chip, the button's disc) or close round the letters, so the
        // white of the island behind (surf, a stand's ring), which the camera's framing moves, stays out:
        // rectangles of 90 x 56, 64 x 64 and 170 x 56 points
        ["counter", state.ui.wood, [55, 28]], ["sound", state.ui.sound, [30, 30]], ["stand", state.ui.stand, [100, 26]],
      ]);
      assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.slice(-20).join("\n"));
      await page.closeAll();
    }
    console.log(`# white extents in CSS pixels at ratio 1: ${JSON.stringify(measured[1])}; at ratio 3: ${JSON.stringify(measured[3])}`);
    // [what, the sides compared]: the counter's digit may differ between runs and a stand's label may be
    // cut by the screen's edge, their heights do not change with either
    for (const [name, sides] of [["counter", [1]], ["sound", [0, 1]], ["stand", [1]]]) {
      for (const side of sides) {
        const [one, three] = [measured[1][name][side], measured[3][name][side]];
        assert.ok(one > 10, `the ${name} is drawn at ratio 1 (${JSON.stringify(measured[1][name])})`);
        assert.ok(Math.abs(three - one) <= one * 0.1,
          `the ${name} measures ${one.toFixed(1)} CSS px at ratio 1 and ${three.toFixed(1)} at ratio 3`);
      }
    }
    // Letters of at least 14 points: the counter's 40-point digit stands about 25 high
    assert.ok(measured[3].counter[1] >= 14, `the counter's digit is ${measured[3].counter[1]} CSS px high`);
  });

  test("turning the phone to landscape and back in the middle of a drag leaves the knob under the finger", async () => {
    const page = await openPhone(3);
    await waitForPlay(page);
    const touch = await fingers(page);
    const knobAt = async (what, [x, y]) => {
      const state = await waitFor(page, what,
        (seen) => seen.ui?.knob && Math.hypot(seen.ui.knob[0] - x, seen.ui.knob[1] - y) < 2, 30);
      // The knob's white disc is drawn under the finger too
      const extents = await whiteExtents(page, [["knob", [x, y], [8, 8]]]);
      assert.ok(extents.knob[0] >= 15 && extents.knob[1] >= 15, `${what}: white under the finger ${JSON.stringify(extents.knob)}`);
      return state;
    };
    // A thumb near the lower left; turned a quarter to the left, (x, y) from the top-left corner of the
    // 390-wide portrait screen is (y, 390 - x) on the landscape one, and back again
    await touch("touchStart", [[100, 640, 1]]);
    await touch("touchMove", [[120, 630, 1]]);
    await knobAt("the knob under the finger in portrait", [120, 630]);

    await page.setViewport(phone(3, true));
    await page.waitForFunction(() => Module.canvas.width === 844 * 3, { polling: 100, timeout: 30000 });
    const before = (await stateOf(page)).frame;
    await waitFor(page, "a frame on the landscape screen", (state) => state.frame > before + 2, 30);
    await touch("touchMove", [[630, 270, 1]]);
    await knobAt("the knob under the finger after the turn to landscape", [630, 270]);
    await touch("touchMove", [[640, 262, 1]]);
    await knobAt("the knob under the finger moved in landscape", [640, 262]);

    await page.setViewport(phone(3));
    await page.waitForFunction(() => Module.canvas.width === 390 * 3, { polling: 100, timeout: 30000 });
    const back = (await stateOf(page)).frame;
    await waitFor(page, "a frame on the portrait screen again", (state) => state.frame > back + 2, 30);
    await touch("touchMove", [[390 - 262, 640, 1]]);
    await knobAt("the knob under the finger after the turn back", [390 - 262, 640]);
    await touch("touchEnd", []);
    await waitFor(page, "the stick gone with the finger", (state) => !state.ui?.knob, 30);
    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.slice(-20).join("\n"));
    await page.closeAll();
  });
});
