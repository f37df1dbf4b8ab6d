#include "erpdb/schema.h"

#include "erpdb/connection.h"

#include <array>
#include <string>

namespace corvane::erpdb {

namespace {

// Each migration is one script that both backends run as written: plain TEXT, INTEGER
// and BIGINT columns, no backend-specific types. Flags are "Y"/"N" texts, dates are
// eight-digit texts, times "YYYY-MM-DD HH:MM:SS". Names are lower case and unquoted, so
// the module's own SQL ("SELECT MA003 FROM KWTINTMA ...") finds them on both backends.
struct Migration {
    int version;
    const char* script;
};

constexpr const char* Version1 = R"SQL(
CREATE TABLE companies (
    company_id TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    name_eng TEXT NOT NULL DEFAULT ''
);

-- The company's system settings, read by the counter's GetSysInfo. Names keep the
-- letter case they are asked with ("Sys001", "SYS026").
CREATE TABLE system_settings (
    company_id TEXT NOT NULL REFERENCES companies (company_id),
    setting_name TEXT NOT NULL,
    setting_value TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (company_id, setting_name)
);

-- Programs (validator table ADMMB).
CREATE TABLE programs (
    program_code TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    name_cht TEXT NOT NULL DEFAULT '',
    name_eng TEXT NOT NULL DEFAULT '',
    subsystem TEXT NOT NULL DEFAULT '',
    program_type TEXT NOT NULL DEFAULT 'R',
    version TEXT NOT NULL DEFAULT '',
    module_file TEXT NOT NULL DEFAULT '',
    register_query_job TEXT NOT NULL DEFAULT 'N',
    query_disabled TEXT NOT NULL DEFAULT 'N'
);

CREATE TABLE institution_kinds (
    kind TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    name_cht TEXT NOT NULL DEFAULT '',
    name_eng TEXT NOT NULL DEFAULT ''
);

-- Financial institutions (table CMSMO). Codes are at most 10 characters.
CREATE TABLE institutions (
    code TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    short_name TEXT NOT NULL DEFAULT '',
    kind TEXT NOT NULL REFERENCES institution_kinds (kind),
    swift_code TEXT NOT NULL DEFAULT '',
    address TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    remark TEXT NOT NULL DEFAULT ''
);
CREATE INDEX institutions_by_kind ON institutions (kind, code);

-- Note ("1") and sign-in ("2") texts printed on reports (table CMSMS).
CREATE TABLE note_texts (
    kind TEXT NOT NULL,
    code TEXT NOT NULL,
    title TEXT NOT NULL DEFAULT '',
    line1 TEXT NOT NULL DEFAULT '',
    line2 TEXT NOT NULL DEFAULT '',
    line3 TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (kind, code)
);

-- A program's default note and sign-in blocks (table CMSMT).
CREATE TABLE report_defaults (
    program_code TEXT NOT NULL PRIMARY KEY,
    note_code TEXT NOT NULL DEFAULT '',
    note_lookup TEXT NOT NULL DEFAULT 'Y',
    note_every_page TEXT NOT NULL DEFAULT 'N',
    note1 TEXT NOT NULL DEFAULT '',
    note2 TEXT NOT NULL DEFAULT '',
    note3 TEXT NOT NULL DEFAULT '',
    signin_code TEXT NOT NULL DEFAULT '',
    signin_lookup TEXT NOT NULL DEFAULT 'Y',
    signin_every_page TEXT NOT NULL DEFAULT 'N',
    signin1 TEXT NOT NULL DEFAULT '',
    signin2 TEXT NOT NULL DEFAULT '',
    signin3 TEXT NOT NULL DEFAULT ''
);

-- Web report sites (table CMSMA, the configuration named WebReportConfig); the
-- default site has the empty key. base_url has no trailing slash.
CREATE TABLE web_report_config (
    site_key TEXT NOT NULL PRIMARY KEY,
    base_url TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT ''
);

-- Users of the ERP system (table KWTMA).
CREATE TABLE users (
    user_id TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    mobile TEXT NOT NULL DEFAULT '',
    mail TEXT NOT NULL DEFAULT '',
    department TEXT NOT NULL DEFAULT '',
    active TEXT NOT NULL DEFAULT 'Y'
);

-- Password hashes live apart from users so that outside SQL can be kept away from them.
CREATE TABLE user_credentials (
    user_id TEXT NOT NULL PRIMARY KEY REFERENCES users (user_id),
    password_hash TEXT NOT NULL,
    changed_at TEXT NOT NULL DEFAULT ''
);

-- A user's rights on a program ("*" = every program), from which the application
-- server builds its permission record: rights is the comma-separated rights text,
-- scope_mode and scope_values (comma-separated) the data scope.
CREATE TABLE program_permissions (
    user_id TEXT NOT NULL REFERENCES users (user_id),
    program_code TEXT NOT NULL,
    rights TEXT NOT NULL DEFAULT '',
    scope_mode TEXT NOT NULL DEFAULT '',
    scope_values TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (user_id, program_code)
);

-- Integration settings, read by the module with its own SQL (MA001 key, MA003 value).
CREATE TABLE kwtintma (
    ma001 TEXT NOT NULL PRIMARY KEY,
    ma002 TEXT NOT NULL DEFAULT '',
    ma003 TEXT NOT NULL DEFAULT ''
);

-- The message catalogue: format texts with %s placeholders per interface language.
CREATE TABLE messages (
    msg_type TEXT NOT NULL,
    msg_number INTEGER NOT NULL,
    text_chs TEXT NOT NULL,
    text_cht TEXT NOT NULL DEFAULT '',
    text_eng TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (msg_type, msg_number)
);

-- Condition schemes (table GENES); the columns are the fields of the scheme data set.
CREATE TABLE condition_schemes (
    ncondition TEXT NOT NULL,
    creator TEXT NOT NULL,
    programme TEXT NOT NULL,
    create_date TEXT NOT NULL DEFAULT '',
    scondition TEXT NOT NULL DEFAULT '',
    vcondition TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (ncondition, creator, programme)
);

-- Serial numbers (request numbers and the like), one row per counter.
CREATE TABLE counters (
    counter_name TEXT NOT NULL PRIMARY KEY,
    last_value BIGINT NOT NULL DEFAULT 0
);

-- Job requests of the application server. conditions holds the serialised condition
-- array; status is the server's own code.
CREATE TABLE job_requests (
    request_no TEXT NOT NULL PRIMARY KEY,
    company_id TEXT NOT NULL DEFAULT '',
    user_id TEXT NOT NULL DEFAULT '',
    program_code TEXT NOT NULL DEFAULT '',
    program_type TEXT NOT NULL DEFAULT '',
    server_class TEXT NOT NULL DEFAULT '',
    generation_mode INTEGER NOT NULL DEFAULT 0,
    run_at TEXT NOT NULL DEFAULT '',
    notify_xml TEXT NOT NULL DEFAULT '',
    workstation TEXT NOT NULL DEFAULT '',
    report_key TEXT NOT NULL DEFAULT '',
    conditions TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT '',
    message TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT '',
    updated_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX job_requests_by_status ON job_requests (status, run_at);
)SQL";

// The application server's sessions and the time a registered run finished.
constexpr const char* Version2 = R"SQL(
-- Sessions of the application server's remote callers. Only a hash of each token is
-- kept, so a copy of the database holds no usable token. Times in seconds since 1970.
CREATE TABLE app_sessions (
    token_hash TEXT NOT NULL PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users (user_id),
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL
);
CREATE INDEX app_sessions_by_expiry ON app_sessions (expires_at);

-- The time UpdateStatus1 reported for a registered run, "YYYY-MM-DD HH:MM:SS".
ALTER TABLE job_requests ADD COLUMN finished_at TEXT NOT NULL DEFAULT '';
)SQL";

// Phrases a user picks into a text field from the lookup window (GetPhrase); user "*"
// holds the phrases every user sees.
constexpr const char* Version3 = R"SQL(
CREATE TABLE phrases (
    user_id TEXT NOT NULL,
    phrase_no INTEGER NOT NULL,
    phrase_text TEXT NOT NULL,
    PRIMARY KEY (user_id, phrase_no)
);
)SQL";

