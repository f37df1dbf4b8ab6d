#include "shell/app/server_session.h"

#include "shell/app/shell_environment.h"

#include <QProcess>

namespace corvane::shell {

namespace {

// The tool is bounded by its own connect and call deadlines; this only stops a hung one.
constexpr int FinishMs = 10 * 60 * 1000;

// Exit codes of corvane-session.
constexpr int SessionRefused = 1;
constexpr int SessionUnreachable = 3;

// The tool's last message line, without its program name.
std::string lastMessage(const QByteArray& errors)
{
    QString text = QString::fromUtf8(errors).trimmed();
    text = text.mid(text.lastIndexOf('\n') + 1);
    const QString prefix = "corvane-session: ";
    if (text.startsWith(prefix))
        text = text.mid(prefix.size());
    return text.left(400).toStdString();
}

} // namespace

ServerSession::ServerSession(const ShellEnvironment& environment)
    : m_address(environment.appServerAddress), m_port(environment.appServerPort), m_program(environment.sessionProgram)
{
}

bool ServerSession::isRemote() const
{
    return !m_address.empty() && m_address != "127.0.0.1";
}

std::string ServerSession::serverKey() const
{
    return m_address + ":" + std::to_string(m_port);
}

ServerSessionOutcome ServerSession::open(const std::string& user, const std::string& password) const
{
    ServerSessionOutcome outcome;
    if (!isRemote())
        return outcome;
    const std::string server = serverKey();
    outcome.status = ServerSessionOutcome::Status::Failed;
    std::error_code error;
    if (m_program.empty() || !std::filesystem::is_regular_file(m_program, error)) {
        outcome.message = "无法登录应用服务器 " + server + "：找不到程序 " + m_program.string() + "。";
        return outcome;
    }

    QProcess process;
    process.setProgram(QString::fromStdString(m_program.string()));
    process.setArguments({"login", "--server", QString::fromStdString(server), "--user", QString::fromStdString(user)});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        outcome.message = "无法登录应用服务器 " + server + "：" + m_program.string() + " 不能运行（"
                          + process.errorString().toStdString() + "）。";
        return outcome;
    }
    QByteArray line = QByteArray::fromStdString(password);
    line.append('\n');
    process.write(line);
    line.fill('\0');
    process.closeWriteChannel();
    if (!process.waitForFinished(FinishMs)) {
        process.kill();
        process.waitForFinished();
        outcome.message = "登录应用服务器 " + server + " 没有完成。";
        return outcome;
    }
    const std::string said = lastMessage(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit) {
        outcome.message = "无法登录应用服务器 " + server + "：" + m_program.filename().string() + " 异常结束。";
        return outcome;
    }
    switch (process.exitCode()) {
    case 0:
        outcome.status = ServerSessionOutcome::Status::Opened;
        return outcome;
    case SessionRefused:
        outcome.status = ServerSessionOutcome::Status::Refused;
        outcome.message = "应用服务器 " + server + " 拒绝了登录：用户代号或密码不正确。";
        return outcome;
    case SessionUnreachable:
        outcome.message = "无法连接应用服务器 " + server + "（" + said + "）。";
        return outcome;
    default:
        outcome.message = "无法登录应用服务器 " + server + "：" + said;
        return outcome;
    }
}

} // namespace corvane::shell
