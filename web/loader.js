// The page's loader: every file the game needs is fetched at once, the progress bar counts the bytes
// as they arrive, the two WebAssembly programs compile while they stream, and the game's program starts
// once everything is in. Without WebGL 2 nothing is fetched; a failed download offers a retry that
// fetches only what is missing. The service worker is registered once the game runs.
"use strict";
const DriftwoodLoader = (() => {
  const build = window.DriftwoodBuild;
  const splash = document.getElementById("splash");
  const track = document.getElementById("track");
  const bar = document.getElementById("bar");
  const status = document.getElementById("status");
  const retry = document.getElementById("retry");
  const received = {};
  const total = Object.values(build.sizes).reduce((sum, size) => sum + size, 0);
  let failed = false;

  function say(text, offerRetry = false) {
    status.textContent = text;
    retry.hidden = !offerRetry;
    splash.classList.remove("gone");
    splash.hidden = false;
  }

  function showProgress() {
    if (failed) return;
    const done = Object.values(received).reduce((sum, bytes) => sum + bytes, 0);
    const share = Math.min(1, done / total);
    bar.style.transform = `scaleX(${share})`;
    track.setAttribute("aria-valuenow", String(Math.round(share * 100)));
    status.textContent = `Loading Driftwood… ${Math.floor(share * 100)}%`;
  }

  function hasWebGL2() {
    if (typeof WebGL2RenderingContext === "undefined") return false;
    const context = document.createElement("canvas").getContext("webgl2");
    context?.getExtension("WEBGL_lose_context")?.loseContext();
    return !!context;
  }

  class DownloadFailed extends Error {
    constructor(name, why) {
      super(`${name}: ${why}`);
      this.file = name;
    }
  }

  // One file under the build's hash, its body counted as it streams through
  async function download(name) {
    received[name] = 0;
    let response;
    try {
      response = await fetch(`${name}?v=${build.build}`);
    } catch (error) {
      throw new DownloadFailed(name, error.message);
    }
    if (!response.ok) throw new DownloadFailed(name, `${response.status} ${response.statusText}`);
    const counter = new TransformStream({
      transform(chunk, controller) {
        received[name] += chunk.byteLength;
        showProgress();
        controller.enqueue(chunk);
      },
    });
    const type = response.headers.get("Content-Type") ?? "";
    const body = response.body.pipeThrough(counter);
    return new Response(body, { headers: { "Content-Type": type } });
  }

  // A stream broken half way rejects where the body is read: name the file
  const reading = (name, read) => read.catch((error) => {
    throw error instanceof DownloadFailed ? error : new DownloadFailed(name, error.message);
  });

  async function compile(name) {
    const response = await download(name);
    // Compiled while it streams when the server names its type; otherwise once it is all in
    if (response.headers.get("Content-Type").startsWith("application/wasm")) {
      return reading(name, WebAssembly.compileStreaming(response));
    }
    return reading(name, response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
  }

  const bytes = async (name) => reading(name, (await download(name)).arrayBuffer());
  const script = async (name) => reading(name, (await download(name)).blob()).then((blob) => URL.createObjectURL(blob));
  // A module the page imports: fetched here for the count, imported later from the browser's cache
  const warm = async (name) => reading(name, (await download(name)).arrayBuffer()).then(() => name);

  const wanted = {
    "rapier.wasm": compile, "driftwood.wasm": compile, "driftwood.data": bytes, "driftwood.js": script,
    "physics.js": warm, "rapier.mjs": warm, "loader.js": () => Promise.resolve(),
  };
  const pending = {};
  received["loader.js"] = build.sizes["loader.js"];

  async function fetchAll() {
    failed = false;
    retry.hidden = true;
    for (const [name, fetchOne] of Object.entries(wanted)) {
      // A file already in stays in; a failed one starts over
      pending[name] ??= fetchOne(name).catch((error) => {
        delete pending[name];
        throw error;
      });
    }
    showProgress();
    const names = Object.keys(wanted);
    const results = await Promise.allSettled(names.map((name) => pending[name]));
    const broken = results.find((result) => result.status === "rejected");
    if (broken) {
      failed = true;
      const what = broken.reason instanceof DownloadFailed ? broken.reason.file : "a file";
      console.error("Driftwood: download failed: " + broken.reason.message);
      say(`The download of ${what} stopped. Check the connection and try again.`, true);
      return null;
    }
    return Object.fromEntries(names.map((name, i) => [name, results[i].value]));
  }

  async function start() {
    if (!hasWebGL2()) {
      say("Driftwood needs WebGL 2, which this browser does not offer. Try a recent Chrome, Firefox or Safari.");
      return;
    }
    const files = await fetchAll();
    if (!files) return;
    try {
      const physics = await import(`./physics.js?v=${build.build}`);
      await physics.installPhysics(files["rapier.wasm"]);
    } catch (error) {
      console.error("Driftwood: the physics could not start: " + error);
      say("Driftwood could not start its physics (see the console).", true);
      delete pending["physics.js"];
      delete pending["rapier.mjs"];
      return;
    }
    status.textContent = "Starting Driftwood…";
    const game = files["driftwood.wasm"];
    Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(game, imports).then((instance) => receive(instance, game),
        (error) => say("Driftwood could not start: " + error));
      return {};
    };
    let data = files["driftwood.data"];
    Module.getPreloadedPackage = () => {
      const taken = data;
      data = null;
      return taken;
    };
    Module.onRuntimeInitialized = () => whenDrawn(() => {
      // For the budget bench: milliseconds since the page was opened
      DriftwoodLoader.firstFrame = performance.now();
      // The splash fades over the island's first frames, then makes way
      splash.classList.add("gone");
      setTimeout(() => {
        if (splash.classList.contains("gone")) splash.hidden = true;
      }, 350);
      registerWorker();
    });
    const program = document.createElement("script");
    program.src = files["driftwood.js"];
    document.body.appendChild(program);
  }

  // The page's splash stays until the game has drawn the island's first frame: the game draws nothing
  // under it before, and its scenes are made a piece a display frame meanwhile. Asked every 50 ms
  // rather than in every display frame, which are the game's
  function whenDrawn(then) {
    const check = () => {
      const drawn = Module._driftwood_state ? JSON.parse(UTF8ToString(Module._driftwood_state())).drawn : 0;
      if (drawn >= 1) then();
      else setTimeout(check, 50);
    };
    setTimeout(check, 50);
  }

  // Offline play from the next visit on. A new build found later is fetched in the background and
  // waits; once this page runs (it has all it needs in memory) it may take over for the next start.
  function registerWorker() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").then((registration) => {
      // A new build may be found before this page registers, while it does, or later
      const takeOver = (worker) => {
        if (!worker) return;
        if (worker.state === "installed") worker.postMessage("take-over");
        else worker.addEventListener("statechange", () => worker.state === "installed" && worker.postMessage("take-over"));
      };
      takeOver(registration.waiting);
      takeOver(registration.installing);
      registration.addEventListener("updatefound", () => takeOver(registration.installing));
      // Each start asks for a newer build (the browser would on its own only now and then)
      // (a check that fails, on a flaky connection say, is tried once more a little later)
      const check = () => registration.update();
      if (registration.active) check().catch(() => setTimeout(() => check().catch(() => {}), 10000));
    }, (error) => console.error("Driftwood: no offline play: " + error.message));
  }

  retry.addEventListener("click", () => start());
  start();
  return { say, firstFrame: null };
})();
