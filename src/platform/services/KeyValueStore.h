#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

/// Persistent key-value store of the player's progress, kept in one file (`progress.db`).
///
/// Nothing here throws. A write that cannot be stored (disk full, I/O error) writes an error line,
/// returns false and leaves the stored values as they were. A file that is not a readable store is
/// moved aside under a new name beside it (never deleted) and a fresh store is made in its place.
/// Use a store from one thread at a time.
class KeyValueStore {
  struct Impl;

 public:
  /// Opens (or creates) the store file; null, with an error line and the file untouched, only when the path can't be used now.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  /// A store that lives in memory only, starting with a copy of `copyOf` when that is a readable store of ours;
  /// it never writes to any file. What plays on when the store file can't be used.
  static std::unique_ptr<KeyValueStore> OpenInMemory(const std::filesystem::path& copyOf = {});
  /// Closes the file; a batch still open is rolled back.
  ~KeyValueStore();
  /// One object per open file.
  KeyValueStore(const KeyValueStore&) = delete;
  /// One object per open file.
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// A stored value as the file holds it, for readers that check its type themselves.
  struct Value {
    /// The storage class SQLite gives the value; Missing when the key is not stored.
    enum class Type { Missing, Integer, Real, Text, Blob };
    Type type = Type::Missing;
    int64_t integer = 0;
    double real = 0.0;
    /// The text, or the blob's bytes.
    std::string text;
  };
  /// The value under the key with its type.
  Value Get(std::string_view key) const;
  /// Whether a value of any type is stored under the key.
  bool HasKey(std::string_view key) const;
  /// Integer value, or `fallback` when missing or not an integer.
  int64_t GetInt(std::string_view key, int64_t fallback) const;
  /// Text value, or `fallback` when missing or not text.
  std::string GetString(std::string_view key, std::string_view fallback) const;
  /// Stores an integer under the key, replacing any value; false when it could not be stored.
  bool SetInt(std::string_view key, int64_t value);
  /// Stores text under the key, replacing any value; false when it could not be stored.
  bool SetString(std::string_view key, std::string_view value);
  /// Removes the key if present; false when the removal could not be stored.
  bool DeleteKey(std::string_view key);

  /// Several writes in one transaction: begins on construction, Commit() makes them durable, destruction without Commit() rolls back.
  /// Batches nest (an inner batch's writes last once the outermost commits); a batch whose store is closed does nothing.
  class Batch {
   public:
    /// Takes over the batch; the moved-from object ends nothing.
    Batch(Batch&& other) noexcept;
    /// A batch is ended once, by one object.
    Batch(const Batch&) = delete;
    /// A batch is ended once, by one object.
    Batch& operator=(const Batch&) = delete;
    /// A batch is ended once, by one object.
    Batch& operator=(Batch&&) = delete;
    /// Rolls back the batch's writes unless it was committed.
    ~Batch();
    /// Keeps all the batch's writes, or none (false, with an error line) if one failed, an inner batch is open or it already ended.
    bool Commit();

   private:
    friend class KeyValueStore;
    Batch(std::weak_ptr<Impl> store, uint64_t id);
    std::weak_ptr<Impl> store_;
    uint64_t id_ = 0;
  };

  /// Starts a batch; every write until it ends belongs to it.
  Batch BeginBatch();
  /// Whether writes last only as long as this object.
  bool InMemory() const;
  /// The store file.
  const std::filesystem::path& Path() const;
  /// Where an unreadable file found at the store's place was moved when it opened; nothing otherwise.
  const std::optional<std::filesystem::path>& MovedAsideTo() const;
  /// Called after every write that has reached the file: each committed outermost batch and each write
  /// made outside a batch. A platform whose files live elsewhere as well (the browser's IndexedDB) copies them there.
  void SetOnWritten(std::function<void()> onWritten);

 private:
  explicit KeyValueStore(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace dw
