/*
 * Reads and writes the records the application server keeps, using parameterized SQL with $n
 * placeholders on the caller's Connection. These records are condition schemes keyed by name,
 * creator and program, program rights, users, companies, institutions, job requests, named
 * counters and session rows. Result rows are mapped to plain structs by column position, so the
 * order of each SELECT and the order of the struct's fields must stay in step. No function opens a
 * transaction, and incrementCounter refuses to run without one. institutionsOutsideScope is the
 * one function that assembles its SQL at run time: it numbers placeholders as it adds conditions
 * and leaves the scope test to DataScope.
 */
#include "erpdb/server_records.h"

#include "erpdb/connection.h"
#include "erpdb/statement_parts.h"

#include <algorithm>

namespace corvane::erpdb {

using detail::text;

namespace {

// This list of 19 columns is shared by the insert and every job query. readJobRequest reads by
// position and insertJobRequest lists $1..$19 in this order, so changing the list means changing
// both.
constexpr const char* JobColumns =
    "request_no, company_id, user_id, program_code, program_type, server_class, generation_mode, run_at,"
    " notify_xml, workstation, report_key, conditions, status, message, created_at, updated_at, finished_at,"
    " next_run_at, run_count";

} // namespace

// With creator and programme fixed by the WHERE clause, the ORDER BY amounts to name order.
// Columns map by position onto the fields of ConditionScheme.
std::vector<ConditionScheme> conditionSchemes(Connection& connection, std::string_view user, std::string_view program)
{
    const ResultSet rows = connection.query(
        "SELECT ncondition, creator, programme, create_date, scondition, vcondition FROM condition_schemes"
        " WHERE creator = $1 AND programme = $2 ORDER BY ncondition, creator, programme",
        {text(user), text(program)});
    std::vector<ConditionScheme> schemes;
    schemes.reserve(rows.rows.size());
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        schemes.push_back({rows.text(i, 0), rows.text(i, 1), rows.text(i, 2), rows.text(i, 3), rows.text(i, 4),
                           rows.text(i, 5)});
    return schemes;
}

bool schemeExists(Connection& connection, std::string_view name, std::string_view user, std::string_view program)
{
    return !connection
                .query("SELECT 1 FROM condition_schemes WHERE ncondition = $1 AND creator = $2 AND programme = $3",
                       {text(name), text(user), text(program)})
                .empty();
}

void insertScheme(Connection& connection, const ConditionScheme& scheme)
{
    connection.execute("INSERT INTO condition_schemes (ncondition, creator, programme, create_date, scondition,"
                       " vcondition) VALUES ($1, $2, $3, $4, $5, $6)",
                       {scheme.name, scheme.creator, scheme.program, scheme.createDate, scheme.properties,
                        scheme.values});
}

bool replaceScheme(Connection& connection, const ConditionScheme& scheme)
{
    // Takes the same parameter list as insertScheme. The key ($1..$3) appears only in the WHERE
    // clause, and an affected-row count above zero means the key existed.
    return connection.execute("UPDATE condition_schemes SET create_date = $4, scondition = $5, vcondition = $6"
                              " WHERE ncondition = $1 AND creator = $2 AND programme = $3",
                              {scheme.name, scheme.creator, scheme.program, scheme.createDate, scheme.properties,
                               scheme.values})
           > 0;
}

bool deleteScheme(Connection& connection, std::string_view name, std::string_view user, std::string_view program)
{
    return connection.execute("DELETE FROM condition_schemes WHERE ncondition = $1 AND creator = $2 AND programme = $3",
                              {text(name), text(user), text(program)})
           > 0;
}

bool renameScheme(Connection& connection, std::string_view oldName, std::string_view newName, std::string_view user,
                  std::string_view program)
{
    // The new name is $2, while the key uses $1, $3 and $4.
    return connection.execute("UPDATE condition_schemes SET ncondition = $2"
                              " WHERE ncondition = $1 AND creator = $3 AND programme = $4",
                              {text(oldName), text(newName), text(user), text(program)})
           > 0;
}

// Both the program's own row and the '*' row can match, and only the first result row is read.
// Rows for "BANKLIST" and "*" return the BANKLIST row; a lone "*" row returns program "*". Unlike
// allProgramRights, this query does not check users.active.
std::optional<ProgramRights> programRights(Connection& connection, std::string_view user, std::string_view program)
{
    // The program's own row sorts before "*" only by this CASE, not by its text.
    const ResultSet rows = connection.query(
        "SELECT program_code, rights, scope_mode, scope_values FROM program_permissions"
        " WHERE user_id = $1 AND (program_code = $2 OR program_code = '*')"
        " ORDER BY CASE WHEN program_code = '*' THEN 1 ELSE 0 END",
        {text(user), text(program)});
    if (rows.empty())
        return std::nullopt;
    return ProgramRights{rows.text(0, 0), rows.text(0, 1), rows.text(0, 2), rows.text(0, 3)};
}

std::vector<ProgramRights> allProgramRights(Connection& connection, std::string_view user)
{
    // The join with users drops the rows of a deactivated or unknown user, so such a user gets an
    // empty vector.
    const ResultSet rows = connection.query(
        "SELECT p.program_code, p.rights, p.scope_mode, p.scope_values FROM program_permissions p"
        " JOIN users u ON u.user_id = p.user_id WHERE p.user_id = $1 AND u.active = 'Y' ORDER BY p.program_code",
        {text(user)});
    std::vector<ProgramRights> all;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        all.push_back({rows.text(i, 0), rows.text(i, 1), rows.text(i, 2), rows.text(i, 3)});
    return all;
}

std::optional<std::string> userName(Connection& connection, std::string_view user)
{
    const ResultSet rows = connection.query("SELECT name FROM users WHERE user_id = $1", {text(user)});
    if (rows.empty())
        return std::nullopt;
    return rows.text(0, 0);
}

bool isActiveUser(Connection& connection, std::string_view user)
{
    return !connection.query("SELECT 1 FROM users WHERE user_id = $1 AND active = 'Y'", {text(user)}).empty();
}

bool companyExists(Connection& connection, std::string_view company)
{
    return !connection.query("SELECT 1 FROM companies WHERE company_id = $1", {text(company)}).empty();
}

std::vector<std::string> institutionsOutsideScope(Connection& connection, const InstitutionSelection& selection,
                                                  const DataScope& scope, std::size_t limit)
{
    // Starting with "1 = 1" lets every later condition begin with " AND".
    std::string sql = "SELECT i.code FROM institutions i WHERE 1 = 1";
    Params params;
    // The value is pushed before the placeholder is written, so its number equals the new size of
    // params. For example, kind followed by begin gives $1 and $2.
    const auto condition = [&](std::string_view test, const std::string& value) {
        params.emplace_back(value);
        sql += " AND i.";
        sql += test;
        sql += "$" + std::to_string(params.size());
    };
    if (!selection.kind.empty())
        condition("kind = ", selection.kind);
    // Range bounds apply only to a selection that is not a list; a list is handled by the IN
    // slices below.
    if (!selection.isList) {
        if (!selection.begin.empty())
            condition("code >= ", selection.begin);
        if (!selection.final.empty())
            condition("code <= ", selection.final);
    }
    // Matches each candidate against a second alias s and keeps those the scope does not admit.
    // narrowInstitutions is handed the statement text and parameters built so far, together with
    // alias "s".
    sql += " AND NOT EXISTS (SELECT 1 FROM institutions s WHERE s.code = i.code";
    scope.narrowInstitutions(sql, params, "s");
    sql += ")";

    std::vector<std::string> outside;
    // Appends the ordering and stops copying once limit codes have been collected. Results of
    // successive slices are concatenated, so order is by code within a slice and by list position
    // across slices.
    const auto collect = [&](const std::string& statement, const Params& values) {
        const ResultSet rows = connection.query(statement + " ORDER BY i.code", values);
        for (std::size_t r = 0; r < rows.rows.size() && outside.size() < limit; ++r)
            outside.push_back(rows.text(r, 0));
    };
    if (!selection.isList) {
        collect(sql, params);
        return outside;
    }
    // A list goes in slices, so that no statement carries more parameters than a backend takes.
    constexpr std::size_t CodesPerStatement = 500;
    // 1200 codes become three statements of 500, 500 and 200 codes. Each slice copies the base
    // parameters, so its code placeholders continue after them. The loop also stops early once
    // limit is reached.
    for (std::size_t start = 0; start < selection.codes.size() && outside.size() < limit; start += CodesPerStatement) {
        std::string slice = sql + " AND i.code IN (";
        Params sliceParams = params;
        const std::size_t end = std::min(selection.codes.size(), start + CodesPerStatement);
        for (std::size_t i = start; i < end; ++i) {
            sliceParams.emplace_back(selection.codes[i]);
            slice += (i == start ? "$" : ", $") + std::to_string(sliceParams.size());
        }
        collect(slice + ")", sliceParams);
    }
    return outside;
}

std::int64_t incrementCounter(Connection& connection, std::string_view name)
{
    // The row lock taken by the UPDATE lasts until the caller's transaction ends, which is what
    // serializes concurrent callers.
    if (!connection.inTransaction())
        throw DbError("a counter is incremented only inside a transaction");
    // Creates the counter at 0 if it is missing, so the UPDATE below always finds one row: a new
    // counter returns 1, and the next call returns 2.
    connection.execute("INSERT INTO counters (counter_name, last_value) VALUES ($1, 0)"
                       " ON CONFLICT (counter_name) DO NOTHING",
                       {text(name)});
    const ResultSet rows = connection.query(
        "UPDATE counters SET last_value = last_value + 1 WHERE counter_name = $1 RETURNING last_value", {text(name)});
    return std::stoll(rows.text(0, 0));
}

void insertJobRequest(Connection& connection, const JobRequest& r)
{
    connection.execute(std::string("INSERT INTO job_requests (") + JobColumns
                           + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19)",
                       {r.requestNo, r.companyId, r.userId, r.programCode, r.programType, r.serverClass,
                        r.generationMode, r.runAt, r.notifyXml, r.workstation, r.reportKey, r.conditions, r.status,
                        r.message, r.createdAt, r.updatedAt, r.finishedAt, r.nextRunAt, r.runCount});
}

