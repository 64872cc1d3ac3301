#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Creates the database file owner-only (0600) before SQLite opens it, and tightens the log and
// journal files an earlier run left: SQLite gives those the database file's mode, so the whole
// set stays private whatever the umask.
void PrepareOwnerOnlyDatabase(const std::filesystem::path& file);

// Owns one SQLite connection. Every failure becomes a StorageError naming the file and quoting
// SQLite's own message, because "database disk image is malformed" is what a support request needs.
class SqliteDatabase {
  public:
    // Opens the file for reading and writing, creating it when missing.
    explicit SqliteDatabase(std::string file);

    // Runs statements that return nothing worth keeping (pragmas, schema).
    void Execute(const char* sql);

    [[noreturn]] void Fail(std::string_view action) const;

    sqlite3* Handle() const { return mDb.get(); }
    const std::string& File() const { return mFile; }

  private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::string mFile;
    std::unique_ptr<sqlite3, Closer> mDb;
};

// A prepared statement, kept for the life of its connection and reused for every call.
class SqliteStatement {
  public:
    SqliteStatement(SqliteDatabase& db, std::string_view sql);

    // Binds bytes as a BLOB: the length travels with them, so NUL and non-UTF-8 bytes survive.
    void BindBytes(int index, std::string_view bytes);
    void BindInt64(int index, std::int64_t value);

    // Advances to the next row; false once the statement has finished.
    bool Step();
    // Finishes the current use: releases any read snapshot and forgets the bound values.
    void Reset();

    int ColumnType(int column) const;
    std::int64_t ColumnInt64(int column) const;
    std::string ColumnBytes(int column) const;

  private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    SqliteDatabase* mDb;
    std::unique_ptr<sqlite3_stmt, Finalizer> mStatement;
};

// Resets a statement when a call ends, however it ends, so a thrown error or an early return never
// leaves a read transaction open (which would also stop WAL checkpoints).
class StatementUse {
  public:
    explicit StatementUse(SqliteStatement& statement) : mStatement(statement) {}
    ~StatementUse() { mStatement.Reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    SqliteStatement& operator*() const { return mStatement; }
    SqliteStatement* operator->() const { return &mStatement; }

  private:
    SqliteStatement& mStatement;
};

}  // namespace engine
