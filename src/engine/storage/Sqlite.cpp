/*
 * Wraps SQLite's C interface so that connections and statements are freed by their owners and
 * failed calls surface as StorageError. PrepareOwnerOnlyDatabase is a separate step that the
 * constructor does not take, so it has to run before the file is opened. After that a statement is
 * prepared once and goes round a cycle of binding, stepping, reading columns and Reset. A
 * statement keeps a bare pointer to its SqliteDatabase, so that object must stay at the same
 * address while the statement is in use.
 */
#include "engine/storage/Sqlite.h"

#include <sqlite3.h>

#include <utility>

#include "engine/storage/Files.h"
#include "engine/storage/StorageError.h"

namespace engine {

void PrepareOwnerOnlyDatabase(const std::filesystem::path& file) {
    MakeOwnerOnlyFile(file);
    // The suffix goes after the whole name, as SQLite does it: "a.db" gives "a.db-wal".
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        RestrictToOwnerIfExists(std::filesystem::path(file.string() + suffix));
    }
}

void SqliteDatabase::Closer::operator()(sqlite3* db) const {
    // With statements still open, the v2 close defers the real close until the last one is
    // finalized, so destruction order does not matter.
    sqlite3_close_v2(db);
}

SqliteDatabase::SqliteDatabase(std::string file) : mFile(std::move(file)) {
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_URI: the name is always taken literally, never parsed for options.
    const int rc = sqlite3_open_v2(mFile.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can return a handle even when opening fails. Owning it before the checks means a
    // throw below still closes it.
    mDb.reset(raw);
    // Without a handle there is no connection to ask for a message, so the text comes from the
    // result code.
    if (!mDb) {
        throw StorageError("cannot open '" + mFile + "': " + sqlite3_errstr(rc));
    }
    if (rc != SQLITE_OK) {
        Fail("cannot open");
    }
    sqlite3_extended_result_codes(mDb.get(), 1);
}

void SqliteDatabase::Execute(const char* sql) {
    if (sqlite3_exec(mDb.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail(std::string("cannot run \"") + sql + "\" on");
    }
}

// The message belongs to the latest call on the connection, so call this before making another
// one.
void SqliteDatabase::Fail(std::string_view action) const {
    throw StorageError(std::string(action) + " '" + mFile + "': " + sqlite3_errmsg(mDb.get()));
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : mDb(&db) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a string_view need not end in NUL.
    const int rc = sqlite3_prepare_v3(db.Handle(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    mStatement.reset(raw);
    if (rc != SQLITE_OK) {
        db.Fail("cannot prepare \"" + std::string(sql) + "\" for");
    }
}

// SQLITE_STATIC means SQLite does not copy: the caller's bytes must stay alive and unchanged until
// Reset or a new binding. Indexes start at 1.
void SqliteStatement::BindBytes(int index, std::string_view bytes) {
    // A null pointer would bind SQL NULL instead of an empty value.
    const int rc = bytes.empty() ? sqlite3_bind_zeroblob(mStatement.get(), index, 0)
                                 : sqlite3_bind_blob64(mStatement.get(), index, bytes.data(), bytes.size(),
                                                       SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        mDb->Fail("cannot bind a value for");
    }
}

void SqliteStatement::BindInt64(int index, std::int64_t value) {
    if (sqlite3_bind_int64(mStatement.get(), index, value) != SQLITE_OK) {
        mDb->Fail("cannot bind a value for");
    }
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(mStatement.get());
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    mDb->Fail("cannot use");
}

void SqliteStatement::Reset() {
    // The outcome of the last step was already reported by Step.
    sqlite3_reset(mStatement.get());
    // sqlite3_reset keeps bindings, so they are cleared here, which also drops pointers into the
    // caller's bytes.
    sqlite3_clear_bindings(mStatement.get());
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(mStatement.get(), column);
}

std::int64_t SqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(mStatement.get(), column);
}

std::string SqliteStatement::ColumnBytes(int column) const {
    // The pointer lasts only until the next step or reset, hence the copy. NULL and an empty blob
    // both come back as an empty string; ColumnType tells them apart.
    const void* data = sqlite3_column_blob(mStatement.get(), column);
    const int size = sqlite3_column_bytes(mStatement.get(), column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace engine
