/*
 * Builds and drives the login dialog. The constructor lays out the fields, fills user and database
 * from the defaults and loads the companies; OK runs attempt. attempt reads the fields through
 * request, checks them with the LoginService and, when they are accepted, opens the remote session
 * if one is set, while refuse shows any failure. When the service demands a new password,
 * askForNewPassword shows the two new-password rows and locks user and password, and the next
 * attempt changes the password before logging in with it. m_changingPassword carries that state
 * between the steps.
 */
#include "shell/app/login_dialog.h"

#include "shell/app/server_session.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::shell {

LoginDialog::LoginDialog(LoginService& service, const LoginRequest& defaults, ShellTexts texts, QWidget* parent)
    : QDialog(parent), m_service(service), m_texts(std::move(texts))
{
    setObjectName("LoginDialog");
    setWindowTitle(m_texts.text("LoginTitle", "登录 Corvane 工作中心"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(m_texts.text("LoginHeading", "<b>Corvane 工作中心</b><br>请输入您的用户代号与密码"), this);
    layout->addWidget(title);

    // m_form is kept so askForNewPassword can show and hide the new-password rows later.
    auto* form = m_form = new QFormLayout;
    m_user = new QLineEdit(QString::fromStdString(defaults.user), this);
    m_user->setObjectName("user");
    m_password = new QLineEdit(this);
    m_password->setObjectName("password");
    m_password->setEchoMode(QLineEdit::Password);
    m_database = new QLineEdit(QString::fromStdString(defaults.database), this);
    m_database->setObjectName("database");
    m_company = new QComboBox(this);
    m_company->setObjectName("company");
    m_company->setEditable(true);
    form->addRow(m_texts.text("LoginUser", "用户代号(&U):"), m_user);
    form->addRow(m_texts.text("LoginPassword", "密码(&P):"), m_password);
    form->addRow(m_texts.text("LoginDatabase", "数据库(&D):"), m_database);
    form->addRow(m_texts.text("LoginCompany", "公司(&C):"), m_company);
    m_newPassword = new QLineEdit(this);
    m_newPassword->setObjectName("newPassword");
    m_newPassword->setEchoMode(QLineEdit::Password);
    m_confirmPassword = new QLineEdit(this);
    m_confirmPassword->setObjectName("confirmPassword");
    m_confirmPassword->setEchoMode(QLineEdit::Password);
    form->addRow(m_texts.text("LoginNewPassword", "新密码(&N):"), m_newPassword);
    form->addRow(m_texts.text("LoginConfirmPassword", "确认新密码(&R):"), m_confirmPassword);
    layout->addLayout(form);
    // Runs once both new-password rows exist, hiding them until a change is demanded.
    askForNewPassword(false);

    m_error = new QLabel(this);
    m_error->setObjectName("error");
    m_error->setStyleSheet("color: #b00020;");
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(m_texts.text("LoginOk", "登录"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(m_texts.text("Cancel", "取消"));
    layout->addWidget(buttons);
    // OK goes to attempt rather than straight to accept, so the dialog closes only when attempt
    // accepts the login.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { attempt(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The company list is reloaded each time editing of the database field finishes.
    connect(m_database, &QLineEdit::editingFinished, this, [this] { fillCompanies(); });

    // The list is filled before the default company is set, so setCurrentText can match an
    // existing item. Focus then goes to the password field when a user is already filled in.
    fillCompanies();
    if (!defaults.company.empty())
        m_company->setCurrentText(QString::fromStdString(defaults.company));
    (defaults.user.empty() ? m_user : m_password)->setFocus();
    setMinimumWidth(380);
}

// The entered company text survives the reload. Each item shows "code  name" and keeps the code as
// its data; a database that cannot be read gives an empty list.
void LoginDialog::fillCompanies()
{
    const QString current = m_company->currentText();
    m_company->clear();
    for (const auto& [code, name] : m_service.companies(m_database->text().trimmed().toStdString()))
        m_company->addItem(QString::fromStdString(code + "  " + name), QString::fromStdString(code));
    if (!current.isEmpty())
        m_company->setCurrentText(current);
}

LoginRequest LoginDialog::request() const
{
    LoginRequest request;
    request.user = m_user->text().trimmed().toStdString();
    // The password is taken untrimmed, so its spaces are kept.
    request.password = m_password->text().toStdString();
    request.database = m_database->text().trimmed().toStdString();
    // An item shows "code  name"; typed text is the code itself.
    const int index = m_company->findText(m_company->currentText());
    // Text that matches an item whole gives that item's code, so "A01  Main" gives "A01"; any
    // other text is taken trimmed as the code.
    request.company = (index >= 0 ? m_company->itemData(index).toString() : m_company->currentText().trimmed())
                          .toStdString();
    return request;
}

QString LoginDialog::errorText() const
{
    // Returns the label's text while it is shown or holds text, and an empty string otherwise.
    return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString();
}

void LoginDialog::askForNewPassword(bool ask)
{
    m_changingPassword = ask;
    m_form->setRowVisible(m_newPassword, ask);
    m_form->setRowVisible(m_confirmPassword, ask);
    m_newPassword->clear();
    m_confirmPassword->clear();
    // The old password stays entered: the change is checked against it.
    m_user->setEnabled(!ask);
    // Both stay locked during the change, so the new password is set for the same user and
    // password that were checked.
    m_password->setEnabled(!ask);
}

// Wraps the message in the LoginRefused text and shows it; focus goes to the new-password field
// while a change is pending.
void LoginDialog::refuse(const std::string& message, bool keepPassword)
{
    m_error->setText(m_texts.text("LoginRefused", "登录失败：%1").arg(QString::fromStdString(message)));
    m_error->show();
    if (!keepPassword)
        m_password->clear();
    (m_changingPassword ? m_newPassword : m_password)->setFocus();
}

bool LoginDialog::attempt()
{
    LoginRequest entered = request();
    if (m_changingPassword) {
        const std::string chosen = m_newPassword->text().toStdString();
        // A mismatch clears both new entries, keeps the old password and does not call the
        // service.
        if (chosen != m_confirmPassword->text().toStdString()) {
            m_newPassword->clear();
            m_confirmPassword->clear();
            refuse(m_texts.text("LoginPasswordsDiffer", "两次输入的新密码不一致。").toStdString(), true);
            return false;
        }
        m_outcome = m_service.changePassword(entered, chosen);
        if (!m_outcome.accepted) {
            m_newPassword->clear();
            m_confirmPassword->clear();
            refuse(m_outcome.message, true);
            return false;
        }
        // After the change the form returns to normal, and the password field and request carry
        // the new password for the check below.
        askForNewPassword(false);
        m_password->setText(QString::fromStdString(chosen));
        entered.password = chosen;
    }
    m_outcome = m_service.check(entered);
    // A demanded change is handled before acceptance is looked at; the password is kept so the
    // change can be checked against it.
    if (m_outcome.mustChangePassword) {
        askForNewPassword(true);
        refuse(m_outcome.message, true);
        return false;
    }
    // The remote session is opened only after a local acceptance. Its failure becomes a refusal,
    // and serverFailed records whether it failed rather than being refused.
    if (m_outcome.accepted && m_serverSession) {
        const ServerSessionOutcome session = m_serverSession->open(entered.user, entered.password);
        if (!session.ok()) {
            m_outcome.accepted = false;
            m_outcome.serverFailed = session.status == ServerSessionOutcome::Status::Failed;
            m_outcome.message = session.message;
        }
    }
    if (m_outcome.accepted) {
        m_error->clear();
        m_error->hide();
        accept();
        return true;
    }
    // An ordinary refusal clears the password.
    refuse(m_outcome.message, false);
    return false;
}

} // namespace corvane::shell
