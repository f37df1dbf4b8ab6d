/*
 * Keeps at most one session token for a remote application server. open logs in with the shell's
 * user and password, writes the token to the session credentials file, and only then logs out the
 * previous session and keeps the new token. close logs that token out, and the destructor calls
 * close. For an in-process server, or an empty address, open does nothing and reports NotNeeded;
 * every failure comes back as a localised message in the outcome, never as an exception.
 */
#include "shell/app/server_session.h"

#include "shell/app/shell_environment.h"

#include "appserver/client/server_connection.h"
#include "appserver/client/session_credentials.h"

#include <string_view>

namespace corvane::shell {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

ServerSession::ServerSession(const ShellEnvironment& environment)
    : m_address(environment.appServerAddress), m_port(environment.appServerPort), m_texts(environment.texts),
      m_remote(!environment.appServerInProcess && !environment.appServerAddress.empty())
{
}

ServerSession::~ServerSession()
{
    close();
}

bool ServerSession::isRemote() const
{
    return m_remote;
}

std::string ServerSession::serverKey() const
{
    // Port 211 appends ":211" to the address, the same key written with the token in the session
    // file.
    return m_address + ":" + std::to_string(m_port);
}

std::string ServerSession::serverMessage(std::string_view key, const char* simplified, const std::string& server,
                                         const char* reason) const
{
    return m_texts.text(key, simplified).arg(qs(server), QString::fromUtf8(reason)).toStdString();
}

ServerSessionOutcome ServerSession::open(const std::string& user, const std::string& password)
{
    using appserver::ConnectionError;
    ServerSessionOutcome outcome;
    if (!isRemote())
        return outcome;
    const std::string server = serverKey();
    // Failed is set before the login attempt, so every early return below reports failure unless
    // Refused or Opened replaces it.
    outcome.status = ServerSessionOutcome::Status::Failed;
    appserver::LoginResult result;
    try {
        result = appserver::ServerConnection::login(m_address, m_port, user, password,
                                                    appserver::ConnectionOptions::fromClientSettings());
    } catch (const ConnectionError& error) {
        // Only Refused changes the status. The server's exact "wrong user or password" is replaced
        // by the localised text; any other refusal shows the server's own words. Unreachable and
        // Other stay Failed.
        switch (error.reason()) {
        case ConnectionError::Reason::Refused:
            outcome.status = ServerSessionOutcome::Status::Refused;
            // Too many failed logins or a password to change: the server's own words.
            outcome.message =
                m_texts.text("ServerRefused", "应用服务器 %1 拒绝了登录：%2")
                    .arg(qs(server), error.what() == std::string_view("wrong user or password")
                                         ? m_texts.text("LoginWrongPassword", "用户代号或密码不正确。")
                                         : qs(error.what()))
                    .toStdString();
            break;
        case ConnectionError::Reason::Unreachable:
            outcome.message = serverMessage("ServerUnreachable", "无法连接应用服务器 %1（%2）。", server, error.what());
            break;
        case ConnectionError::Reason::Other:
            outcome.message = serverMessage("ServerLoginFailed", "无法登录应用服务器 %1：%2", server, error.what());
            break;
        }
        return outcome;
    } catch (const std::exception& error) {
        outcome.message = serverMessage("ServerLoginFailed", "无法登录应用服务器 %1：%2", server, error.what());
        return outcome;
    }
    // The token is written before anything changes in the object, so a failed write returns Failed
    // with m_token and the previous session as they were.
    try {
        appserver::SessionCredentials::write(appserver::SessionCredentials::defaultFile(), user, result.token, server);
    } catch (const std::exception& error) {
        outcome.message = serverMessage("ServerSessionNotSaved", "无法保存应用服务器 %1 的会话：%2", server, error.what());
        return outcome;
    }
    // The previous session is logged out before its token is replaced by the new one.
    close();
    m_token = result.token;
    outcome.status = ServerSessionOutcome::Status::Opened;
    return outcome;
}

void ServerSession::close()
{
    // An empty token means no session is open, so closing twice, or closing from the destructor
    // after an explicit close, does nothing.
    if (m_token.empty())
        return;
    try {
        appserver::ServerConnection::logout(m_address, m_port, m_token,
                                            appserver::ConnectionOptions::fromClientSettings());
    } catch (const std::exception&) {
        // Unreachable or already ended: the session expires on its own.
    }
    // The token is cleared even when logout failed, so close never retries the same session.
    m_token.clear();
}

} // namespace corvane::shell
