#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lumbra::server {

class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Statement;

// One SQLite connection. Values only ever reach SQL as bound parameters.
class Database {
  public:
    enum class Access { ReadWrite, ReadOnly };

    // An empty path opens a private in-memory database. ReadOnly opens an existing file without
    // creating it or changing its permissions, and every write through it fails.
    explicit Database(const std::string& path, Access access = Access::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Execute(std::string_view sql);
    Statement Prepare(std::string_view sql);
    int64_t Changes() const;

  private:
    friend class Statement;
    [[noreturn]] void Fail(std::string_view what) const;

    sqlite3* mHandle = nullptr;
};

class Statement {
  public:
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    Statement& Bind(int index, const std::optional<std::string>& text);
    Statement& Bind(int index, int64_t value);

    // Makes the statement ready to run again with new bindings.
    void Reset();

    // True while a row is available; false once the statement is done.
    bool Step();
    void Run();

    std::string Text(int column) const;
    std::optional<std::string> OptionalText(int column) const;
    int64_t Integer(int column) const;

  private:
    friend class Database;
    Statement(Database& database, sqlite3_stmt* handle);

    Database* mDatabase;
    sqlite3_stmt* mHandle;
};

// Commits when Commit() is called; rolls back if the scope is left without it.
class Transaction {
  public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

  private:
    Database& mDatabase;
    bool mDone = false;
};

}  // namespace lumbra::server