namespace {

JobRequest readJobRequest(const ResultSet& rows, std::size_t row)
{
    JobRequest r;
    std::size_t c = 0;
    // Reads by position in JobColumns order: text columns 0..5, generation_mode at 6, text columns
    // 7..17 and run_count at 18. std::stoll throws if a numeric column's text is not a number.
    for (std::string* field : {&r.requestNo, &r.companyId, &r.userId, &r.programCode, &r.programType, &r.serverClass})
        *field = rows.text(row, c++);
    r.generationMode = std::stoll(rows.text(row, c++));
    for (std::string* field : {&r.runAt, &r.notifyXml, &r.workstation, &r.reportKey, &r.conditions, &r.status,
                               &r.message, &r.createdAt, &r.updatedAt, &r.finishedAt, &r.nextRunAt})
        *field = rows.text(row, c++);
    r.runCount = std::stoll(rows.text(row, c++));
    return r;
}

} // namespace

std::optional<JobRequest> jobRequest(Connection& connection, std::string_view requestNo)
{
    const ResultSet rows = connection.query(
        std::string("SELECT ") + JobColumns + " FROM job_requests WHERE request_no = $1", {text(requestNo)});
    if (rows.empty())
        return std::nullopt;
    return readJobRequest(rows, 0);
}

namespace {

std::vector<JobRequest> readJobRequests(const ResultSet& rows)
{
    std::vector<JobRequest> requests;
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        requests.push_back(readJobRequest(rows, i));
    return requests;
}

} // namespace

