#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <bit>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Sqlite.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

constexpr std::string_view kInMemoryName = ":memory:";

// The type a key was last written with. Stored, so the numbers must never change.
enum class Kind : std::int64_t { Int = 1, Float = 2, String = 3 };

// Keys are BLOBs so that any byte string is a key and comparison is byte-exact (case-sensitive).
// The value column has no type affinity: SQLite keeps each value exactly as bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS key_values("
    "key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";

// Reports a damaged file before anything writes to it. quick_check reads every page, which is
// cheap for a settings file, and catches a truncated file that would otherwise surface as a
// failure somewhere in the middle of a game.
void CheckIntegrity(SqliteDatabase& db) {
    std::string problems;
    try {
        SqliteStatement check(db, "PRAGMA quick_check");
        StatementUse use(check);
        while (use->Step()) {
            std::string line = use->ColumnBytes(0);
            if (line == "ok") {
                continue;
            }
            if (!problems.empty()) {
                problems += "; ";
            }
            problems += line;
        }
    } catch (const StorageError&) {
        // A file too broken to check at all; anything else (a lock held by another process, an
        // I/O error) is not damage and keeps its own message.
        const int code = sqlite3_errcode(db.Handle()) & 0xff;
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
            throw;
        }
        problems = sqlite3_errmsg(db.Handle());
    }
    if (!problems.empty()) {
        throw StoreDamagedError("the key/value store '" + db.File() + "' is damaged: " + problems);
    }
}

void UseWriteAheadLog(SqliteDatabase& db) {
    SqliteStatement pragma(db, "PRAGMA journal_mode=WAL");
    StatementUse use(pragma);
    const std::string mode = use->Step() ? use->ColumnBytes(0) : std::string();
    if (mode != "wal" && db.File() != kInMemoryName) {
        // Commits stay safe from a killed process in any journal mode; only speed suffers.
        Log::Warning("key/value store '" + db.File() + "' runs without a write-ahead log (journal mode '" +
                     mode + "')");
    }
}

// The store holds the player's state: its folder and files are for their owner only.
void PrepareFiles(const std::filesystem::path& file) {
    try {
        if (file.has_parent_path()) {
            CreatePrivateFolders(file.parent_path());
        }
        PrepareOwnerOnlyDatabase(file);
    } catch (const StorageError& error) {
        throw StorageError("cannot prepare the key/value store '" + file.string() + "': " + error.what());
    }
}

// What a key holds, when it holds the asked-for kind.
struct StoredValue {
    std::int64_t kind;
    int type;
    std::int64_t number;
    std::string bytes;
};

KeyValueStore::ValueKind KindFrom(std::int64_t stored) {
    switch (stored) {
        case static_cast<std::int64_t>(Kind::Int):
            return KeyValueStore::ValueKind::Int;
        case static_cast<std::int64_t>(Kind::Float):
            return KeyValueStore::ValueKind::Float;
        case static_cast<std::int64_t>(Kind::String):
            return KeyValueStore::ValueKind::String;
        default:
            return KeyValueStore::ValueKind::Other;
    }
}

SqliteDatabase OpenPrepared(const std::filesystem::path& file) {
    SqliteDatabase db(file.string());
    // Waits out a previous instance that is still shutting down, then reports the file as busy.
    sqlite3_busy_timeout(db.Handle(), 2000);
    // One process owns the file while it is open: a second instance of the program cannot
    // interleave its writes, and the log index lives in memory instead of a shared file, which
    // makes each read several times cheaper.
    try {
        db.Execute("PRAGMA locking_mode=EXCLUSIVE");
        CheckIntegrity(db);
        UseWriteAheadLog(db);
        // NORMAL, not FULL: in WAL mode a commit has handed its log frames to the operating
        // system before it returns, so it survives the process being killed; only the fsync is
        // deferred to the next checkpoint. FULL would add an fsync to every coin change on the
        // main thread to cover power loss as well, which Save (called on pause and quit) covers.
        db.Execute("PRAGMA synchronous=NORMAL");
        db.Execute(kSchema);
    } catch (const StoreDamagedError&) {
        throw;
    } catch (const StorageError& error) {
        const int code = sqlite3_errcode(db.Handle()) & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            throw StoreDamagedError(error.what());
        }
        throw;
    }
    return db;
}

}  // namespace

