// The goal in view in a real headless Chromium as a phone held upright (390x844 CSS pixels at a device
// pixel ratio of 3, touch): the first stand and its count show whole with the player, or the arrow at
// the screen's edge points at the stand; and on a phone with a notch and a rounded bottom (the page's
// env(safe-area-inset-*)), the game reads the safe area and keeps the HUD, the count and the arrow
// inside it.
// Run by scripts/test after scripts/web has built build/web; without Chromium it skips in one line.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { missing, asPhone, stateOf, servedBrowser } from "./phone.mjs";

describe("the goal in view on a phone", { skip: missing ?? false }, () => {
  const rig = servedBrowser();

  // A fresh tab as a phone, optionally with a safe area (CSS pixels in from each edge) set before the page loads
  async function openPhone(insets = null) {
    const page = await rig.browser.newPage();
    await asPhone(page);
    if (insets) {
      const client = await page.createCDPSession();
      await client.send("Emulation.setSafeAreaInsetsOverride", { insets });
    }
    await page.goto(rig.address, { waitUntil: "load" });
    return page;
  }

  // Play has begun and the camera has had time to glide to its framing
  async function settled(page) {
    const until = Date.now() + 90 * 1000;
    while (!page.lines.some((line) => line.includes("SplashOff is Fired"))) {
      if (Date.now() > until) assert.fail("the first island never came into play:\n" + page.lines.slice(-15).join("\n"));
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const start = (await stateOf(page)).frame;
    // About three seconds of game time, however slow the software renderer draws
    while ((await stateOf(page)).frame < start + 90) await new Promise((resolve) => setTimeout(resolve, 200));
    return stateOf(page);
  }

  // The stand whole and its count whole inside the box, or the arrow inside it pointing at the stand
  function expectInViewOrPointedAt(goal, [left, top, right, bottom]) {
    const inside = ([x, y], [w, h] = [0, 0]) =>
      x - w / 2 >= left && x + w / 2 <= right && y - h / 2 >= top && y + h / 2 <= bottom;
    const standWhole = goal.standCorners.every((corner) => corner && inside(corner));
    const labelWhole = goal.label != null && inside(goal.label.at, goal.label.size);
    if (standWhole && labelWhole) return "in view";
    assert.ok(goal.arrow, `the stand (whole: ${standWhole}) or its count (${JSON.stringify(goal.label)}) is cut off and no arrow points at it`);
    assert.ok(inside(goal.arrow.at, [64, 64]), `the arrow ${JSON.stringify(goal.arrow.at)} is inside the safe area`);
    // The page counts y down, the game's turn anticlockwise with y up
    const turn = goal.arrow.turn * Math.PI / 180;
    const way = [goal.stand[0] - (left + right) / 2, -(goal.stand[1] - (top + bottom) / 2)];
    const cos = (Math.cos(turn) * way[0] + Math.sin(turn) * way[1]) / Math.hypot(...way);
    assert.ok(cos > Math.cos(10 * Math.PI / 180), `the arrow faces ${goal.arrow.turn} degrees, away from the stand`);
    return "pointed at";
  }

  test("the first stand and its count show whole with the player on an upright phone", async () => {
    const page = await openPhone();
    const state = await settled(page);
    assert.equal(state.levelProgress, 0);
    assert.deepEqual(state.goal.safeArea, [0, 0, 0, 0], "a plain screen has no unsafe edges");
    // Near the player on the first island, the stand is framed: it needs no arrow
    assert.equal(expectInViewOrPointedAt(state.goal, [0, 0, 390, 844]), "in view");
    assert.ok(!page.lines.some((line) => /page error|Aborted/.test(line)), page.lines.join("\n"));
    await page.close();
  });

  test("a notch and a rounded bottom: the safe area reaches the game and the HUD and the count keep inside it", async () => {
    const page = await openPhone({ top: 47, bottom: 34, left: 0, right: 0 });
    const state = await settled(page);
    assert.deepEqual(state.goal.safeArea.map(Math.round), [0, 0, 47, 34], "the game reads the page's safe area");
    // The HUD's corners are the safe area's: the sound button (72 points) sits below the notch
    assert.ok(state.ui.sound && state.ui.sound[1] - 36 >= 47, `the sound button at ${JSON.stringify(state.ui.sound)} is under the notch`);
    expectInViewOrPointedAt(state.goal, [0, 47, 390, 844 - 34]);
    await page.close();
  });
});