// A password set by an administrator or the seed is changed by its user at the next login.
constexpr const char* Version4 = R"SQL(
ALTER TABLE user_credentials ADD COLUMN must_change TEXT NOT NULL DEFAULT 'N';
)SQL";

// The job runner: when a request's next run falls due, and each run with what it used and
// produced. A request waits as "queued" (next_run_at set), runs as "running" and ends as
// "done", "failed" or "cancelled"; a periodic one is "queued" again between its runs.
// Registrations of runs made on a workstation ("registered", "finished") are not the runner's.
constexpr const char* Version5 = R"SQL(
ALTER TABLE job_requests ADD COLUMN next_run_at TEXT NOT NULL DEFAULT '';
ALTER TABLE job_requests ADD COLUMN run_count INTEGER NOT NULL DEFAULT 0;
UPDATE job_requests
   SET next_run_at = CASE WHEN generation_mode = 2 AND run_at <> '' THEN run_at ELSE created_at END,
       status = 'queued'
 WHERE status IN ('queued', 'immediate', 'timed', 'periodic');
CREATE INDEX job_requests_due ON job_requests (status, next_run_at);
CREATE INDEX job_requests_by_user ON job_requests (user_id, created_at);

-- One run of a request. state: "queued" (a rerun waiting), "running", "done", "failed".
-- A running run belongs to the server named in `runner` until lease_until (seconds since
-- 1970), which that server keeps moving on; a lease that runs out means the server died.
CREATE TABLE job_runs (
    request_no TEXT NOT NULL,
    run_no INTEGER NOT NULL,
    due_at TEXT NOT NULL DEFAULT '',
    state TEXT NOT NULL DEFAULT 'queued',
    attempts INTEGER NOT NULL DEFAULT 0,
    runner TEXT NOT NULL DEFAULT '',
    lease_until BIGINT NOT NULL DEFAULT 0,
    started_at TEXT NOT NULL DEFAULT '',
    ended_at TEXT NOT NULL DEFAULT '',
    report_key TEXT NOT NULL DEFAULT '',
    values_used TEXT NOT NULL DEFAULT '',
    message TEXT NOT NULL DEFAULT '',
    files TEXT NOT NULL DEFAULT '',
    rerun_of INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (request_no, run_no)
);
CREATE INDEX job_runs_by_state ON job_runs (state, lease_until);
)SQL";