struct KeyValueStore::Impl {
    explicit Impl(const std::filesystem::path& file)
        : path(file),
          db(OpenPrepared(file)),
          get(db, "SELECT kind, value FROM key_values WHERE key = ?1"),
          set(db, "INSERT OR REPLACE INTO key_values(key, kind, value) VALUES(?1, ?2, ?3)"),
          has(db, "SELECT 1 FROM key_values WHERE key = ?1"),
          copy(db,
               "INSERT OR REPLACE INTO key_values(key, kind, value) "
               "SELECT ?2, kind, value FROM key_values WHERE key = ?1"),
          remove(db, "DELETE FROM key_values WHERE key = ?1"),
          removeAll(db, "DELETE FROM key_values"),
          checkpoint(db, "PRAGMA wal_checkpoint(TRUNCATE)") {}

    // What `key` holds, of whatever kind; the value's bytes only for strings.
    std::optional<StoredValue> Row(std::string_view key) {
        std::lock_guard lock(mutex);
        StatementUse use(get);
        use->BindBytes(1, key);
        if (!use->Step()) {
            return std::nullopt;
        }
        StoredValue value{use->ColumnInt64(0), use->ColumnType(1), use->ColumnInt64(1), {}};
        if (value.kind == static_cast<std::int64_t>(Kind::String)) {
            value.bytes = use->ColumnBytes(1);
        }
        return value;
    }

    // What `key` holds when it holds `kind`. Another kind is reported: a record written by one
    // part of a program and read by another as something else is a fault or an edited file, and
    // the reader's default must not pass for the value without a word.
    std::optional<StoredValue> Lookup(std::string_view key, Kind kind) {
        auto value = Row(key);
        if (value && value->kind != static_cast<std::int64_t>(kind)) {
            Log::Warning("key/value store '" + path.string() + "': key '" + std::string(key) +
                         "' is stored as " + std::string(KeyValueStore::KindName(KindFrom(value->kind))) +
                         " but read as " +
                         std::string(KeyValueStore::KindName(KindFrom(static_cast<std::int64_t>(kind)))) +
                         "; using the default");
            return std::nullopt;
        }
        return value;
    }

    void Changed(std::optional<std::string_view> key, const KeyValueStore::WrittenValue* value = nullptr) {
        if (listener) {
            listener(key, value);
        }
    }

    void Write(std::string_view key, Kind kind, std::int64_t number) {
        std::lock_guard lock(mutex);
        StatementUse use(set);
        use->BindBytes(1, key);
        use->BindInt64(2, static_cast<std::int64_t>(kind));
        use->BindInt64(3, number);
        use->Step();
        const KeyValueStore::WrittenValue value{KindFrom(static_cast<std::int64_t>(kind)), number, {}};
        Changed(key, &value);
    }

    void Write(std::string_view key, std::string_view bytes) {
        std::lock_guard lock(mutex);
        StatementUse use(set);
        use->BindBytes(1, key);
        use->BindInt64(2, static_cast<std::int64_t>(Kind::String));
        use->BindBytes(3, bytes);
        use->Step();
        const KeyValueStore::WrittenValue value{KeyValueStore::ValueKind::String, 0, bytes};
        Changed(key, &value);
    }

    // A value of the wrong shape can only come from outside (an edited or foreign file); the
    // caller gets its default, and the log says which key was bad.
    void Damaged(std::string_view key, std::string_view what) const {
        Log::Warning("key/value store '" + path.string() + "': key '" + std::string(key) + "' holds " +
                     std::string(what) + "; using the default");
    }

