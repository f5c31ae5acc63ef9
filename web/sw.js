// The page's service worker: it keeps one build's files in a cache named after the build, so the game
// starts without a network. A new build is fetched whole into its own cache while the old one goes on
// serving; it takes over when no page runs the old one any more, or when a running page (which holds
// all it needs in memory) says so, and then the old cache goes. It only ever touches its own caches:
// what the game stores lives in IndexedDB, which no update reads, moves or deletes.
const BUILD = /*BUILD*/null;
const FILES = /*FILES*/[];
const PREFIX = "driftwood-build-";
const CACHE = PREFIX + BUILD;

self.addEventListener("install", (event) => {
  // Past the browser's own cache: a file fetched again under the same name must be this build's
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(
    FILES.map((file) => new Request(file, { cache: file.includes("?v=") ? "default" : "no-cache" })))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page under any query (?autoplay and the like) is the one page of this build
    const kept = request.mode === "navigate" ? await cache.match("./") : await cache.match(request);
    return kept ?? fetch(request);
  })());
});
