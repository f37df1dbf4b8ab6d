#include "erpdb/sqlite_connection.h"

#include "erpdb/outside_answer.h"
#include "erpdb/sql_text.h"
#include "platform/text.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>

namespace corvane::erpdb::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Outside SQL may call no function that reaches into the library: fts3_tokenizer shows
// a tokenizer's address and, with two arguments, registers any pointer as one.
constexpr std::string_view RefusedFunction = "fts3_tokenizer";

// Owns one prepared statement and finalizes it when it leaves scope, unless release() passed it
// on. This is why a throw between prepare and caching leaks nothing. Copying is deleted so two
// owners never finalize the same pointer.
class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt** out() { return &m_stmt; }
    sqlite3_stmt* get() const { return m_stmt; }
    sqlite3_stmt* release() { return std::exchange(m_stmt, nullptr); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(sqlite3* db, bool readOnly, int timeoutMs)
        : m_db(db), m_readOnly(readOnly), m_timeoutMs(timeoutMs)
    {
    }
    // The cached statements are finalized before the handle is closed, because sqlite3_close_v2
    // keeps a handle with live statements open as a zombie until they are gone.
    ~SqliteConnection() override
    {
        clearCache();
        sqlite3_close_v2(m_db);
    }

    Backend backend() const override { return Backend::SQLite; }
    bool isReadOnly() const override { return m_readOnly; }

    // Reset is declared before bind, so whether bind or collect throws or returns, the cached
    // statement is rewound and its bindings cleared before anyone reuses it.
    ResultSet query(std::string_view sql, const Params& params) override
    {
        sqlite3_stmt* stmt = cached(sql);
        Reset reset{stmt};
        bind(stmt, params);
        return collect(stmt);
    }

    // The statement is stepped to its end and any rows are thrown away. sqlite3_changes64 then
    // gives the rows changed by the last completed INSERT, UPDATE or DELETE on this handle, so a
    // statement that changes nothing reports the count left by an earlier one.
    std::int64_t execute(std::string_view sql, const Params& params) override
    {
        sqlite3_stmt* stmt = cached(sql);
        Reset reset{stmt};
        bind(stmt, params);
        collect(stmt);
        return sqlite3_changes64(m_db);
    }

    // Runs any number of statements without the cache. The view is copied because sqlite3_exec
    // needs a NUL-terminated text, and the message SQLite allocates is freed before the throw.
    void executeScript(std::string_view sql) override
    {
        char* message = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errmsg(m_db);
            sqlite3_free(message);
            throw DbError("SQLite: " + why);
        }
    }

    void begin(TransactionKind kind) override
    {
        // IMMEDIATE takes the write lock at once, so a writer waits for another process
        // (busy timeout) instead of failing when it upgrades a read lock later.
        executeScript(kind == TransactionKind::ReadOnly || m_readOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    }
    void commit() override { executeScript("COMMIT"); }
    // ROLLBACK runs only while autocommit is off, so this can be called from cleanup after a
    // failed BEGIN, or after SQLite has already rolled back, without raising a second error.
    void rollback() override
    {
        if (inTransaction())
            executeScript("ROLLBACK");
    }
    bool inTransaction() const override { return sqlite3_get_autocommit(m_db) == 0; }

    ResultSet selectFromOutside(std::string_view sql) override
    {
        if (!m_readOnly)
            throw RefusedStatement("outside SQL runs on a read-only connection only");
        if (!startsWithSelect(sql))
            throw RefusedStatement("only a SELECT statement is accepted");

        Statement stmt;
        const char* tail = nullptr;
        // The authorizer must be in place before prepare, because SQLite consults it while
        // compiling. The guard removes it on every exit, so statements that query and execute
        // prepare later are not filtered.
        sqlite3_set_authorizer(m_db, &SqliteConnection::authorize, nullptr);
        struct ResetAuthorizer {
            sqlite3* db;
            ~ResetAuthorizer() { sqlite3_set_authorizer(db, nullptr, nullptr); }
        } reset{m_db};

        // An empty or comment-only text gives SQLITE_OK with no statement, which the next check
        // refuses. Statement finalizes the result on each throw below.
        const int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), stmt.out(), &tail);
        if (rc != SQLITE_OK)
            throw RefusedStatement(std::string("statement refused: ") + sqlite3_errmsg(m_db));
        if (!stmt.get())
            throw RefusedStatement("no statement");
        // The text after the first statement: for "SELECT 1; -- end" the rest skips to empty and
        // passes; for "SELECT 1; SELECT 2" text remains and the call is refused.
        const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
        if (!skipBlanksAndComments(rest).empty())
            throw RefusedStatement("only one statement is accepted");
        if (!sqlite3_stmt_readonly(stmt.get()))
            throw RefusedStatement("only a statement that reads is accepted");
        if (sqlite3_bind_parameter_count(stmt.get()) != 0)
            throw RefusedStatement("a statement from outside takes no parameters");

        // progress() compares against this deadline every 10000 virtual-machine instructions and
        // interrupts the statement once it is past; step() turns that into a DbError. With the
        // default options the statement gets 10000 ms from here. sqlite3_limit returns the
        // previous length limit, which is kept for ResetLimits.
        m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
        sqlite3_progress_handler(m_db, 10000, &SqliteConnection::progress, this);
        // A function makes no value longer than an answer may hold, so none runs long
        // inside one step, where the time limit cannot reach it.
        const int lengthLimit = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, static_cast<int>(MaxOutsideValueBytes));
        // Destroyed before the authorizer guard and the Statement, so on return or throw the
        // progress handler is removed and the old length limit restored; query and execute
        // therefore run with no time limit.
        struct ResetLimits {
            sqlite3* db;
            int length;
            ~ResetLimits()
            {
                sqlite3_progress_handler(db, 0, nullptr, nullptr);
                sqlite3_limit(db, SQLITE_LIMIT_LENGTH, length);
            }
        } resetLimits{m_db, lengthLimit};
        // Column names are taken from the prepared statement before the first step, then each row
        // is added as it is read.
        OutsideAnswer answer;
        for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c)
            answer.addColumn(sqlite3_column_name(stmt.get(), c));
        while (step(stmt.get()))
            answer.addRow(readRow(stmt.get()));
        return answer.take();
    }

    // Each double quote inside the name is doubled and the whole is wrapped in double quotes: a"b
    // becomes "a""b", and an empty name becomes "".
    std::string quoteIdentifier(std::string_view name) const override
    {
        std::string out = "\"";
        for (char c : name) {
            if (c == '"')
                out += '"';
            out += c;
        }
        return out + '"';
    }

