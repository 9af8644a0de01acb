#pragma once
// Thin owners of SQLite's C handles, and its errors as exceptions that carry
// the store's file name.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

// A store could not be opened, read or written. what() is "<file>: <reason>".
class StoreError : public std::runtime_error {
  public:
    StoreError(const std::string& file, const std::string& reason, int code = SQLITE_ERROR)
        : std::runtime_error(file + ": " + reason), code_(code) {}
    int Code() const { return code_; }  // SQLite's primary result code

  private:
    int code_;
};

// What a user is told for SQLite's result `rc` on connection `db`.
std::string StoreReason(sqlite3* db, int rc);

class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, const std::string& file, std::string_view sql);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& o) noexcept : stmt_(o.stmt_), file_(std::move(o.file_)) {
        o.stmt_ = nullptr;
    }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW or SQLITE_DONE; anything else throws StoreError.
    int Step();
    // Ready for the next binding; bindings are cleared too.
    void Reset();

  private:
    sqlite3_stmt* stmt_ = nullptr;
    std::string file_;
};

// Runs statements without results; throws StoreError.
void Exec(sqlite3* db, const std::string& file, const char* sql);

}  // namespace vx