    std::filesystem::path path;
    std::mutex mutex;
    KeyValueStore::WriteListener listener;
    SqliteDatabase db;
    SqliteStatement get;
    SqliteStatement set;
    SqliteStatement has;
    SqliteStatement copy;
    SqliteStatement remove;
    SqliteStatement removeAll;
    SqliteStatement checkpoint;
};

KeyValueStore::KeyValueStore(const std::filesystem::path& file) {
    if (file != kInMemoryName) {
        PrepareFiles(file);
    }
    mImpl = std::make_unique<Impl>(file);
}

KeyValueStore KeyValueStore::InMemory() {
    return KeyValueStore(std::make_unique<Impl>(std::filesystem::path(kInMemoryName)));
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

std::optional<std::int32_t> KeyValueStore::TryGetInt(std::string_view key) const {
    const auto stored = mImpl->Lookup(key, Kind::Int);
    if (!stored) {
        return std::nullopt;
    }
    if (stored->type != SQLITE_INTEGER || stored->number < std::numeric_limits<std::int32_t>::min() ||
        stored->number > std::numeric_limits<std::int32_t>::max()) {
        mImpl->Damaged(key, "a value that is not a 32-bit integer");
        return std::nullopt;
    }
    return static_cast<std::int32_t>(stored->number);
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return TryGetInt(key).value_or(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    mImpl->Write(key, Kind::Int, value);
}

// Floats are stored as their bit pattern: SQLite turns a bound NaN into NULL, and the bits give an
// exact round trip for every value, negative zero and infinities included.
float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto stored = mImpl->Lookup(key, Kind::Float);
    if (!stored) {
        return defaultValue;
    }
    if (stored->type != SQLITE_INTEGER || stored->number < 0 ||
        stored->number > std::numeric_limits<std::uint32_t>::max()) {
        mImpl->Damaged(key, "a value that is not a float");
        return defaultValue;
    }
    return std::bit_cast<float>(static_cast<std::uint32_t>(stored->number));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    mImpl->Write(key, Kind::Float, std::bit_cast<std::uint32_t>(value));
}

std::optional<std::string> KeyValueStore::TryGetString(std::string_view key) const {
    auto stored = mImpl->Lookup(key, Kind::String);
    if (!stored) {
        return std::nullopt;
    }
    if (stored->type != SQLITE_BLOB && stored->type != SQLITE_TEXT) {
        mImpl->Damaged(key, "a value that is not a string");
        return std::nullopt;
    }
    return std::move(stored->bytes);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto stored = TryGetString(key);
    return stored ? std::move(*stored) : std::string(defaultValue);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    mImpl->Write(key, value);
}

std::optional<KeyValueStore::ValueKind> KeyValueStore::KindOf(std::string_view key) const {
    const auto stored = mImpl->Row(key);
    if (!stored) {
        return std::nullopt;
    }
    return KindFrom(stored->kind);
}

std::string_view KeyValueStore::KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return "an integer";
        case ValueKind::Float:
            return "a float";
        case ValueKind::String:
            return "a string";
        case ValueKind::Other:
            break;
    }
    return "an unknown kind";
}

bool KeyValueStore::CopyKey(std::string_view from, std::string_view to) {
    std::lock_guard lock(mImpl->mutex);
    StatementUse use(mImpl->copy);
    use->BindBytes(1, from);
    use->BindBytes(2, to);
    mImpl->Changed(to);
    use->Step();
    return sqlite3_changes(mImpl->db.Handle()) > 0;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mImpl->mutex);
    StatementUse use(mImpl->has);
    use->BindBytes(1, key);
    return use->Step();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mImpl->mutex);
    StatementUse use(mImpl->remove);
    use->BindBytes(1, key);
    mImpl->Changed(key);
    use->Step();
}

