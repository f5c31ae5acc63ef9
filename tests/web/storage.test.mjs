// What the browser build keeps, in a real headless Chromium driven as a phone, each test on a browser
// profile of its own (a folder, as a phone's browser keeps one): progress earned at a stand survives a
// reload, a closed tab and a killed browser; the install id stays; a damaged store is moved aside with
// a line on the page; a second tab of the same profile is refused and touches nothing.
// Run by scripts/test after scripts/web has built build/web; without Chromium it skips in one line.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium, loadPuppeteer, missing, phone, startServer, asPhone, stateOf, waitFor, waitForPlay } from "./phone.mjs";

describe("what the browser build keeps", { skip: missing ?? false }, () => {
  let server;
  let address;
  let puppeteer;
  const profiles = [];
  const browsers = new Set();

  before(async () => {
    puppeteer = loadPuppeteer();
    ({ server, address } = await startServer());
  });

  after(async () => {
    for (const browser of browsers) await browser.close().catch(() => {});
    server?.kill();
    for (const profile of profiles) rmSync(profile, { recursive: true, force: true });
  });

  // A browser profile of its own, as a folder that outlives the browser
  function newProfile() {
    const profile = mkdtempSync(path.join(tmpdir(), "driftwood-profile-"));
    profiles.push(profile);
    return profile;
  }

  async function launch(profile) {
    const browser = await puppeteer.launch({ executablePath: chromium, headless: "new", userDataDir: profile,
      args: ["--no-sandbox", "--no-first-run", "--no-default-browser-check"] });
    browsers.add(browser);
    browser.on("disconnected", () => browsers.delete(browser));
    return browser;
  }

  // A fresh tab as a phone; its console is kept for the checks and for failure messages
  async function openPhone(browser, query = "") {
    const page = await browser.newPage();
    await asPhone(page, phone);
    await page.goto(address + query, { waitUntil: "load" });
    return page;
  }

  // The moment a console line containing `text` comes (the test acts on it at once)
  const lineSeen = (page, text, seconds = 240) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no console line "${text}" within ${seconds} s:\n` +
      page.lines.slice(-15).join("\n"))), seconds * 1000);
    page.on("console", (message) => {
      if (message.text().includes(text)) {
        clearTimeout(timer);
        resolve();
      }
    });
  });

  // The play bot fills the first island's first stand (the dock's, 5 wood); resolves on the step's line
  async function fillFirstStand(browser) {
    const page = await openPhone(browser, "?autoplay");
    const step = lineSeen(page, "insAd is Fired");
    await waitForPlay(page);
    assert.equal((await stateOf(page)).levelProgress, 0, "a new player starts at the first element");
    await step;
    return page;
  }

  // The island as the next page finds it: the first element done, the second (the wood converter) current
  async function assertResumed(page, how) {
    const state = await waitForPlay(page);
    assert.equal(state.currentLevel, 0, how);
    assert.equal(state.levelProgress, 1, `${how}: the chain resumes at the next element, not at the first stand`);
    assert.ok(page.lines.some((line) => line.includes("Wood Converter Converter Available")),
      `${how}: the next element is open\n` + page.lines.slice(-15).join("\n"));
    console.log(`# ${how}: resumed at currentLevel ${state.currentLevel}, levelProgress ${state.levelProgress}`);
  }

  // The lines the page shows about the saved progress
  const noticeOf = (page) => page.evaluate(() => {
    const box = document.getElementById("driftwood-notice");
    if (!box || !box.textContent) return null;
    const area = box.getBoundingClientRect();
    return { text: box.innerText.trim(), visible: area.height > 0 && area.top >= 0 && area.bottom <= innerHeight };
  });

  // The records of the data folder in this profile's IndexedDB, as { path: bytes as an array }
  const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data", 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const read = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA");
      const keys = read.getAllKeys();
      const values = read.getAll();
      read.transaction.oncomplete = () => {
        const files = {};
        keys.result.forEach((key, i) => {
          const value = values.result[i];
          if (value && value.contents) files[key] = Array.from(value.contents);
        });
        db.close();
        resolve(files);
      };
    };
  }));

  test("a stand filled and the page reloaded at once: the page resumes at the next element", async () => {
    const browser = await launch(newProfile());
    const page = await fillFirstStand(browser);
    await page.reload({ waitUntil: "load" });
    page.lines.length = 0;
    await assertResumed(page, "reloaded right after the first stand filled");
  });

  test("a stand filled and the tab closed at once: a new tab of the profile resumes at the next element", async () => {
    const browser = await launch(newProfile());
    const page = await fillFirstStand(browser);
    await page.close();
    await assertResumed(await openPhone(browser), "a new tab after the tab was closed");
  });

  test("a stand filled and the browser killed: a new browser on the profile resumes at the next element", async () => {
    const profile = newProfile();
    const browser = await launch(profile);
    const page = await fillFirstStand(browser);
    // The browser can't write synchronously; the step counts as kept once IndexedDB says it holds it
    await page.waitForFunction(() => Module.driftwoodStorage.running === 0 && !Module.driftwoodStorage.changed,
      { polling: 5, timeout: 30000 });
    browser.process().kill("SIGKILL");
    await new Promise((resolve) => browser.process().once("exit", resolve));
    const again = await launch(profile);
    await assertResumed(await openPhone(again), "a new browser after SIGKILL");
  });

  // The id is made the first time the ads ask for the player's A/B group: when the first interstitial is due
  test("the install id is written once and kept across three reloads", async () => {
    const browser = await launch(newProfile());
    const page = await openPhone(browser, "?autoplay");
    const idOf = () => page.evaluate(() => {
      try {
        return FS.readFile("/data/install-id", { encoding: "utf8" }).trim();
      } catch (missing) {
        return "none";
      }
    });
    await waitForPlay(page);
    const until = Date.now() + 300000;
    while ((await idOf()) === "none" && Date.now() < until && !page.lines.some((line) => /install id/i.test(line))) {
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const ids = [await idOf()];
    assert.match(ids[0], /^[0-9a-f]{32}$/, page.lines.filter((line) => /install id/i.test(line)).join("\n"));
    await page.waitForFunction(() => Module.driftwoodStorage.running === 0 && !Module.driftwoodStorage.changed,
      { polling: 50, timeout: 30000 });
    for (let reload = 0; reload < 3; ++reload) {
      await page.reload({ waitUntil: "load" });
      page.lines.length = 0;
      await waitForPlay(page);
      ids.push(await idOf());
      assert.ok(!page.lines.some((line) => /install id/i.test(line)), page.lines.filter((line) => /install id/i.test(line)).join("\n"));
    }
    console.log(`# install id when first made and after three reloads: ${ids.join(" ")}`);
    assert.deepEqual(ids, [ids[0], ids[0], ids[0], ids[0]], "one install id for the install");
  });

  // Damage done to the stored progress behind the game's back, in a page of the site that does not play
  const damages = [
    { name: "cut short", change: (bytes) => bytes.slice(0, 100), said: /cut from \d+ to 100 bytes/ },
    { name: "emptied", change: () => [], said: /cut from \d+ to 0 bytes/ },
    { name: "overwritten, same size", change: (bytes) => bytes.map((b, i) => (i * 7 + 3) & 255), said: /not as it was stored/ },
    // As an older build kept it, without the record of sizes: the store itself finds it unreadable
    { name: "overwritten, no record of sizes", change: (bytes) => bytes.map((b, i) => (i * 7 + 3) & 255), dropManifest: true,
      said: /could not be read/ },
  ];
  for (const damage of damages) {
    test(`a stored progress ${damage.name} is moved aside, kept, and the page says so once`, async () => {
      const browser = await launch(newProfile());
      const first = await openPhone(browser);
      await waitForPlay(first);
      await first.close();

      // The editing page holds the profile's lock, so no game runs meanwhile, and waits until the closed
      // tab's last store has landed (the record of sizes unchanged for two seconds): damage done before
      // that store lands would be undone by it
      const editor = await browser.newPage();
      await editor.goto(address + "no-such-page", { waitUntil: "load" });
      await editor.evaluate(() => new Promise((held) => navigator.locks.request("driftwood-profile", () => {
        held();
        return new Promise((release) => { window.releaseProfile = release; });
      })));
      for (let last = null, same = 0; same < 4;) {
        const stamp = await editor.evaluate(() => new Promise((resolve) => {
          const open = indexedDB.open("/data", 21);
          open.onsuccess = () => {
            const get = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").get("manifest");
            get.onsuccess = () => { open.result.close(); resolve(get.result ? get.result.stored : null); };
          };
        }));
        same = stamp === last ? same + 1 : 0;
        last = stamp;
        await new Promise((resolve) => setTimeout(resolve, 500));
      }
      const original = (await storedFiles(editor))["/data/progress.db"];
      assert.ok(original && original.length > 1000, "the first page kept a store");
      const damaged = damage.change(original);
      await editor.evaluate((bytes, dropManifest) => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data", 21);
        open.onsuccess = () => {
          const db = open.result;
          const write = db.transaction(["FILE_DATA"], "readwrite");
          const records = write.objectStore("FILE_DATA");
          const get = records.get("/data/progress.db");
          get.onsuccess = () => {
            records.put({ ...get.result, contents: new Uint8Array(bytes) }, "/data/progress.db");
            if (dropManifest) records.delete("manifest");
          };
          write.oncomplete = () => { db.close(); resolve(); };
          write.onerror = () => reject(write.error);
        };
      }), damaged, damage.dropManifest ?? false);
      await editor.evaluate(() => window.releaseProfile());
      await editor.close();

      const page = await openPhone(browser);
      const state = await waitForPlay(page);
      assert.equal(state.levelProgress, 0, "a new game begins");
      const notice = await noticeOf(page);
      console.log(`# ${damage.name}: the page says "${notice?.text}"`);
      assert.ok(notice && notice.visible, "the line shows on the page\n" + page.lines.slice(-20).join("\n"));
      assert.match(notice.text, damage.said);
      assert.match(notice.text, /progress\.db\.unreadable-\d{8}-\d{6}/, "the line names where it was kept");
      // The damaged bytes are kept in the browser under the new name
      await page.waitForFunction(() => Module.driftwoodStorage.running === 0 && !Module.driftwoodStorage.changed,
        { polling: 50, timeout: 30000 });
      const files = await storedFiles(page);
      const aside = Object.keys(files).filter((key) => /^\/data\/progress\.db\.unreadable-[-0-9]+$/.test(key));
      assert.equal(aside.length, 1, Object.keys(files).join(", "));
      assert.deepEqual(files[aside[0]], damaged, "the damaged file is kept as it was found");
      assert.ok(files["/data/progress.db"].length > 1000, "a fresh store took its place");

      // Said once: the next page finds the fresh store and says nothing
      await page.reload({ waitUntil: "load" });
      await waitForPlay(page);
      assert.equal(await noticeOf(page), null);
    });
  }

  // A browser that offers the page no IndexedDB at all (as some private modes do)
  test("without IndexedDB the game plays on from memory with one line on the page", async () => {
    const browser = await launch(newProfile());
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    await page.emulate({ viewport: phone, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile Safari/537.36" });
    page.lines = [];
    page.on("console", (message) => page.lines.push(message.text()));
    await page.goto(address, { waitUntil: "load" });
    const state = await waitForPlay(page);
    assert.equal(state.levelProgress, 0);
    const notice = await noticeOf(page);
    console.log(`# without IndexedDB: the page says "${notice?.text}"`);
    assert.ok(notice && notice.visible);
    assert.equal(notice.text, "Progress can't be saved in this browser");
    const frame = (await stateOf(page)).frame;
    await waitFor(page, "play going on", (now) => now.frame > frame + 10, 30);
  });

  // The site's data cleared from another page while the game plays: the next save puts everything back
  test("a store deleted while the game plays is made again at the next save, with everything in it", async () => {
    const browser = await launch(newProfile());
    const page = await openPhone(browser);
    await waitForPlay(page);
    const other = await browser.newPage();
    await other.goto(address + "no-such-page", { waitUntil: "load" });
    await other.evaluate(() => new Promise((resolve, reject) => {
      const deletion = indexedDB.deleteDatabase("/data");
      deletion.onsuccess = resolve;
      deletion.onerror = () => reject(deletion.error);
    }));
    await other.close();
    await page.bringToFront();
    // The sound switch, 52 and 92 points in from the top-right corner; it writes the store at once
    await page.touchscreen.tap(390 - 52, 92);
    await waitFor(page, "the sound switched off", (state) => state.soundOn === false, 30);
    await page.waitForFunction(() => Module.driftwoodStorage.stores > 0 && Module.driftwoodStorage.db &&
      Module.driftwoodStorage.running === 0 && !Module.driftwoodStorage.changed, { polling: 50, timeout: 30000 });
    assert.ok(Object.keys(await storedFiles(page)).includes("/data/progress.db"), "the store was made again");
    await page.reload({ waitUntil: "load" });
    assert.equal((await waitForPlay(page)).soundOn, false, "the switch made after the deletion was kept");
    assert.equal(await noticeOf(page), null, "nothing to say once it is kept again");
  });

  test("a second tab of the profile says the game is open in another tab and touches nothing", async () => {
    const browser = await launch(newProfile());
    const first = await openPhone(browser);
    await waitForPlay(first);
    const second = await openPhone(browser);
    await second.waitForFunction(() => document.getElementById("driftwood-notice")?.textContent.includes("open in another tab"),
      { polling: 100, timeout: 30000 });
    const notice = await noticeOf(second);
    console.log(`# the second tab says "${notice.text}"`);
    assert.equal(notice.text, "Driftwood is open in another tab");
    assert.ok(notice.visible);
    assert.equal(await second.evaluate(() => Module.calledRun === true), false, "the game did not start in it");
    assert.equal(await second.evaluate(() => Module.driftwoodStorage.db), null, "it did not open the stored files");
    await new Promise((resolve) => setTimeout(resolve, 2000));
    assert.equal(await second.evaluate(() => Module.driftwoodStorage.db), null, "nor later");

    // Once the first tab is gone, the waiting one plays, from what the first one kept
    await first.close();
    await waitForPlay(second);
    assert.equal(await noticeOf(second), null, "the line went with the other tab");
  });
});
