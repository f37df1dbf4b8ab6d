/*
 * Implements Connection on top of libpq. openPostgres builds the connection settings, connects,
 * and wraps the handle in PgConnection, which owns it and closes it on destruction. Ordinary query
 * and execute calls send text parameters through run and turn any non-OK status into DbError.
 * selectFromOutside is the separate path for an outside statement: it needs a read-only
 * connection, runs in its own read-only transaction with a timeout and an optional reader role,
 * and streams rows through OutsideAnswer so that a limit stops the query on the server. Every
 * outside call ends in ROLLBACK.
 */
#include "erpdb/pg_connection.h"

#include "erpdb/outside_answer.h"
#include "erpdb/sql_text.h"

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::erpdb::detail {

namespace {

// Lets Result free a PGresult with PQclear when it goes out of scope, on every path including
// exceptions.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq error texts end in a newline; trailing newlines and spaces are dropped, and a null pointer
// gives "".
std::string trimmedMessage(const char* message)
{
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class PgConnection final : public Connection {
public:
    PgConnection(PGconn* conn, bool readOnly, int timeoutMs, std::string readerRole)
        : m_conn(conn), m_readOnly(readOnly), m_timeoutMs(timeoutMs), m_readerRole(std::move(readerRole))
    {
        // Notices ("there is no transaction in progress") are not errors; keep them off stderr.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    ~PgConnection() override { PQfinish(m_conn); }

    Backend backend() const override { return Backend::PostgreSQL; }
    bool isReadOnly() const override { return m_readOnly; }

    ResultSet query(std::string_view sql, const Params& params) override
    {
        return collect(run(sql, params).get());
    }

    std::int64_t execute(std::string_view sql, const Params& params) override
    {
        const Result result = run(sql, params);
        // PQcmdTuples gives "" for commands that report no row count, which becomes 0.
        const char* count = PQcmdTuples(result.get());
        return count && *count ? std::stoll(count) : 0;
    }

    void executeScript(std::string_view sql) override
    {
        // PQexec sends the text with no parameters, so it can hold several commands; its result is
        // checked like run's.
        const std::string text(sql);
        Result result(PQexec(m_conn, text.c_str()));
        check(result.get());
    }

    void begin(TransactionKind kind) override
    {
        switch (kind) {
        case TransactionKind::ReadOnly:
            executeScript("BEGIN READ ONLY");
            break;
        case TransactionKind::ReadWrite:
            executeScript("BEGIN");
            break;
        // pg_advisory_xact_lock blocks until the key is free and holds it until the transaction
        // commits or rolls back, so exclusive transactions on every connection to this database
        // run one at a time.
        case TransactionKind::Exclusive:
            executeScript("BEGIN");
            // One key for every writer that must not overlap (migrations, counters).
            executeScript("SELECT pg_advisory_xact_lock(727370)");
            break;
        }
    }
    void commit() override { executeScript("COMMIT"); }
    // A failed transaction also counts as not idle and is rolled back; with no transaction open,
    // nothing is sent.
    void rollback() override
    {
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            executeScript("ROLLBACK");
    }
    // Also true while a command is active or the transaction has failed.
    bool inTransaction() const override { return PQtransactionStatus(m_conn) != PQTRANS_IDLE; }

    ResultSet selectFromOutside(std::string_view sql) override
    {
        // All three checks run before anything is sent. The last one is needed because the code
        // below opens and rolls back its own transaction.
        if (!m_readOnly)
            throw RefusedStatement("outside SQL runs on a read-only connection only");
        if (!startsWithSelect(sql))
            throw RefusedStatement("only a SELECT statement is accepted");
        if (inTransaction())
            throw DbError("PostgreSQL: outside SQL needs a transaction of its own");

        executeScript("BEGIN READ ONLY");
        try {
            // SET LOCAL ends with the transaction, so the timeout and the role do not outlive this
            // statement on the connection.
            executeScript("SET LOCAL statement_timeout = " + std::to_string(m_timeoutMs));
            if (!m_readerRole.empty())
                executeScript("SET LOCAL ROLE " + quoteIdentifier(m_readerRole));
            const std::string text(sql);
            // A prepared statement holds exactly one command: PostgreSQL refuses several.
            Result prepared(PQprepare(m_conn, "", text.c_str(), 0, nullptr));
            if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
                throw RefusedStatement("statement refused: " + trimmedMessage(PQresultErrorMessage(prepared.get())));
            // Describing the unnamed statement reveals placeholders such as $1. Any parameter gets
            // the statement refused, since none would be bound.
            Result described(PQdescribePrepared(m_conn, ""));
            if (PQresultStatus(described.get()) != PGRES_COMMAND_OK || PQnparams(described.get()) != 0)
                throw RefusedStatement("a statement from outside takes no parameters");
            ResultSet rows = answerRowByRow();
            // Rolled back rather than committed, even on success.
            executeScript("ROLLBACK");
            return rows;
        } catch (...) {
            rollback();
            throw;
        }
    }

    std::string quoteIdentifier(std::string_view name) const override
    {
        // PQescapeIdentifier returns memory that must be freed with PQfreemem, so the text is
        // copied first; a null return means an error on the connection.
        char* quoted = PQescapeIdentifier(m_conn, name.data(), name.size());
        if (!quoted)
            throw DbError("PostgreSQL: " + trimmedMessage(PQerrorMessage(m_conn)));
        std::string out(quoted);
        PQfreemem(quoted);
        return out;
    }

private:
    /// Runs the prepared outside statement and takes its answer one row at a time, so
    /// that an answer past a limit is stopped on the server instead of held here whole.
    ResultSet answerRowByRow()
    {
        // PQsetSingleRowMode takes effect only when called right after the send and before the
        // first PQgetResult, which is why it comes here.
        if (!PQsendQueryPrepared(m_conn, "", 0, nullptr, nullptr, nullptr, 0))
            throw DbError("PostgreSQL: " + trimmedMessage(PQerrorMessage(m_conn)));
        PQsetSingleRowMode(m_conn);
        OutsideAnswer answer;
        bool haveColumns = false;
        try {
            for (;;) {
                // Each row arrives as a PGRES_SINGLE_TUPLE result and the end as a PGRES_TUPLES_OK
                // result; a null result means the query is done.
                Result result(PQgetResult(m_conn));
                if (!result)
                    break;
                const auto status = PQresultStatus(result.get());
                if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
                    throw RefusedStatement("statement refused: " + trimmedMessage(PQresultErrorMessage(result.get())));
                // Column names are taken once, from the first result that arrives.
                if (!haveColumns) {
                    for (int c = 0; c < PQnfields(result.get()); ++c)
                        answer.addColumn(PQfname(result.get(), c));
                    haveColumns = true;
                }
                ResultSet part = collect(result.get());
                for (Row& row : part.rows)
                    answer.addRow(std::move(row));
            }
        } catch (...) {
            // Any throw, whether from a refused status or an OutsideAnswer limit, cancels the
            // query so that the rest of a large answer is not read.
            stopQuery();
            throw;
        }
        return answer.take();
    }

    /// Cancels the running query and reads what is left of it.
    void stopQuery()
    {
        // PQcancel asks the server to stop, and its error text in `message` is not used. The
        // results still queued must then be read to the end, or the ROLLBACK that follows could
        // not be sent.
        if (PGcancel* cancel = PQgetCancel(m_conn)) {
            char message[256];
            PQcancel(cancel, message, sizeof message);
            PQfreeCancel(cancel);
        }
        while (Result rest{PQgetResult(m_conn)}) {
        }
    }

    Result run(std::string_view sql, const Params& params)
    {
        // texts keeps each value alive until PQexecParams returns, and values holds pointers into
        // it. A parameter that is neither int64 nor string stays a null pointer, which libpq sends
        // as SQL NULL. Example: {"A12", 5} is sent as the texts "A12" and "5".
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* number = std::get_if<std::int64_t>(&params[i]))
                texts[i] = std::to_string(*number);
            else if (const auto* text = std::get_if<std::string>(&params[i]))
                texts[i] = *text;
            else
                continue; // NULL
            values[i] = texts[i].c_str();
        }
        const std::string text(sql);
        // No types or formats are given, so the server infers each parameter's type, and all
        // values and results travel as text.
        Result result(PQexecParams(m_conn, text.c_str(), static_cast<int>(params.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0));
        check(result.get());
        return result;
    }

    // PQresultStatus of a null result is not an OK status, so a null result falls through to the
    // connection's own error message.
    void check(PGresult* result)
    {
        const auto status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        if (!result)
            throw DbError("PostgreSQL: " + trimmedMessage(PQerrorMessage(m_conn)));
        throw DbError("PostgreSQL: " + trimmedMessage(PQresultErrorMessage(result)));
    }

    // Copies every value using its PQgetlength, with NULL becoming nullopt; it serves both whole
    // results and the one-row results of single-row mode.
    static ResultSet collect(PGresult* result)
    {
        ResultSet rows;
        const int columns = PQnfields(result);
        const int count = PQntuples(result);
        for (int c = 0; c < columns; ++c)
            rows.columns.emplace_back(PQfname(result, c));
        rows.rows.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            Row row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
            }
            rows.rows.push_back(std::move(row));
        }
        return rows;
    }

    // Owned by this object and closed with PQfinish in the destructor.
    PGconn* m_conn;
    bool m_readOnly;
    // In milliseconds; used as statement_timeout for outside statements only.
    int m_timeoutMs;
    // When empty, outside statements keep the login role.
    std::string m_readerRole;
};

} // namespace

