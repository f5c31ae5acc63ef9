// Runs before the game's program. (Written for emscripten's minifier: no destructuring in loops.) The data folder /data is a folder in memory whose files are kept in
// the page's IndexedDB, in the database "/data" (object store "FILE_DATA", one record per file under
// its path, as emscripten's IDBFS keeps them, so progress kept by earlier builds still loads).
//
// - One tab plays per profile: the game starts only while this tab holds the "driftwood-profile" lock;
//   a second tab says so on the page and touches no file until the first one is gone.
// - The folder is read from IndexedDB before main starts. A record beside the files ("manifest") holds
//   each file's size and checksum as last stored: a file found cut, emptied or missing is moved aside
//   under "<name>.unreadable-<date>-<time>" (never dropped) and the page says so once.
// - The game asks for a store after every save (web/src: WebStorage); the page's own events (hidden,
//   page hide, freeze) save and store too. A store writes the changed files in one transaction,
//   started at once, so a reload right after a save still finds it.
// - Without IndexedDB, or with the browser's storage full, the game plays on from memory with one
//   line on the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const folder = "/data";
  const fileStore = "FILE_DATA";
  const manifestKey = "manifest";
  const lockName = "driftwood-profile";
  const storedMark = "driftwood-stored";
  FS.mkdir(folder);

  // One line per kind of trouble on the page, above the game; shown once, replaced when it changes
  const lines = new Map();
  function notice(text, kind, seconds) {
    kind = kind || text;
    if (lines.get(kind) === text) return;
    lines.set(kind, text);
    draw();
    // A line about something that is over (a file moved aside) goes after a while, counted from the
    // game's first frame so a slow start does not take it away before the player saw it; the others stay
    if (seconds) afterFirstFrame(() => setTimeout(() => { if (lines.get(kind) === text) clearNotice(kind); }, seconds * 1000));
  }
  function afterFirstFrame(then) {
    if (typeof DriftwoodLoader === "undefined" || DriftwoodLoader.firstFrame) then();
    else setTimeout(() => afterFirstFrame(then), 250);
  }
  function clearNotice(kind) {
    if (lines.delete(kind)) draw();
  }
  function draw() {
    let box = document.getElementById("driftwood-notice");
    if (!box) {
      box = document.createElement("div");
      box.id = "driftwood-notice";
      box.setAttribute("role", "status");
      box.style.cssText = "position:fixed;left:0;right:0;top:calc(env(safe-area-inset-top, 0px) + 136px);" +
        "z-index:10;pointer-events:none;text-align:center;font:600 15px/1.35 sans-serif;color:#fff;";
      (document.body || document.documentElement).appendChild(box);
    }
    box.replaceChildren();
    for (const text of lines.values()) {
      const line = document.createElement("div");
      line.textContent = text;
      line.style.cssText = "display:inline-block;margin:3px 12px;padding:6px 12px;border-radius:10px;" +
        "background:rgba(20,30,40,0.82);max-width:calc(100% - 48px);";
      box.appendChild(line);
      box.appendChild(document.createElement("br"));
    }
  }

  // FNV-1a over the bytes: tells a cut or changed file from the one stored
  function checksum(bytes) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 0x01000193) >>> 0;
    return hash;
  }
  // Whether this profile has stored progress before (a mark beside IndexedDB, in the page's local storage)
  const storedBefore = () => {
    try {
      return localStorage.getItem(storedMark) !== null;
    } catch (unavailable) {
      return false;
    }
  };
  const stamp = () => {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  };

  const storage = {
    db: null,
    // The folder can't be kept (no IndexedDB): play from memory
    unavailable: null,
    refused: false,
    // What the last store asked IndexedDB to hold: path -> {size, hash}
    kept: new Map(),
    // Paths written, truncated, moved or removed since the last store
    dirty: new Set(),
    changed: false,
    running: 0,
    stores: 0,
    failures: 0,
    retryAt: 0,
    notice,
    clearNotice,

    // Writes the changed files (every file that differs from what was stored, when `always`) in one
    // transaction, issued before this returns
    store(always) {
      if (!storage.db) return;
      if (!always && !storage.changed) return;
      if (!always && storage.failures && performance.now() < storage.retryAt) return;
      const files = new Map();
      const walk = (dir) => {
        for (const name of FS.readdir(dir)) {
          if (name === "." || name === "..") continue;
          const path = dir + "/" + name;
          const stat = FS.stat(path);
          if (FS.isDir(stat.mode)) walk(path);
          else if (FS.isFile(stat.mode)) files.set(path, stat);
        }
      };
      walk(folder);
      const puts = [];
      const next = new Map();
      for (const path of files.keys()) {
        const stat = files.get(path);
        const before = storage.kept.get(path);
        let bytes = null;
        if (always || storage.dirty.has(path) || !before || before.size !== stat.size) {
          bytes = FS.readFile(path);
          const entry = { size: bytes.length, hash: checksum(bytes) };
          next.set(path, entry);
          if (!before || before.size !== entry.size || before.hash !== entry.hash) {
            puts.push([path, { timestamp: stat.mtime, mode: stat.mode, contents: bytes }]);
          }
        } else {
          next.set(path, before);
        }
      }
      const removed = [...storage.kept.keys()].filter((path) => !files.has(path));
      storage.dirty.clear();
      storage.changed = false;
      // A forced store always ends in a transaction (the manifest at least), so its asker sees it done
      if (!always && !puts.length && !removed.length) return;
      let transaction;
      try {
        transaction = storage.db.transaction([fileStore], "readwrite");
        const records = transaction.objectStore(fileStore);
        for (const put of puts) records.put(put[1], put[0]);
        for (const path of removed) records.delete(path);
        records.put({ files: Object.fromEntries(next), stored: Date.now() }, manifestKey);
      } catch (error) {
        // What was marked changed is forgotten above: the next store writes every file
        storage.kept = new Map();
        storage.failed(error);
        return;
      }
      storage.kept = next;
      storage.running++;
      transaction.oncomplete = () => {
        storage.running--;
        storage.stores++;
        storage.failures = 0;
        clearNotice("store");
        try {
          localStorage.setItem(storedMark, String(Date.now()));
        } catch (ignored) {
          // The mark only helps to tell an emptied store from a first run
        }
      };
      const failed = (event) => {
        if (event && event.preventDefault) event.preventDefault();
        if (!transaction.failedOnce) {
          transaction.failedOnce = true;
          storage.running--;
          // Nothing of it was kept, and later stores counted on it: the next one writes every file
          storage.kept = new Map();
          storage.failed(transaction.error || (event && event.target && event.target.error) || "aborted");
        }
      };
      transaction.onerror = failed;
      transaction.onabort = failed;
      // Handed to the database now: a page going away right after does not leave it waiting for this one
      if (transaction.commit) transaction.commit();
    },

    failed(error) {
      storage.failures++;
      storage.changed = true;
      storage.retryAt = performance.now() + 5000;
      const name = error && error.name;
      // The connection was closed under us (the database deleted or upgraded elsewhere): open it again
      if (name === "InvalidStateError" && storage.db) {
        storage.db = null;
        openDatabase((reopenError, db) => {
          if (reopenError) return;
          db.onversionchange = () => db.close();
          storage.db = db;
          storage.store(true);
        });
      }
      console.error("Driftwood: progress could not be stored in the browser: " + (error && error.message || error));
      notice(name === "QuotaExceededError" ? "Storage full: progress is not being saved"
        : "Progress could not be saved; trying again", "store");
    },
  };
  Module.driftwoodStorage = storage;

  // Anything written, moved or deleted under /data is stored at the next chance
  const mark = function (path) {
    if (path && typeof path === "object") {
      try {
        path = FS.getPath(path);
      } catch (unknown) {
        return;
      }
    }
    if (typeof path === "string" && path.startsWith(folder)) {
      storage.dirty.add(path);
      storage.changed = true;
    }
  };
  const watch = function (name, pathsOf) {
    const original = FS[name];
    FS[name] = function () {
      for (const path of pathsOf.apply(null, arguments)) mark(path);
      return original.apply(FS, arguments);
    };
  };
  watch("write", (stream) => [stream && stream.path]);
  watch("ftruncate", function (fd) {
    const stream = FS.getStream(fd);
    return [stream && stream.path];
  });
  watch("truncate", (path) => [path]);
  watch("unlink", (path) => [path]);
  watch("rename", (from, to) => [from, to]);

  // The page's own moments: out of sight, going away (a reload, a closed tab), frozen. The game saves
  // (its pause) and the folder is stored before the page can go
  const leave = function (hidden) {
    if (Module.calledRun && Module._driftwood_page_hidden) Module._driftwood_page_hidden(hidden ? 1 : 0);
    if (hidden) storage.store(true);
  };
  document.addEventListener("visibilitychange", () => leave(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => leave(true));
  document.addEventListener("freeze", () => leave(true));
  window.addEventListener("pageshow", () => { if (document.visibilityState === "visible") leave(false); });
  document.addEventListener("resume", () => { if (document.visibilityState === "visible") leave(false); });

  // Reads every record into the folder; a file that differs from the manifest is moved aside
  function load(db, done) {
    const transaction = db.transaction([fileStore], "readonly");
    const records = transaction.objectStore(fileStore);
    const keysRequest = records.getAllKeys();
    const valuesRequest = records.getAll();
    transaction.onerror = (event) => {
      event.preventDefault();
      done(transaction.error || "the records could not be read");
    };
    transaction.oncomplete = () => {
      const keys = keysRequest.result;
      const values = valuesRequest.result;
      let manifest = null;
      const found = new Map();
      keys.forEach((key, i) => {
        if (key === manifestKey) manifest = values[i];
        else if (typeof key === "string" && key.startsWith(folder + "/")) found.set(key, values[i]);
      });
      const listed = manifest && manifest.files ? manifest.files : null;
      // A file and the files SQLite keeps beside it go aside together
      const base = (path) => path.replace(/-(wal|shm|journal)$/, "");
      const damaged = new Map();
      if (listed) {
        for (const path of Object.keys(listed)) {
          const expected = listed[path];
          const entry = found.get(path);
          const bytes = entry && entry.contents ? entry.contents : null;
          if (!entry) damaged.set(base(path), `${path.slice(folder.length + 1)} is missing`);
          else if (!bytes || bytes.length !== expected.size || checksum(bytes) !== expected.hash) {
            const size = bytes ? bytes.length : 0;
            damaged.set(base(path), `${path.slice(folder.length + 1)} is ` +
              (size < expected.size ? `cut from ${expected.size} to ${size} bytes` : "not as it was stored"));
          }
        }
      } else if (!found.size && storedBefore()) {
        damaged.set(folder + "/progress.db", "everything kept is gone");
      }
      const asideName = new Map();
      for (const group of damaged.keys()) {
        let name = group + ".unreadable-" + stamp();
        for (let n = 2; [...found.keys()].some((path) => base(path) === name); ++n) name = group + ".unreadable-" + stamp() + "-" + n;
        asideName.set(group, name);
      }
      const paths = [...found.keys()].sort();
      for (const path of paths) {
        const entry = found.get(path);
        let target = path;
        const group = base(path);
        if (asideName.has(group)) target = asideName.get(group) + path.slice(group.length);
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(target);
          continue;
        }
        if (!FS.isFile(entry.mode) || !entry.contents) continue;
        FS.mkdirTree(target.slice(0, target.lastIndexOf("/")));
        FS.writeFile(target, entry.contents);
        FS.chmod(target, entry.mode);
        FS.utime(target, Number(entry.timestamp), Number(entry.timestamp));
        // What is stored now, so only changes go back; a moved file is stored under its new name
        if (target === path) storage.kept.set(path, { size: entry.contents.length, hash: checksum(entry.contents) });
        else storage.dirty.add(target);
      }
      for (const path of Object.keys(listed || {})) {
        if (!storage.kept.has(path)) storage.kept.set(path, listed[path]);
      }
      for (const group of damaged.keys()) {
        const why = damaged.get(group);
        const name = group.slice(folder.length + 1);
        const kept = found.size ? `, kept as ${asideName.get(group).slice(folder.length + 1)}` : "";
        const line = `Saved progress was damaged (${why})${kept}; a new game begins`;
        console.error("Driftwood: " + line + ` (${name})`);
        notice(line, "damaged", 20);
        storage.changed = true;
      }
      done(null);
    };
  }

  function openDatabase(done) {
    let request;
    try {
      if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser has no IndexedDB");
      request = indexedDB.open(folder, 21);
    } catch (error) {
      done(error);
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      const records = db.objectStoreNames.contains(fileStore) ? request.transaction.objectStore(fileStore)
        : db.createObjectStore(fileStore);
      if (!records.indexNames.contains("timestamp")) records.createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onsuccess = () => done(null, request.result);
    request.onerror = (event) => {
      event.preventDefault();
      done(request.error || "it could not be opened");
    };
    request.onblocked = () => console.log("Driftwood: waiting for an older page to let go of the stored progress");
  }

  function start() {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then((granted) => console.log("Driftwood: persistent storage " +
        (granted ? "granted" : "not granted: the browser may clear the progress when space runs low")),
      () => {});
    }
    openDatabase((error, db) => {
      const playFromMemory = (why) => {
        storage.unavailable = String(why && why.message || why);
        console.error("Driftwood: the progress kept in this browser could not be read: " + storage.unavailable);
        notice("Progress can't be saved in this browser", "unavailable");
        removeRunDependency("driftwood-storage");
      };
      if (error) return playFromMemory(error);
      db.onversionchange = () => db.close();
      load(db, (failure) => {
        if (failure) {
          db.close();
          return playFromMemory(failure);
        }
        storage.db = db;
        removeRunDependency("driftwood-storage");
      });
    });
  }

  // Holds the profile's lock for as long as the page lives, then starts
  function claim() {
    const otherTab = () => {
      storage.refused = true;
      console.error("Driftwood is open in another tab");
      notice("Driftwood is open in another tab", "tab");
    };
    const claimed = () => {
      storage.refused = false;
      clearNotice("tab");
      start();
    };
    if (navigator.locks && navigator.locks.request) {
      const hold = () => new Promise(() => {});
      navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        if (lock) {
          claimed();
          return hold();
        }
        // A reloaded page may be a moment ahead of the old one letting go: only a lock still held says another tab
        const wait = setTimeout(otherTab, 1500);
        navigator.locks.request(lockName, () => {
          clearTimeout(wait);
          claimed();
          return hold();
        });
        return undefined;
      });
      return;
    }
    // No Web Locks (a page served over plain HTTP to another machine): the tab in play answers a call
    if (typeof BroadcastChannel === "undefined") return claimed();
    const channel = new BroadcastChannel(lockName);
    let playing = false;
    let answered = false;
    channel.onmessage = (event) => {
      if (event.data === "who" && playing) channel.postMessage("here");
      if (event.data === "here") answered = true;
    };
    const ask = () => {
      answered = false;
      channel.postMessage("who");
      setTimeout(() => {
        if (!answered) {
          playing = true;
          claimed();
        } else {
          if (!storage.refused) otherTab();
          setTimeout(ask, 2000);
        }
      }, 300);
    };
    ask();
  }

  addRunDependency("driftwood-storage");
  claim();
});
