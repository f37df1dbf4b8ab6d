#pragma once

#include <gtest/gtest.h>

#include <string>

namespace corvane::test {

/// A throw-away PostgreSQL cluster for the tests of one process: started on first use
/// (initdb in a fresh temporary folder, run as the "postgres" system user when the
/// tests run as root), listening only on a unix socket inside that folder, stopped and
/// removed when the tests end, or by a watchdog if the process dies first.
///
/// Roles: "postgres" (superuser), "corvane" (logs in, may create databases, no
/// superuser), "corvane_reader" (cannot log in; corvane may SET ROLE to it).
/// Authentication is "trust": only root and the folder's owner can reach the socket.
///
///     auto& pg = PgCluster::instance();
///     if (!pg.start()) GTEST_SKIP() << pg.unavailableReason();
class PgCluster : public ::testing::Environment {
public:
    /// The process's cluster, registered as a GoogleTest environment on first call.
    static PgCluster& instance();

    /// Starts the cluster unless it runs; false when PostgreSQL is missing, switched
    /// off (CORVANE_POSTGRES_TESTS=0) or failed to start (see unavailableReason).
    bool start();
    bool isRunning() const { return m_running; }
    const std::string& unavailableReason() const { return m_reason; }

    /// libpq "host": the folder holding the server's socket.
    const std::string& socketFolder() const { return m_folder; }
    std::string port() const { return std::to_string(m_port); }
    static constexpr const char* User = "corvane";
    static constexpr const char* ReaderRole = "corvane_reader";
    static constexpr const char* Superuser = "postgres";

    /// Runs SQL as the superuser in a database of the cluster; raises on failure.
    void superuserSql(const std::string& sql, const std::string& database = "postgres") const;

    void TearDown() override;
    ~PgCluster() override;

private:
    PgCluster() = default;
    bool startCluster();
    void stop();

    bool m_tried = false;
    bool m_running = false;
    std::string m_reason;
    std::string m_folder;
    std::string m_bin;
    int m_port = 0;
    int m_watchdog = -1; ///< write end of the watchdog's pipe
    int m_watchdogPid = -1;
};

} // namespace corvane::test
