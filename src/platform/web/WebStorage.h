#pragma once

namespace dw {

/// The browser build's data folder, `/data`: a folder of emscripten's IDBFS, read from the page's
/// IndexedDB before the game starts (web/pre.js) and written back to it from here.
namespace WebStorage {

/// The folder the game keeps its data in.
constexpr const char* kDataFolder = "/data";
/// Writes what changed in the folder since the last store to IndexedDB, when anything did; one store
/// at a time, the next one queued behind it.
void StoreChanges();
/// Stores the folder now, changed or not (the page is going away).
void StoreNow();

}  // namespace WebStorage

}  // namespace dw
