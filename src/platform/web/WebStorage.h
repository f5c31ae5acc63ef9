#pragma once
#include <string>

namespace dw {

/// The browser build's data folder, `/data`: a folder in memory whose files are kept in the page's
/// IndexedDB, read from there before the game starts and written back when asked from here (the
/// bookkeeping, the one-tab lock and the damaged-file checks live in web/pre.js).
namespace WebStorage {

/// The folder the game keeps its data in.
constexpr const char* kDataFolder = "/data";
/// Writes what changed in the folder since the last store to IndexedDB, when anything did; one store
/// at a time, the next one queued behind it.
void StoreChanges();
/// Stores the folder now, changed or not (the page is going away).
void StoreNow();
/// Shows one line on the page about the saved progress (a line shown already is not repeated); a
/// `passing` one goes after a while.
void ShowNotice(const std::string& line, bool passing);

}  // namespace WebStorage

}  // namespace dw
