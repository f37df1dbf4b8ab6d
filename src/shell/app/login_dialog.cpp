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

LoginDialog::LoginDialog(LoginService& service, const LoginRequest& defaults, QWidget* parent)
    : QDialog(parent), m_service(service)
{
    setObjectName("LoginDialog");
    setWindowTitle("登录 Corvane 工作中心");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("<b>Corvane 工作中心</b><br>请输入您的用户代号与密码", this);
    layout->addWidget(title);

    auto* form = new QFormLayout;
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
    form->addRow("用户代号(&U):", m_user);
    form->addRow("密码(&P):", m_password);
    form->addRow("数据库(&D):", m_database);
    form->addRow("公司(&C):", m_company);
    layout->addLayout(form);

    m_error = new QLabel(this);
    m_error->setObjectName("error");
    m_error->setStyleSheet("color: #b00020;");
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("登录");
    buttons->button(QDialogButtonBox::Cancel)->setText("取消");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { attempt(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_database, &QLineEdit::editingFinished, this, [this] { fillCompanies(); });

    fillCompanies();
    if (!defaults.company.empty())
        m_company->setCurrentText(QString::fromStdString(defaults.company));
    (defaults.user.empty() ? m_user : m_password)->setFocus();
    setMinimumWidth(380);
}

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
    request.password = m_password->text().toStdString();
    request.database = m_database->text().trimmed().toStdString();
    // An item shows "code  name"; typed text is the code itself.
    const int index = m_company->findText(m_company->currentText());
    request.company = (index >= 0 ? m_company->itemData(index).toString() : m_company->currentText().trimmed())
                          .toStdString();
    return request;
}

QString LoginDialog::errorText() const
{
    return m_error->isVisible() || !m_error->text().isEmpty() ? m_error->text() : QString();
}

bool LoginDialog::attempt()
{
    const LoginRequest entered = request();
    m_outcome = m_service.check(entered);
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
    m_error->setText(QString::fromStdString("登录失败：" + m_outcome.message));
    m_error->show();
    m_password->clear();
    m_password->setFocus();
    return false;
}

} // namespace corvane::shell
