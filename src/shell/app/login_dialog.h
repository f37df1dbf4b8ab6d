#pragma once

#include "shell/app/login_service.h"
#include "shell/texts/shell_texts.h"

#include <QDialog>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace corvane::shell {

class ServerSession;

/// The login: user, password, company and database. OK checks them with the
/// LoginService; a refusal is shown in the dialog, the password is cleared and the user
/// tries again. The dialog closes only on an accepted login or Cancel. With a server
/// session set, an accepted login also opens the session on the remote application
/// server, and its failure is a refusal shown in the dialog. A password set by an
/// administrator must be changed first: the dialog then asks for a new password twice,
/// and the next OK changes it and logs in with it.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    /// The texts are the interface language's; without them the dialog is in simplified Chinese.
    LoginDialog(LoginService& service, const LoginRequest& defaults, ShellTexts texts = {}, QWidget* parent = nullptr);

    /// Checks what is entered; true (and the dialog accepted) when the login is accepted.
    bool attempt();
    LoginRequest request() const;
    const LoginOutcome& outcome() const { return m_outcome; }
    QString errorText() const;
    /// The remote server's session opened after each accepted login; nullptr: none.
    void setServerSession(ServerSession* session) { m_serverSession = session; }

    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* companyBox() const { return m_company; }
    QLineEdit* databaseEdit() const { return m_database; }
    QLineEdit* newPasswordEdit() const { return m_newPassword; }
    QLineEdit* confirmPasswordEdit() const { return m_confirmPassword; }
    /// Whether the dialog asks for a new password.
    bool changingPassword() const { return m_changingPassword; }

private:
    void fillCompanies();
    void askForNewPassword(bool ask);
    void refuse(const std::string& message, bool keepPassword);

    LoginService& m_service;
    ShellTexts m_texts;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_company = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_confirmPassword = nullptr;
    QFormLayout* m_form = nullptr;
    bool m_changingPassword = false;
    QLabel* m_error = nullptr;
    LoginOutcome m_outcome;
    ServerSession* m_serverSession = nullptr;
};

} // namespace corvane::shell
