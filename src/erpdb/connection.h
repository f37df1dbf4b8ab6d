#pragma once

#include "erpdb/result_set.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::erpdb {

enum class Backend { SQLite, PostgreSQL };

/// A database failure, with the backend's own message.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The company database asked for does not exist (a read never creates it).
class NoSuchDatabase : public DbError {
public:
    using DbError::DbError;
};

/// A database name that cannot be a file name and a database name.
class InvalidDbName : public DbError {
public:
    using DbError::DbError;
};

/// Text from outside that is not exactly one read-only SELECT statement.
class RefusedStatement : public DbError {
public:
    using DbError::DbError;
};

enum class TransactionKind {
    ReadWrite,
    ReadOnly,
    /// Serialises writers across processes (schema migrations, counters).
    Exclusive,
};

/// A narrow connection over either backend. Statements use the placeholders $1, $2, ...
/// (both backends accept them) and every value travels as a bound parameter.
class Connection {
public:
    virtual ~Connection();

    virtual Backend backend() const = 0;
    /// The connection refuses every write (opened read-only).
    virtual bool isReadOnly() const = 0;

    virtual ResultSet query(std::string_view sql, const Params& params = {}) = 0;
    /// Runs a statement and returns the number of rows it changed.
    virtual std::int64_t execute(std::string_view sql, const Params& params = {}) = 0;
    /// Runs several statements of our own text (schema scripts); never outside text.
    virtual void executeScript(std::string_view sql) = 0;

    virtual void begin(TransactionKind kind = TransactionKind::ReadWrite) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    /// Runs SQL text that came from outside: exactly one SELECT statement, read-only,
    /// with nothing bound into it, on a read-only connection, within a time limit.
    /// Anything else raises RefusedStatement.
    virtual ResultSet selectFromOutside(std::string_view sql) = 0;

    /// A name quoted as an SQL identifier (for names of our own: tables, roles).
    virtual std::string quoteIdentifier(std::string_view name) const = 0;
};

/// Rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionKind kind = TransactionKind::ReadWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

/// True when a text starts (after blanks and comments) with the keyword SELECT. The
/// backends add their own checks; this one keeps WITH, VALUES, PRAGMA and the like out.
bool startsWithSelect(std::string_view sql);

} // namespace corvane::erpdb
