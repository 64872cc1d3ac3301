/*
 * Wraps an SQLite connection, its prepared statements and its transactions in owning objects that
 * turn SQLite error codes into DatabaseError. Database prepares a Statement, which is bound,
 * stepped and read, and which points back to its Database to report failures. Statements and
 * transactions must therefore not outlive the connection they came from. A Transaction brackets
 * work done through the same connection.
 */
#include "server/Database.h"

#include <sqlite3.h>

#include "engine/storage/Sqlite.h"
#include "engine/storage/StorageError.h"

namespace lumbra::server {

Database::Database(const std::string& path, Access access) {
    const std::string name = path.empty() ? ":memory:" : path;
    if (!path.empty() && access == Access::ReadWrite) {
        // Accounts with names and e-mail addresses: for the owner's eyes only.
        try {
            engine::PrepareOwnerOnlyDatabase(path);
        } catch (const engine::StorageError& error) {
            throw DatabaseError("cannot open database '" + name + "': " + error.what());
        }
    }
    // FULLMUTEX makes SQLite serialise calls on this connection, so threads may share the handle.
    const int flags =
        (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(name.c_str(), &mHandle, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is copied before
        // the close frees it, and the close is needed here because the destructor does not run
        // after a throwing constructor.
        const std::string message = mHandle ? sqlite3_errmsg(mHandle) : "out of memory";
        sqlite3_close(mHandle);
        mHandle = nullptr;
        throw DatabaseError("cannot open database '" + name + "': " + message);
    }
    // Waits up to 5 seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(mHandle, 5000);
}

Database::~Database() {
    sqlite3_close(mHandle);
}

void Database::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    const std::string text(sql);
    if (sqlite3_exec(mHandle, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("execute");
    }
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* handle = nullptr;
    if (sqlite3_prepare_v2(mHandle, sql.data(), static_cast<int>(sql.size()), &handle, nullptr) !=
        SQLITE_OK) {
        Fail("prepare");
    }
    return Statement(*this, handle);
}

int64_t Database::Changes() const {
    return sqlite3_changes64(mHandle);
}

void Database::Fail(std::string_view what) const {
    throw DatabaseError("database " + std::string(what) + " failed: " + sqlite3_errmsg(mHandle));
}

Statement::Statement(Database& database, sqlite3_stmt* handle) : mDatabase(&database), mHandle(handle) {}

Statement::Statement(Statement&& other) noexcept : mDatabase(other.mDatabase), mHandle(other.mHandle) {
    // Leaves the moved-from object with a null handle, which finalize ignores, so the statement is
    // released once.
    other.mHandle = nullptr;
}

Statement::~Statement() {
    sqlite3_finalize(mHandle);
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // step. Parameter indexes start at 1.
    if (sqlite3_bind_text(mHandle, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        mDatabase->Fail("bind");
    }
    return *this;
}

Statement& Statement::Bind(int index, const std::optional<std::string>& text) {
    if (!text) {
        if (sqlite3_bind_null(mHandle, index) != SQLITE_OK) {
            mDatabase->Fail("bind");
        }
        return *this;
    }
    return Bind(index, std::string_view(*text));
}

Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(mHandle, index, value) != SQLITE_OK) {
        mDatabase->Fail("bind");
    }
    return *this;
}

void Statement::Reset() {
    // A reset keeps the old bindings, so they are cleared separately; a parameter not bound again
    // is then NULL.
    sqlite3_reset(mHandle);
    sqlite3_clear_bindings(mHandle);
}

bool Statement::Step() {
    const int result = sqlite3_step(mHandle);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    mDatabase->Fail("step");
}

void Statement::Run() {
    while (Step()) {
    }
}

std::string Statement::Text(int column) const {
    return OptionalText(column).value_or(std::string());
}

std::optional<std::string> Statement::OptionalText(int column) const {
    if (sqlite3_column_type(mHandle, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length. Using the count keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mHandle, column));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(mHandle, column)));
}

int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(mHandle, column);
}

Transaction::Transaction(Database& database) : mDatabase(database) {
    // IMMEDIATE takes the write lock at the start, so contention shows up here and not midway
    // through the work. Transactions on one connection cannot nest.
    mDatabase.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!mDone) {
        try {
            mDatabase.Execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more can be done in a destructor; SQLite rolls back on its own when the
            // connection closes.
        }
    }
}

void Transaction::Commit() {
    mDatabase.Execute("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still tries to roll back.
    mDone = true;
}

}  // namespace lumbra::server
