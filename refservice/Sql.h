#pragma once

// What the store's source files share: a prepared statement with bound
// parameters, and the lease of a pooled connection for one call. Only the
// store includes this.

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "refservice/Store.h"

namespace tandemlark::refservice::sql {

// One prepared statement, finalised on scope exit. Values reach SQL only as
// bound parameters.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    Statement(sqlite3* db, const std::string& sql) : Statement(db, sql.c_str()) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, int value) {
        if (stmt_) sqlite3_bind_int(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, long long value) {
        if (stmt_) sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, double value) {
        if (stmt_) sqlite3_bind_double(stmt_, index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view value) {
        if (stmt_)
            sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        return *this;
    }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bindBlob(int index, std::string_view bytes) {
        if (stmt_) sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindNull(int index) {
        if (stmt_) sqlite3_bind_null(stmt_, index);
        return *this;
    }
    // NULL for a value that is not there (no number, an empty text).
    Statement& bindOrNull(int index, const std::optional<int>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }
    Statement& bindOrNull(int index, std::string_view value) {
        return value.empty() ? bindNull(index) : bind(index, value);
    }
    // Steps to the next row; false at the end or on an error.
    bool step() {
        unservable_ = false;
        return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW;
    }
    // Runs a statement that returns no rows; false on an error.
    bool run() {
        if (!stmt_) return false;
        const int rc = sqlite3_step(stmt_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Makes the statement ready to run again with new parameters.
    void reset() {
        if (!stmt_) return;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // A whole number of the row; one outside int makes the row unservable
    // (read as 0) rather than wrapping around.
    int integer(int col) const {
        const sqlite3_int64 value = sqlite3_column_int64(stmt_, col);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            unservable_ = true;
            return 0;
        }
        return static_cast<int>(value);
    }
    // A number of the row; one that is not finite or beyond `bound` makes
    // the row unservable.
    double real(int col, double bound) const {
        const double value = sqlite3_column_double(stmt_, col);
        if (!std::isfinite(value) || std::fabs(value) > bound) {
            unservable_ = true;
            return 0;
        }
        return value;
    }
    // Whether the row last stepped to holds a value the service cannot serve.
    bool unservable() const { return unservable_; }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string text(int col) const {
        const auto* p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::string blob(int col) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    mutable bool unservable_ = false;
};

// Runs SQL of our own (no outside text in it); false on an error.
inline bool exec(sqlite3* db, const char* sqlText) {
    return sqlite3_exec(db, sqlText, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction, rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db), open_(exec(db, "BEGIN IMMEDIATE")) {}
    ~Transaction() {
        if (open_) exec(db_, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool open() const { return open_; }
    bool commit() {
        if (!open_) return false;
        open_ = false;
        if (exec(db_, "COMMIT")) return true;
        exec(db_, "ROLLBACK");
        return false;
    }

  private:
    sqlite3* db_;
    bool open_;
};

}  // namespace tandemlark::refservice::sql

namespace tandemlark::refservice {

// A connection taken from the store's pool for one call.
class Store::Lease {
  public:
    explicit Lease(Store& store) : store_(store), db_(store.acquire()) {}
    ~Lease() { store_.release(db_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    operator sqlite3*() const { return db_; }

  private:
    Store& store_;
    sqlite3* db_;
};

}  // namespace tandemlark::refservice
