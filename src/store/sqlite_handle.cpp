/*
 * Turns SQLite result codes into reasons a user can read and into StoreError exceptions, and owns
 * prepared statements. Statements are prepared as persistent. Step throws on anything but a row or
 * done, and resets the statement first so it can be used again. Reset also clears the bindings
 * before the next use.
 */
#include "store/sqlite_handle.h"

namespace vx {

std::string StoreReason(sqlite3* db, int rc) {
    // Masking with 0xFF keeps only the primary code of an extended result, so for example an
    // extended busy code falls into the SQLITE_BUSY case.
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "locked by another program for longer than the wait allows";
        case SQLITE_READONLY:
            return "read-only";
        case SQLITE_NOTADB:
            return "not a weld store (not an SQLite database)";
        case SQLITE_CORRUPT:
            return "corrupt (" + std::string(sqlite3_errstr(rc)) + ")";
        case SQLITE_CANTOPEN:
            return "cannot be opened";
        case SQLITE_FULL:
            return "the disk is full";
        default:
            break;
    }
    // For other codes the connection's own message is used when there is a connection, because it
    // names the actual failure; without one, the generic text for the code is used.
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

Statement::Statement(sqlite3* db, const std::string& file, std::string_view sql) : file_(file) {
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // Whatever prepare left in stmt_ is released before the throw; sqlite3_finalize accepts a
        // null pointer.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw StoreError(file, StoreReason(db, rc), rc);
    }
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The statement held now is finalized before the other's is taken, and the source is left
        // null so its destructor finalizes nothing.
        sqlite3_finalize(stmt_);
        stmt_ = o.stmt_;
        file_ = std::move(o.file_);
        o.stmt_ = nullptr;
    }
    return *this;
}

int Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
    sqlite3* db = sqlite3_db_handle(stmt_);
    // The reason is captured before the reset so it describes the failed step; the reset then
    // leaves the statement usable after the throw.
    const std::string reason = StoreReason(db, rc);
    sqlite3_reset(stmt_);
    throw StoreError(file_, reason, rc);
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    // Clearing the bindings keeps a value bound by an earlier use from carrying into the next one.
    sqlite3_clear_bindings(stmt_);
}

void Exec(sqlite3* db, const std::string& file, const char* sql) {
    // sqlite3_exec runs each semicolon-separated statement in turn and stops at the first error.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw StoreError(file, StoreReason(db, rc), rc);
}

}  // namespace vx