std::unique_ptr<Connection> openPostgres(const ErpDbConfig& config, std::string_view database, bool readOnly)
{
    const PostgresParams& pg = config.postgres;
    // Settings left empty in the config are not passed, so libpq falls back to its own defaults
    // and environment for them.
    std::vector<std::pair<std::string, std::string>> settings = {
        {"dbname", std::string(database)},
        {"application_name", "corvane"},
        {"client_encoding", "UTF8"},
        {"connect_timeout", "10"},
    };
    if (!pg.host.empty())
        settings.emplace_back("host", pg.host);
    if (!pg.port.empty())
        settings.emplace_back("port", pg.port);
    if (!pg.user.empty())
        settings.emplace_back("user", pg.user);
    if (!pg.sslMode.empty())
        settings.emplace_back("sslmode", pg.sslMode);
    // Makes every transaction on a read-only connection read-only by default on the server.
    if (readOnly)
        settings.emplace_back("options", "-c default_transaction_read_only=on");

    // libpq reads both arrays up to a null entry. The pointers stay valid because settings is not
    // changed after this.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : settings) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // expand_dbname = 0: the database name is a name, never a connection string.
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    // libpq returns null only when it cannot allocate. Any other failure comes back as a handle
    // whose status is checked next and which still has to be freed.
    if (!conn)
        throw DbError("PostgreSQL: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = trimmedMessage(PQerrorMessage(conn));
        PQfinish(conn);
        throw DbError("PostgreSQL: cannot connect to database " + std::string(database) + ": " + why);
    }
    // The reader role is passed only for a read-only connection, since only that kind may run
    // outside statements.
    return std::make_unique<PgConnection>(conn, readOnly, config.outsideSqlTimeoutMs,
                                          readOnly ? pg.readerRole : std::string());
}

} // namespace corvane::erpdb::detail