void KeyValueStore::DeleteKeys(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return;
    }
    std::lock_guard lock(mImpl->mutex);
    mImpl->db.Execute("BEGIN IMMEDIATE");
    try {
        for (const std::string& key : keys) {
            StatementUse use(mImpl->remove);
            use->BindBytes(1, key);
            use->Step();
            mImpl->Changed(key);
        }
        mImpl->db.Execute("COMMIT");
    } catch (...) {
        // Nothing of the batch stays deleted; the connection is ready for the next call.
        sqlite3_exec(mImpl->db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::StringsWithPrefix(
    std::string_view prefix) const {
    // Keys compare as bytes, so the keys with the prefix are one range of the primary key: from
    // the prefix up to (not including) the prefix with its last byte that can grow grown by one.
    std::string upper(prefix);
    while (!upper.empty() && static_cast<unsigned char>(upper.back()) == 0xff) {
        upper.pop_back();
    }
    if (!upper.empty()) {
        upper.back() = static_cast<char>(static_cast<unsigned char>(upper.back()) + 1);
    }
    std::lock_guard lock(mImpl->mutex);
    SqliteStatement range(mImpl->db, upper.empty()
                                         ? "SELECT key, value FROM key_values WHERE key >= ?1 AND kind = ?3 "
                                           "ORDER BY key"
                                         : "SELECT key, value FROM key_values WHERE key >= ?1 AND key < ?2 "
                                           "AND kind = ?3 ORDER BY key");
    StatementUse use(range);
    use->BindBytes(1, prefix);
    if (!upper.empty()) {
        use->BindBytes(2, upper);
    }
    use->BindInt64(3, static_cast<std::int64_t>(Kind::String));
    std::vector<std::pair<std::string, std::string>> rows;
    while (use->Step()) {
        rows.emplace_back(use->ColumnBytes(0), use->ColumnBytes(1));
    }
    return rows;
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mImpl->mutex);
    StatementUse use(mImpl->removeAll);
    mImpl->Changed(std::nullopt);
    use->Step();
}

void KeyValueStore::Save() {
    std::lock_guard lock(mImpl->mutex);
    StatementUse use(mImpl->checkpoint);
    while (use->Step()) {
    }
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::lock_guard lock(mImpl->mutex);
    SqliteStatement all(mImpl->db, "SELECT key, kind, value FROM key_values ORDER BY key");
    StatementUse use(all);
    std::vector<Entry> entries;
    while (use->Step()) {
        const ValueKind kind = KindFrom(use->ColumnInt64(1));
        if (kind == ValueKind::Other) {
            continue;
        }
        Entry entry{use->ColumnBytes(0), kind, 0, {}};
        if (kind == ValueKind::String) {
            entry.bytes = use->ColumnBytes(2);
        } else {
            entry.number = use->ColumnInt64(2);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void KeyValueStore::Put(const Entry& entry) {
    switch (entry.kind) {
        case ValueKind::Int:
            mImpl->Write(entry.key, Kind::Int, entry.number);
            break;
        case ValueKind::Float:
            mImpl->Write(entry.key, Kind::Float, entry.number);
            break;
        case ValueKind::String:
            mImpl->Write(entry.key, entry.bytes);
            break;
        case ValueKind::Other:
            break;
    }
}

std::optional<KeyValueStore::Entry> KeyValueStore::EntryOf(std::string_view key) const {
    const auto row = mImpl->Row(key);
    if (!row) {
        return std::nullopt;
    }
    const ValueKind kind = KindFrom(row->kind);
    if (kind == ValueKind::Other) {
        return std::nullopt;
    }
    Entry entry{std::string(key), kind, 0, {}};
    if (kind == ValueKind::String) {
        entry.bytes = row->bytes;
    } else {
        entry.number = row->number;
    }
    return entry;
}

void KeyValueStore::SetWriteListener(WriteListener listener) {
    std::lock_guard lock(mImpl->mutex);
    mImpl->listener = std::move(listener);
}

const std::filesystem::path& KeyValueStore::File() const {
    return mImpl->path;
}

}  // namespace engine
