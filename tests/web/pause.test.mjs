// The pause button and its panel in a real headless Chromium, as a phone (390x844 at pixel ratio 3,
// touch): a tap opens the panel and stops the game and its music, the music switch is kept in the data
// folder's settings.json in IndexedDB, resume lets the game go on, and a reload keeps the switch.
// Run by scripts/test after scripts/web has built build/web; without Chromium it skips in one line.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { missing, asPhone, stateOf, waitFor, waitForPlay, servedBrowser } from "./phone.mjs";

describe("the pause panel in the browser", { skip: missing ?? false }, () => {
  const rig = servedBrowser();

  async function tap(page, [x, y]) {
    const client = await page.createCDPSession();
    const point = { x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
    await new Promise((resolve) => setTimeout(resolve, 120));
    await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await client.detach();
  }

  // settings.json as the page's IndexedDB keeps it, parsed; null while it is not there
  const storedSettings = (page) => page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data", 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const read = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get("/data/settings.json");
      read.onsuccess = () => {
        db.close();
        const contents = read.result && read.result.contents;
        resolve(contents ? JSON.parse(new TextDecoder().decode(contents)) : null);
      };
      read.onerror = () => reject(read.error);
    };
  }));

  test("a tap on the pause button stops the game, its switches are kept, resume goes on", async () => {
    const context = await rig.browser.createBrowserContext();
    const page = await asPhone(await context.newPage());
    await page.goto(rig.address, { waitUntil: "load" });
    let state = await waitForPlay(page);
    state = await waitFor(page, "the pause button on screen", (s) => s.ui && s.ui.pause && s.ui.sound);
    const [pauseX, pauseY] = state.ui.pause;
    const [soundX, soundY] = state.ui.sound;
    // Beside the sound switch in the top corner, far enough apart for two fingertips
    assert.ok(Math.abs(pauseY - soundY) < 1, `same row: ${state.ui.pause} ${state.ui.sound}`);
    assert.ok(soundX - pauseX >= 44, `apart by a finger at least: ${state.ui.pause} ${state.ui.sound}`);
    assert.ok(pauseY < 200 && pauseX > 195, `in the top right corner: ${state.ui.pause}`);
    assert.equal(state.paused, false);

    await tap(page, state.ui.pause);
    state = await waitFor(page, "the panel open", (s) => s.paused === true && s.ui.musicSwitch);
    assert.equal(state.music, false, "the music holds while the game is paused");
    for (const name of ["resume", "soundSwitch", "musicSwitch", "vibrationSwitch", "qualitySwitch"]) {
      const [x, y] = state.ui[name];
      assert.ok(x > 0 && x < 390 && y > 0 && y < 844, `${name} on screen: ${state.ui[name]}`);
    }
    // Game time stands still under the panel
    const frame = state.frame;
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.equal((await stateOf(page)).frame, frame);

    await tap(page, state.ui.musicSwitch);
    // Stored with the next frame's store of the data folder
    const until = Date.now() + 20000;
    let kept = await storedSettings(page);
    while (!(kept && kept.game && kept.game.music === false) && Date.now() < until) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      kept = await storedSettings(page);
    }
    assert.deepEqual(kept && kept.game, { music: false, vibration: true });

    await tap(page, state.ui.resume);
    state = await waitFor(page, "the game going on", (s) => s.paused === false && s.frame > frame + 10);
    assert.equal(state.music, false, "the music stays off by its switch");
    assert.equal(state.soundOn, true);

    await page.reload({ waitUntil: "load" });
    page.lines.length = 0;
    state = await waitForPlay(page, "the island after a reload");
    await waitFor(page, "a few frames of play", (s) => s.frame > state.frame + 5);
    assert.equal((await stateOf(page)).music, false, "the switch came back from settings.json");
    await context.close();
  });
});
