#pragma once

#include "appserver/database_pool.h"
#include "appserver/login_throttle.h"
#include "appserver/password_verifier.h"
#include "appserver/server_log.h"
#include "appserver/server_settings.h"
#include "appserver/runner/job_bell.h"

#include <memory>
#include <optional>
#include <string>

namespace corvane::appserver {

/// What every server object of one server shares: its settings, its database
/// connections and its log. A context whose settings could not be read keeps the
/// reason, and every call made through it fails with that reason.
class ServerContext {
public:
    static std::shared_ptr<ServerContext> create(ServerSettings settings, ServerLog log);
    static std::shared_ptr<ServerContext> failed(std::string reason);
    /// The in-process server: the settings file of the registry's ServerPath, no log
    /// unless the settings name a log file.
    static std::shared_ptr<ServerContext> fromRegistry();

    /// Raises std::runtime_error with the reason when the settings could not be read.
    const ServerSettings& settings() const;
    DatabasePool& pool();
    ServerLog& log() { return m_log; }
    PasswordVerifier& passwordVerifier() { return m_passwordVerifier; }
    /// Raises std::runtime_error with the reason when the settings could not be read.
    LoginThrottle& loginThrottle();
    /// The company database of schemes, requests and sessions.
    DatabasePool::Lease serverDatabase();
    /// Rung when a job is stored; the runner of this process listens.
    JobBell& jobBell() { return m_jobBell; }

private:
    ServerContext() = default;

    std::optional<ServerSettings> m_settings;
    std::unique_ptr<DatabasePool> m_pool;
    ServerLog m_log;
    PasswordVerifier m_passwordVerifier;
    std::unique_ptr<LoginThrottle> m_loginThrottle;
    std::string m_failure;
    JobBell m_jobBell;
};

} // namespace corvane::appserver
