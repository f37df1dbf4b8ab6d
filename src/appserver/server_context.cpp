/*
 * Builds the shared server context in one of two ways. One holds loaded settings, a connection
 * pool sized from them, a log and a login throttle; the other holds only a failure reason.
 * fromRegistry chooses between them and catches load errors. The accessors throw that reason when
 * their part is absent, so a bad settings file surfaces at the first call made through the
 * context.
 */
#include "appserver/server_context.h"

#include <stdexcept>

namespace corvane::appserver {

std::shared_ptr<ServerContext> ServerContext::create(ServerSettings settings, ServerLog log)
{
    std::shared_ptr<ServerContext> context(new ServerContext());
    // The pool is built from the settings before they are moved into the context.
    context->m_pool = std::make_unique<DatabasePool>(settings.database, static_cast<std::size_t>(settings.threads));
    context->m_settings = std::move(settings);
    context->m_log = std::move(log);
    const ServerSettings& set = *context->m_settings;
    // The throttle is given the log only after it has been moved in.
    context->m_loginThrottle = std::make_unique<LoginThrottle>(
        LoginThrottle::Limits{set.loginDelayAfter, set.loginLockAfter},
        LoginThrottle::Limits{set.peerLoginDelayAfter, set.peerLoginLockAfter},
        std::chrono::seconds(set.loginDelaySeconds), std::chrono::minutes(set.loginLockMinutes), context->m_log);
    return context;
}

std::shared_ptr<ServerContext> ServerContext::failed(std::string reason)
{
    std::shared_ptr<ServerContext> context(new ServerContext());
    context->m_failure = std::move(reason);
    return context;
}

std::shared_ptr<ServerContext> ServerContext::fromRegistry()
{
    const auto file = ServerSettings::defaultSettingsFile();
    if (!file)
        return failed("the application server has no settings: the registry names no ServerPath");
    try {
        ServerSettings settings = ServerSettings::load(*file);
        // An empty logFile setting gives a default ServerLog.
        ServerLog log = settings.logFile.empty() ? ServerLog() : ServerLog::toFile(settings.logFile);
        return create(std::move(settings), std::move(log));
    } catch (const std::exception& error) {
        // Any error while loading or building becomes a failed context naming the file.
        return failed("the application server settings " + file->string() + " cannot be used: " + error.what());
    }
}

const ServerSettings& ServerContext::settings() const
{
    if (!m_settings)
        throw std::runtime_error(m_failure);
    return *m_settings;
}

DatabasePool& ServerContext::pool()
{
    if (!m_pool)
        throw std::runtime_error(m_failure);
    return *m_pool;
}

LoginThrottle& ServerContext::loginThrottle()
{
    if (!m_loginThrottle)
        throw std::runtime_error(m_failure);
    return *m_loginThrottle;
}

DatabasePool::Lease ServerContext::serverDatabase()
{
    // Goes through pool() and settings(), so on a failed context it raises the stored reason.
    return pool().acquire(settings().databaseName);
}

} // namespace corvane::appserver