private:
    static int authorize(void*, int action, const char* a, const char* b, const char*, const char*)
    {
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            return b && platform::equalsNoCase(b, RefusedFunction) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_READ:
            return a && isHiddenFromOutside(a) ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_DENY;
        }
    }

    // self is the connection registered in selectFromOutside; a nonzero return makes the running
    // step end with SQLITE_INTERRUPT.
    static int progress(void* self)
    {
        return Clock::now() > static_cast<SqliteConnection*>(self)->m_deadline ? 1 : 0;
    }

    // Our own statements are prepared once and kept: the same texts come again and again.
    struct Reset {
        sqlite3_stmt* stmt;
        // sqlite3_reset rewinds the statement so it can run again and ends its hold on the
        // database; clearing the bindings sets every parameter back to NULL so no value carries
        // over into the next use.
        ~Reset()
        {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    };

    // The lookup by string_view works without a copy because the map's comparator is std::less<>.
    // When 64 texts are cached the whole cache is finalized and emptied rather than trimmed by
    // one. A text is stored only after it has prepared and been found to hold one statement
    // (trailing blanks and comments allowed), so a failing text is never cached.
    sqlite3_stmt* cached(std::string_view sql)
    {
        if (const auto it = m_cache.find(sql); it != m_cache.end())
            return it->second;
        if (m_cache.size() >= MaxCachedStatements)
            clearCache();
        Statement stmt;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), stmt.out(), &tail) != SQLITE_OK)
            throw DbError(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
        if (!stmt.get() || !skipBlanksAndComments(rest).empty())
            throw DbError("SQLite: expected exactly one statement");
        sqlite3_stmt* prepared = stmt.release();
        // The key is a copy, because the caller owns the text behind the view.
        m_cache.emplace(std::string(sql), prepared);
        return prepared;
    }

    void clearCache()
    {
        for (auto& [sql, stmt] : m_cache)
            sqlite3_finalize(stmt);
        m_cache.clear();
    }

    // Parameter i of params binds to "$(i+1)", and the counts must match exactly. SQLite numbers
    // parameters by first appearance, so in "a = $2 AND b = $1" index 1 is named "$2" and is found
    // by the name lookup instead. A "?" or ":x" parameter never matches "$n", so it fails with "no
    // parameter". SQLITE_TRANSIENT makes SQLite copy the text.
    void bind(sqlite3_stmt* stmt, const Params& params)
    {
        const int expected = sqlite3_bind_parameter_count(stmt);
        if (expected != static_cast<int>(params.size()))
            throw DbError("SQLite: the statement takes " + std::to_string(expected) + " parameters, "
                          + std::to_string(params.size()) + " given");
        for (std::size_t i = 0; i < params.size(); ++i) {
            // Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on "$" + text.
            std::string name = "$";
            name += std::to_string(i + 1);
            // SQLite numbers parameters in order of first use: "$n" is usually number n,
            // and asking by name searches them all.
            int index = static_cast<int>(i + 1);
            const char* actual = sqlite3_bind_parameter_name(stmt, index);
            if (!actual || name != actual)
                index = sqlite3_bind_parameter_index(stmt, name.c_str());
            if (index == 0)
                throw DbError("SQLite: the statement has no parameter " + name);
            int rc = SQLITE_OK;
            if (std::holds_alternative<std::nullptr_t>(params[i]))
                rc = sqlite3_bind_null(stmt, index);
            else if (const auto* number = std::get_if<std::int64_t>(&params[i]))
                rc = sqlite3_bind_int64(stmt, index, *number);
            else {
                const auto& text = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            if (rc != SQLITE_OK)
                throw DbError(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        }
    }

    ResultSet collect(sqlite3_stmt* stmt)
    {
        ResultSet result;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            result.columns.emplace_back(sqlite3_column_name(stmt, c));
        while (step(stmt))
            result.rows.push_back(readRow(stmt));
        return result;
    }

    /// True when the statement has a row to read, false when it is done.
    bool step(sqlite3_stmt* stmt)
    {
        // After any error here, the caller's Reset guard or Statement rewinds or finalizes the
        // statement.
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return false;
        if (rc == SQLITE_INTERRUPT)
            throw DbError("SQLite: the statement took longer than " + std::to_string(m_timeoutMs) + " ms");
        if (rc != SQLITE_ROW)
            throw DbError(std::string("SQLite: ") + sqlite3_errmsg(m_db));
        return true;
    }

    // Every value comes back as text or nullopt. Integers pass through to_string, while reals and
    // blobs are read through sqlite3_column_text, so a real appears in SQLite's text form and a
    // blob as its bytes. The length comes from sqlite3_column_bytes called after the text, so
    // embedded NULs are kept, and a null pointer for an empty value becomes "".
    static Row readRow(sqlite3_stmt* stmt)
    {
        const int columns = sqlite3_column_count(stmt);
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row.emplace_back(std::nullopt);
                break;
            case SQLITE_INTEGER:
                row.emplace_back(std::to_string(sqlite3_column_int64(stmt, c)));
                break;
            default: {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        return row;
    }

    static constexpr std::size_t MaxCachedStatements = 64;

    sqlite3* m_db;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_cache;
    bool m_readOnly;
    int m_timeoutMs;
    // Meaningful only while selectFromOutside runs; progress() reads it.
    Clock::time_point m_deadline{};
};

} // namespace

std::unique_ptr<Connection> openSqlite(const std::filesystem::path& file, const SqliteOptions& options)
{
    // NOMUTEX leaves the handle without its own lock, so one connection is used by one thread at a
    // time. EXRESCODE makes errors extended codes, which is why the open failure is masked with
    // 0xff below.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (options.readOnly)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0);

    // O_EXCL creates the file only when it is absent, so an existing file keeps its mode, and
    // O_NOFOLLOW refuses a symbolic link at that path. A failure here is ignored, and
    // sqlite3_open_v2 then reports what is wrong.
    if (options.create && !options.readOnly) {
        // SQLite would create the file with the umask's mode (readable by everyone under
        // the usual one); a company's data is its owner's, and the journals SQLite makes
        // beside it take the database file's mode.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        // The low byte of an extended code is its primary code. For example, a read-only open of a
        // path that does not exist gives NoSuchDatabase rather than a general DbError.
        if ((rc & 0xff) == SQLITE_CANTOPEN && !std::filesystem::exists(file))
            throw NoSuchDatabase("no database file " + file.string());
        throw DbError("SQLite: cannot open " + file.string() + ": " + why);
    }
    auto connection = std::make_unique<SqliteConnection>(db, options.readOnly, options.outsideSqlTimeoutMs);
    // DEFENSIVE blocks SQL that can corrupt the file directly. TRUSTED_SCHEMA off limits the
    // functions that views and triggers may call. The FTS3 tokenizer switch turns off the
    // two-argument fts3_tokenizer, which the authorizer also denies.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // A statement blocked by another process's lock retries for up to 5000 ms before it fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    connection->executeScript("PRAGMA foreign_keys = ON");
    if (options.readOnly)
        connection->executeScript("PRAGMA query_only = ON");
    else
        // Readers (the shell) and a writer (the application server) in other processes.
        connection->executeScript("PRAGMA journal_mode = WAL");
    return connection;
}

} // namespace corvane::erpdb::detail
