/*
 * Provides a throw-away PostgreSQL cluster for the tests as a GoogleTest global environment. The
 * first start() finds the server programs and creates a private folder. It then runs initdb and
 * pg_ctl with a Unix socket only, on a port derived from the process id, forks a watchdog shell
 * and creates the test roles, recording a reason whenever a step fails. Later start() calls only
 * return the first result. stop() shuts the server down, removes the folder and releases the
 * watchdog; both TearDown and the destructor call it, and a second call only clears m_running.
 */
#include "support/pg_cluster.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

// Passed to posix_spawn so each child inherits this process's environment.
extern char** environ;

namespace corvane::test {

namespace fs = std::filesystem;

namespace {

// The newest server found under /usr/lib/postgresql/<version>/bin, or $CORVANE_PG_BIN.
std::string findBinFolder()
{
    // A set CORVANE_PG_BIN is used alone: without initdb in it the result is empty, and the
    // folders under /usr/lib/postgresql are not scanned.
    if (const char* bin = std::getenv("CORVANE_PG_BIN"); bin && *bin)
        return fs::exists(fs::path(bin) / "initdb") ? bin : "";
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    // The error_code keeps a missing /usr/lib/postgresql from throwing; the loop then finds
    // nothing.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const auto bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl"))
            found.emplace_back(std::atoi(entry.path().filename().c_str()), bin.string());
    }
    if (found.empty())
        return {};
    return std::max_element(found.begin(), found.end())->second;
}

std::string findRunuser()
{
    for (const char* candidate : {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"}) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

// initdb refuses to run as root: as root every server command runs as "postgres".
std::vector<std::string> asServerUser(std::vector<std::string> argv)
{
    if (geteuid() != 0)
        return argv;
    // If no runuser exists the first element is empty; startCluster refuses to go on as root in
    // that case before any command runs.
    std::vector<std::string> full = {findRunuser(), "-u", "postgres", "--"};
    full.insert(full.end(), argv.begin(), argv.end());
    return full;
}

// Runs a program with its output appended to `log`; returns its exit status.
int run(const std::vector<std::string>& argv, const std::string& log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin reads /dev/null, stdout is appended to the log, and stderr is a copy of stdout, so
    // both outputs land in one file in order.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does no PATH search, so args[0] must be a full path, as the m_bin and runuser
    // paths used here are.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // waitpid is repeated until it succeeds, so a signal that interrupts it does not lose the
    // child's status.
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child killed by a signal gives -1, the same as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tail(const std::string& file)
{
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    // Keeps only the last 2000 bytes for the failure message; a missing file gives an empty
    // string.
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

} // namespace

PgCluster& PgCluster::instance()
{
    // GoogleTest owns and deletes its environments.
    static PgCluster* cluster = static_cast<PgCluster*>(::testing::AddGlobalTestEnvironment(new PgCluster));
    return *cluster;
}

bool PgCluster::start()
{
    // m_tried makes the costly start happen once. A failed start is not retried, and m_reason
    // keeps why it failed.
    if (!m_tried) {
        m_tried = true;
        m_running = startCluster();
    }
    return m_running;
}

bool PgCluster::startCluster()
{
    if (const char* off = std::getenv("CORVANE_POSTGRES_TESTS"); off && std::string(off) == "0") {
        m_reason = "PostgreSQL tests are switched off (CORVANE_POSTGRES_TESTS=0)";
        return false;
    }
    m_bin = findBinFolder();
    if (m_bin.empty()) {
        m_reason = "PostgreSQL server programs not found under /usr/lib/postgresql/*/bin "
                   "(install the postgresql package or set CORVANE_PG_BIN)";
        return false;
    }
    const bool root = geteuid() == 0;
    const passwd* server = root ? getpwnam("postgres") : nullptr;
    if (root && (!server || findRunuser().empty())) {
        m_reason = "running as root needs the \"postgres\" system user and runuser";
        return false;
    }

    // As root the folder lies in /tmp, which the postgres user can always reach.
    const char* tmp = std::getenv("TMPDIR");
    // Without root the folder lies in TMPDIR when that is set and not empty.
    std::string templ = std::string(!root && tmp && *tmp ? tmp : "/tmp") + "/corvane-pg-XXXXXX";
    if (!mkdtemp(templ.data())) {
        m_reason = "cannot create a temporary folder for the cluster";
        return false;
    }
    m_folder = templ;
    // Only as root is the folder handed over, so that initdb run as postgres can create the data
    // folder inside it.
    if (root && chown(m_folder.c_str(), server->pw_uid, server->pw_gid) != 0) {
        m_reason = "cannot hand the cluster folder to the postgres user";
        fs::remove_all(m_folder);
        return false;
    }
    chmod(m_folder.c_str(), 0700);
    // A port from 20000 to 39999 that differs between concurrent test processes; for example pid
    // 123456 gives 20000 + 3456 = 23456.
    m_port = 20000 + static_cast<int>(getpid() % 20000);
    const std::string data = m_folder + "/data";
    const std::string log = m_folder + "/commands.log";

    // Trust authentication lets superuserSql connect without a password, and --no-sync skips
    // flushing to disk.
    int rc = run(asServerUser({m_bin + "/initdb", "-D", data, "-U", Superuser, "-A", "trust", "--no-sync",
                               "-E", "UTF8", "--locale=C", "--no-instructions"}),
                 log);
    if (rc == 0) {
        // -k puts the socket in the cluster folder and the empty listen_addresses turns TCP off.
        // The three -c switches trade durability for speed.
        const std::string options = "-k " + m_folder + " -p " + std::to_string(m_port)
            + " -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
        // -w -t 60 waits up to 60 seconds for the server to accept connections, so a non-zero rc
        // also covers a server that never came up.
        rc = run(asServerUser({m_bin + "/pg_ctl", "-D", data, "-l", m_folder + "/server.log", "-w", "-t", "60",
                               "-o", options, "start"}),
                 log);
    }
    if (rc != 0) {
        m_reason = "the throw-away cluster did not start:\n" + tail(log) + tail(m_folder + "/server.log");
        // The immediate stop covers a server that started but that pg_ctl gave up waiting for.
        run(asServerUser({m_bin + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "stop"}), log);
        fs::remove_all(m_folder);
        return false;
    }

    // The watchdog stops and removes the cluster when this process ends without
    // TearDown (a crash, an abort): its pipe closes and its read returns.
    int fds[2];
    // O_CLOEXEC keeps programs spawned later from holding the write end, which would keep the
    // watchdog's read waiting.
    if (pipe2(fds, O_CLOEXEC) == 0) {
        const std::string stopCommand = (root ? findRunuser() + " -u postgres -- " : std::string()) + m_bin
            + "/pg_ctl -D " + data + " -m immediate -w stop";
        // The trap makes the shell ignore INT, TERM and HUP, so a Ctrl-C to the process group does
        // not end it before cleanup. read returns at end of input once every write end is closed.
        // The folder test makes it do nothing after stop() has already removed the cluster.
        const std::string script = "trap '' INT TERM HUP; read _; if [ -d " + data + " ]; then " + stopCommand
            + " >/dev/null 2>&1; rm -rf " + m_folder + "; fi";
        const pid_t pid = fork();
        if (pid == 0) {
            // dup2 clears close-on-exec on descriptor 0, so the shell keeps the read end as its
            // input.
            dup2(fds[0], 0);
            execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit leaves without running the parent's destructors
            // or flushing its buffers in the child.
            _exit(127);
        }
        close(fds[0]);
        // If fork failed the write end is closed too, and the cluster runs without a watchdog.
        if (pid > 0) {
            m_watchdog = fds[1];
            m_watchdogPid = pid;
        } else {
            close(fds[1]);
        }
    }

    try {
        // Any failure here throws from superuserSql and is turned into m_reason by the catch
        // below, after the cluster is stopped.
        superuserSql(std::string("CREATE ROLE ") + User + " LOGIN CREATEDB NOSUPERUSER");
        superuserSql(std::string("CREATE ROLE ") + ReaderRole + " NOLOGIN");
        superuserSql(std::string("GRANT ") + ReaderRole + " TO " + User);
    } catch (const std::exception& error) {
        m_reason = std::string("the throw-away cluster has no roles: ") + error.what();
        stop();
        return false;
    }
    return true;
}

void PgCluster::superuserSql(const std::string& sql, const std::string& database) const
{
    const std::string port = std::to_string(m_port);
    const char* keys[] = {"host", "port", "user", "dbname", nullptr};
    // A host value that is a folder path makes libpq connect through the Unix socket in that
    // folder, the only way in since TCP is off.
    const char* values[] = {m_folder.c_str(), port.c_str(), Superuser, database.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        const auto status = PQresultStatus(result);
        // DDL statements report COMMAND_OK and queries TUPLES_OK; any other status is an error.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(result);
        PQclear(result);
    }
    // The connection is finished before the throw, so it is released on every path.
    PQfinish(conn);
    if (!error.empty())
        throw std::runtime_error(sql + ": " + error);
}

void PgCluster::stop()
{
    if (!m_folder.empty()) {
        // A fast stop, then removal with an error_code so that cleanup in the destructor cannot
        // throw.
        run(asServerUser({m_bin + "/pg_ctl", "-D", m_folder + "/data", "-m", "fast", "-w", "stop"}),
            m_folder + "/commands.log");
        std::error_code ec;
        fs::remove_all(m_folder, ec);
        m_folder.clear();
    }
    if (m_watchdog >= 0) {
        close(m_watchdog);
        m_watchdog = -1;
        // Closing the write end makes the watchdog's read return. The data folder is gone by then,
        // so it only exits, and waitpid reaps it.
        waitpid(m_watchdogPid, nullptr, 0);
    }
    m_running = false;
}

void PgCluster::TearDown()
{
    stop();
}

PgCluster::~PgCluster()
{
    stop();
}

} // namespace corvane::test