std::vector<JobRequest> userRequests(Connection& connection, std::string_view user, std::size_t limit)
{
    // created_at orders newest first, and request_no breaks ties so the order is stable for equal
    // timestamps. The limit is bound as a 64-bit parameter.
    return readJobRequests(connection.query(std::string("SELECT ") + JobColumns
                                                + " FROM job_requests WHERE user_id = $1"
                                                  " ORDER BY created_at DESC, request_no DESC LIMIT $2",
                                            {text(user), static_cast<std::int64_t>(limit)}));
}

std::vector<JobRequest> latestRequests(Connection& connection, std::size_t limit)
{
    return readJobRequests(connection.query(std::string("SELECT ") + JobColumns
                                                + " FROM job_requests ORDER BY created_at DESC, request_no DESC LIMIT $1",
                                            {static_cast<std::int64_t>(limit)}));
}

bool finishJobRequest(Connection& connection, std::string_view requestNo, std::string_view message,
                      std::string_view finishedAt, std::string_view updatedAt)
{
    // Sets the status to 'finished' whatever status the request had before.
    return connection.execute("UPDATE job_requests SET status = 'finished', message = $2, finished_at = $3,"
                              " updated_at = $4 WHERE request_no = $1",
                              {text(requestNo), text(message), text(finishedAt), text(updatedAt)})
           > 0;
}

void insertSession(Connection& connection, std::string_view tokenHash, std::string_view user, std::int64_t createdAt,
                   std::int64_t expiresAt)
{
    connection.execute("INSERT INTO app_sessions (token_hash, user_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
                       {text(tokenHash), text(user), createdAt, expiresAt});
}

std::optional<std::string> sessionUser(Connection& connection, std::string_view tokenHash, std::int64_t now)
{
    // A session counts only while expires_at > now. One expiring exactly at now is already
    // invalid, which matches the <= used by deleteExpiredSessions.
    const ResultSet rows = connection.query(
        "SELECT s.user_id FROM app_sessions s JOIN users u ON u.user_id = s.user_id"
        " WHERE s.token_hash = $1 AND s.expires_at > $2 AND u.active = 'Y'",
        {text(tokenHash), now});
    if (rows.empty())
        return std::nullopt;
    return rows.text(0, 0);
}

bool deleteSession(Connection& connection, std::string_view tokenHash)
{
    return connection.execute("DELETE FROM app_sessions WHERE token_hash = $1", {text(tokenHash)}) > 0;
}

std::int64_t deleteUserSessions(Connection& connection, std::string_view user)
{
    return connection.execute("DELETE FROM app_sessions WHERE user_id = $1", {text(user)});
}

std::int64_t trimUserSessions(Connection& connection, std::string_view user, std::int64_t keep)
{
    // The subquery keeps the `keep` newest sessions by created_at, then expires_at, with
    // token_hash as the last tie-breaker so the kept set is always the same one. For example, five
    // sessions with keep = 3 delete two, and keep = 0 deletes all of them.
    return connection.execute("DELETE FROM app_sessions WHERE user_id = $1 AND token_hash NOT IN"
                              " (SELECT token_hash FROM app_sessions WHERE user_id = $1"
                              " ORDER BY created_at DESC, expires_at DESC, token_hash LIMIT $2)",
                              {text(user), keep});
}

std::int64_t deleteExpiredSessions(Connection& connection, std::int64_t now)
{
    return connection.execute("DELETE FROM app_sessions WHERE expires_at <= $1", {now});
}

} // namespace corvane::erpdb