// Completion notices: the messages a user reads in the shell, and each mail or short
// message a run sends, kept until it is delivered or given up so that a restart keeps
// it. A delivery's state is "pending", "sent" or "failed"; a pending one is tried again
// from next_attempt_at (seconds since 1970), which also keeps other servers away from
// one being sent now.
constexpr const char* Version6 = R"SQL(
CREATE TABLE notices (
    notice_id BIGINT NOT NULL PRIMARY KEY,
    user_id TEXT NOT NULL,
    request_no TEXT NOT NULL DEFAULT '',
    run_no INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    body TEXT NOT NULL DEFAULT '',
    read_at TEXT NOT NULL DEFAULT ''
);
CREATE INDEX notices_by_user ON notices (user_id, notice_id);

CREATE TABLE notice_deliveries (
    request_no TEXT NOT NULL,
    run_no INTEGER NOT NULL,
    recipient TEXT NOT NULL,
    channel TEXT NOT NULL,
    address TEXT NOT NULL DEFAULT '',
    subject TEXT NOT NULL DEFAULT '',
    body TEXT NOT NULL DEFAULT '',
    state TEXT NOT NULL DEFAULT 'pending',
    attempts INTEGER NOT NULL DEFAULT 0,
    next_attempt_at BIGINT NOT NULL DEFAULT 0,
    last_error TEXT NOT NULL DEFAULT '',
    sent_at TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (request_no, run_no, recipient, channel)
);
CREATE INDEX notice_deliveries_due ON notice_deliveries (state, next_attempt_at);
)SQL";

// The editions of a program's plug-in that the shell offers: the module file lies
// inside a plug-in folder, directly ("BanklistC.so") or in an edition's own folder
// ("7.0/BanklistC.so"). The programs registered so far keep theirs as edition 9.0.
constexpr const char* Version7 = R"SQL(
CREATE TABLE program_editions (
    program_code TEXT NOT NULL,
    edition TEXT NOT NULL,
    module_file TEXT NOT NULL,
    PRIMARY KEY (program_code, edition)
);
INSERT INTO program_editions (program_code, edition, module_file)
    SELECT program_code, '9.0', module_file FROM programs WHERE module_file <> '';
)SQL";

constexpr std::array Migrations = {
    Migration{1, Version1},
    Migration{2, Version2},
    Migration{3, Version3},
    Migration{4, Version4},
    Migration{5, Version5},
    Migration{6, Version6},
    Migration{7, Version7},
};

bool hasVersionTable(Connection& connection)
{
    const char* sql = connection.backend() == Backend::SQLite
        ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'"
        : "SELECT tablename FROM pg_tables WHERE schemaname = current_schema() AND tablename = 'schema_version'";
    return !connection.query(sql).empty();
}

std::string nowText(Connection& connection)
{
    const char* sql = connection.backend() == Backend::SQLite
        ? "SELECT strftime('%Y-%m-%d %H:%M:%S', 'now')"
        : "SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS')";
    return connection.query(sql).text(0, 0);
}

} // namespace

int latestSchemaVersion()
{
    return Migrations.back().version;
}

int currentSchemaVersion(Connection& connection)
{
    if (!hasVersionTable(connection))
        return 0;
    const ResultSet rows = connection.query("SELECT max(version) FROM schema_version");
    return rows.empty() || !rows.rows[0][0] ? 0 : std::stoi(*rows.rows[0][0]);
}

int migrate(Connection& connection)
{
    // Cheap check first: opening an up-to-date database writes nothing.
    if (currentSchemaVersion(connection) == latestSchemaVersion())
        return 0;

    Transaction transaction(connection, TransactionKind::Exclusive);
    connection.executeScript("CREATE TABLE IF NOT EXISTS schema_version ("
                             " version INTEGER NOT NULL PRIMARY KEY,"
                             " applied_at TEXT NOT NULL)");
    const int current = currentSchemaVersion(connection);
    if (current > latestSchemaVersion())
        throw DbError("the database has schema version " + std::to_string(current) + ", newer than this program ("
                      + std::to_string(latestSchemaVersion()) + ")");
    int applied = 0;
    for (const Migration& migration : Migrations) {
        if (migration.version <= current)
            continue;
        connection.executeScript(migration.script);
        connection.execute("INSERT INTO schema_version (version, applied_at) VALUES ($1, $2)",
                           {std::int64_t{migration.version}, nowText(connection)});
        ++applied;
    }
    transaction.commit();
    return applied;
}

} // namespace corvane::erpdb
