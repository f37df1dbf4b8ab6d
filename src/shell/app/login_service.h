#pragma once

#include "shell/texts/shell_texts.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::shell {

class ErpDatabases;

struct LoginRequest {
    std::string user;
    std::string password;
    std::string company;
    std::string database;
};

struct LoginOutcome {
    bool accepted = false;
    /// Why it was refused, for the user; "" when accepted.
    std::string message;
    std::string userName;
    std::string companyName;
    /// The database took the login but the remote application server's session did not
    /// open for a reason other than a refusal (not reached, no session program).
    bool serverFailed = false;
    /// The password is right but was set by an administrator: the user chooses a new one
    /// (changePassword) before getting in.
    bool mustChangePassword = false;
};

/// Checks a login against the ERP database: the database exists, the company is in it,
/// and the user is active with that password (salted slow hash). A refusal never says
/// whether the user or the password was wrong.
class LoginService {
public:
    /// The refusals are worded in the texts' language (simplified Chinese without them).
    explicit LoginService(ErpDatabases& databases, ShellTexts texts = {})
        : m_databases(databases), m_texts(std::move(texts))
    {
    }

    LoginOutcome check(const LoginRequest& request);
    /// Replaces the user's password (checked again, as in check) by one the user chose;
    /// accepted when it was changed. Ends the user's application server sessions.
    LoginOutcome changePassword(const LoginRequest& request, const std::string& newPassword);
    /// The companies of a database (code, name) in code order; none when it does not exist.
    std::vector<std::pair<std::string, std::string>> companies(const std::string& database);

private:
    ErpDatabases& m_databases;
    ShellTexts m_texts;
};

} // namespace corvane::shell
