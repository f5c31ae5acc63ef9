// Runs before the game's program: the data folder /data lives in the page's IndexedDB. It is read
// from there before main starts, and written back whenever the game asks (web/src: WebStorage).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  const storage = {
    changed: false,
    running: false,
    queued: false,
    stores: 0,
    failures: 0,
    store(always) {
      if (!always && !storage.changed) return;
      if (storage.running) {
        storage.queued = true;
        return;
      }
      storage.running = true;
      storage.changed = false;
      FS.syncfs(false, function (error) {
        storage.running = false;
        if (error) {
          storage.failures++;
          storage.changed = true;
          console.error("Driftwood: progress could not be stored in the browser: " + error);
        } else {
          storage.stores++;
        }
        if (storage.queued) {
          storage.queued = false;
          storage.store(true);
        }
      });
    },
  };
  Module.driftwoodStorage = storage;
  // Anything written, moved or deleted under /data is stored at the next chance
  const mark = function (path) {
    if (typeof path === "string" && path.startsWith("/data")) storage.changed = true;
  };
  const watch = function (name, pathOf) {
    const original = FS[name];
    FS[name] = function () {
      mark(pathOf.apply(null, arguments));
      return original.apply(FS, arguments);
    };
  };
  watch("write", (stream) => stream && stream.path);
  watch("ftruncate", function (fd) {
    const stream = FS.getStream(fd);
    return stream && stream.path;
  });
  for (const name of ["truncate", "unlink", "rmdir", "mkdir", "rename"]) watch(name, (path) => path);
  addRunDependency("driftwood-storage");
  FS.syncfs(true, function (error) {
    if (error) console.error("Driftwood: the progress kept in this browser could not be read: " + error);
    removeRunDependency("driftwood-storage");
  });
});
