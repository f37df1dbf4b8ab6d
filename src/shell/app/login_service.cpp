/*
 * Checks logins and changes passwords against the ERP database named in the request, and lists a
 * database's companies. check stops at the first failing step: user, company and database fields,
 * opening the database, the password, a demanded change, the company. It returns a LoginOutcome
 * whose message gives the reason in the interface language, accepted only when every step passes.
 * check and changePassword turn errors into messages instead of throwing, and companies returns an
 * empty list on any error.
 */
#include "shell/app/login_service.h"

#include "shell/services/erp_databases.h"

#include "erpdb/company_data.h"
#include "erpdb/connection.h"
#include "erpdb/password.h"

#include <corvane/dispatch.h>

namespace corvane::shell {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

LoginOutcome LoginService::check(const LoginRequest& request)
{
    LoginOutcome outcome;
    if (request.user.empty()) {
        outcome.message = m_texts.text("LoginNoUser", "请输入用户代号。").toStdString();
        return outcome;
    }
    if (request.database.empty() || request.company.empty()) {
        outcome.message = m_texts.text("LoginNoCompany", "请输入公司代号和数据库名称。").toStdString();
        return outcome;
    }
    erpdb::Connection* connection = nullptr;
    try {
        connection = &m_databases.get(request.database).connection();
    } catch (const std::exception&) {
        // The database name is cut to 40 characters in the message.
        outcome.message = m_texts.text("LoginNoDatabase", "数据库 “%1” 不存在或无法打开。")
                              .arg(qs(request.database.substr(0, 40)))
                              .toStdString();
        return outcome;
    }
    try {
        const auto stored = erpdb::activeUserPassword(*connection, request.user);
        // A user with no stored password and a wrong password get the same message, so the reply
        // does not tell which one happened.
        if (!stored || !erpdb::verifyPassword(request.password, stored->hash)) {
            outcome.message = m_texts.text("LoginWrongPassword", "用户代号或密码不正确。").toStdString();
            return outcome;
        }
        // A demanded change ends the check before the company is looked up, with accepted still
        // false.
        if (stored->mustChange) {
            outcome.mustChangePassword = true;
            outcome.message = m_texts.text("LoginMustChange", "密码由管理员设置，须先更改：请输入新密码并确认。").toStdString();
            return outcome;
        }
        const auto company = connection->query("SELECT name FROM companies WHERE company_id = $1", {request.company});
        if (company.empty()) {
            // The company code is cut to 40 characters in the message.
            outcome.message = m_texts.text("LoginNoCompanyInDatabase", "公司 “%1” 不在数据库 “%2” 中。")
                                  .arg(qs(request.company.substr(0, 40)), qs(request.database))
                                  .toStdString();
            return outcome;
        }
        // A user with no row in users is named by the user code.
        const auto user = connection->query("SELECT name FROM users WHERE user_id = $1", {request.user});
        outcome.companyName = company.text(0, 0);
        outcome.userName = user.empty() ? request.user : user.text(0, 0);
    } catch (const erpdb::DbError& error) {
        outcome.message = m_texts.text("LoginDatabaseError", "数据库出错：%1").arg(qs(error.what())).toStdString();
        return outcome;
    }
    outcome.accepted = true;
    return outcome;
}

LoginOutcome LoginService::changePassword(const LoginRequest& request, const std::string& newPassword)
{
    LoginOutcome outcome;
    // The new password must not be empty, the old password or the user code.
    if (newPassword.empty() || newPassword == request.password || newPassword == request.user) {
        outcome.message = m_texts.text("LoginBadNewPassword", "新密码不能为空，也不能与原密码或用户代号相同。").toStdString();
        return outcome;
    }
    try {
        erpdb::Connection& connection = m_databases.get(request.database).connection();
        const auto stored = erpdb::activeUserPassword(connection, request.user);
        // The old password is verified again, since changePassword does not rely on an earlier
        // check.
        if (!stored || !erpdb::verifyPassword(request.password, stored->hash)) {
            outcome.message = m_texts.text("LoginWrongPassword", "用户代号或密码不正确。").toStdString();
            return outcome;
        }
        // commit runs only when setUserPassword has returned; an exception skips it and becomes
        // the LoginCannotChange message.
        erpdb::Transaction transaction(connection);
        erpdb::setUserPassword(connection, request.user, newPassword, erpdb::DefaultPasswordIterations,
                               erpdb::PasswordSetBy::User);
        transaction.commit();
    } catch (const std::exception& error) {
        outcome.message = m_texts.text("LoginCannotChange", "无法更改密码：%1").arg(qs(error.what())).toStdString();
        return outcome;
    }
    outcome.accepted = true;
    return outcome;
}

std::vector<std::pair<std::string, std::string>> LoginService::companies(const std::string& database)
{
    std::vector<std::pair<std::string, std::string>> result;
    try {
        const auto rows = m_databases.get(database).connection().query(
            "SELECT company_id, name FROM companies ORDER BY company_id");
        // Rows come ordered by company_id, giving pairs of (code, name).
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            result.emplace_back(rows.text(i, 0), rows.text(i, 1));
    } catch (const std::exception&) {
        // No such database yet: the dialog offers no companies.
    }
    return result;
}

} // namespace corvane::shell
