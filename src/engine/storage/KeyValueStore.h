#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The per-device key/value settings: integers, floats and strings under case-sensitive keys.
//
// A key holds the type it was last written with; reading it as another type gives the caller's
// default and a warning naming the key and both kinds. Every Set and Delete is committed before it returns,
// so a write that returned survives the process being killed. Strings are byte strings: NUL and non-UTF-8
// bytes come back unchanged.
//
// Failures (a file that is not a database, a damaged one, a full disk) raise StorageError naming
// the file. A damaged file is never emptied or replaced: what to do with it is the caller's call.
//
// Safe to use from several threads. The file is locked while a store has it open: a second
// store on the same file, in this process or another, gets StorageError (after a short wait).
class KeyValueStore {
  public:
    // Opens or creates the store in `file`, creating missing folders on the way.
    explicit KeyValueStore(const std::filesystem::path& file);
    // A store that lives only as long as the object: for tests and tools.
    static KeyValueStore InMemory();

    // A moved-from store may only be destroyed or assigned to.
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;
    ~KeyValueStore();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);

    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value);

    // The kind a key was last written with; nothing when it is absent. `Other` is a row this
    // store never writes (an outside editor's).
    enum class ValueKind { Int, Float, String, Other };
    std::optional<ValueKind> KindOf(std::string_view key) const;
    static std::string_view KindName(ValueKind kind);

    // As GetInt and GetString, but nothing when the key is absent, holds another kind or a value
    // of the wrong shape; with KindOf a caller tells a missing record from an unreadable one.
    std::optional<std::int32_t> TryGetInt(std::string_view key) const;
    std::optional<std::string> TryGetString(std::string_view key) const;

    // Copies what `from` holds, its kind and bytes exactly as stored (readable or not), to `to`,
    // replacing what `to` held; false when `from` is absent. For keeping a damaged value aside.
    bool CopyKey(std::string_view from, std::string_view to);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Deletes every key of `keys` in one committed transaction: after a kill either all are gone
    // or none is, and a thousand deletions cost one commit, not a thousand.
    void DeleteKeys(const std::vector<std::string>& keys);

    // Every string key that starts with `prefix` with its value, in byte order of the keys; keys
    // of other kinds are left out. For records kept one to a key under a common prefix.
    std::vector<std::pair<std::string, std::string>> StringsWithPrefix(std::string_view prefix) const;
    void DeleteAll();

    // Every write is already safe from a killed process when it returns. Save additionally moves
    // the log into the main file and flushes both to the disk, so a power cut loses nothing
    // either; call it when the application is paused or quits.
    void Save();

    // Every row as stored, in key order: the kind, the number of an integer or float (a float's
    // bits), the bytes of a string. A kind this store never writes is left out.
    struct Entry {
        std::string key;
        ValueKind kind = ValueKind::Int;
        std::int64_t number = 0;
        std::string bytes;
    };
    std::vector<Entry> Entries() const;
    // Writes an entry back as Entries gave it.
    void Put(const Entry& entry);
    // One row as Entries gives it; nothing when absent or of a kind this store never writes.
    std::optional<Entry> EntryOf(std::string_view key) const;
    // What a Set or Put stored, as Entries gives it.
    struct WrittenValue {
        ValueKind kind = ValueKind::Int;
        std::int64_t number = 0;
        std::string_view bytes;
    };
    // Told the key of every write or deletion (nothing: every key, after DeleteAll), on the
    // writing thread with the store locked, so it must not use the store. `value` is what a Set
    // or Put stored, told once it is stored; it is null for a deletion or a CopyKey, whose
    // outcome the listener reads for itself. Empty stops it.
    using WriteListener = std::function<void(std::optional<std::string_view> key, const WrittenValue* value)>;
    void SetWriteListener(WriteListener listener);

    // The file behind the store, or ":memory:".
    const std::filesystem::path& File() const;

  private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine
