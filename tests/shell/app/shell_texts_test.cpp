// The shell's own texts follow CorvaneC.ini's interface code page: the login dialog and
// the main window built over a real installation, read from the built language files or
// the client folder's.
#include "shell_installation.h"

#include "shell/app/login_dialog.h"
#include "shell/app/main_window.h"
#include "shell/app/shell_session.h"
#include "shell/services/erp_databases.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

// Finds the label that the dialog's first form layout pairs with the named field; a missing field,
// layout or label gives an empty text, so a wrong name fails the comparison instead of crashing.
QString labelOf(const LoginDialog& dialog, const char* field)
{
    auto* edit = dialog.findChild<QWidget*>(field);
    auto* form = dialog.findChild<QFormLayout*>();
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(edit)) : nullptr;
    return label ? label->text() : QString();
}

// Saves a PNG of the widget in SCREENSHOT_DIR, making the folder first; failing to grab or save
// fails the expectation.
void saveScreenshot(QWidget& widget, const std::string& name)
{
    const std::filesystem::path shots(SCREENSHOT_DIR);
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((shots / name).string()), "PNG")) << name;
}

// The texts expected under one interface code page; a null screenshot means no picture is saved
// for that case.
struct CodePageCase {
    const char* codePage;
    const char* loginTitle;
    const char* userLabel;
    const char* loginButton;
    const char* runButton;
    const char* nameColumn;
    const char* refusal;
    const char* screenshot;
};

TEST(ShellTexts, LoginAndMainWindowFollowTheInterfaceCodePage)
{
    // Case 1252 expects the same texts as 936, showing that a code page with no language of its
    // own falls back to the simplified texts.
    const CodePageCase cases[] = {
        {"936", "登录 Corvane 工作中心", "用户代号(&U):", "登录", "运行(&R)", "程序名称",
         "登录失败：用户代号或密码不正确。", nullptr},
        {"950", "登錄 Corvane 工作中心", "用戶代號(&U):", "登錄", "運行(&R)", "程序名稱",
         "登錄失敗：用戶代號或密碼不正確。", "950"},
        {"437", "Log in to Corvane Work Center", "&User code:", "Log in", "&Run", "Name",
         "Login failed: The user code or the password is wrong.", "437"},
        // No language of its own: the simplified texts.
        {"1252", "登录 Corvane 工作中心", "用户代号(&U):", "登录", "运行(&R)", "程序名称",
         "登录失败：用户代号或密码不正确。", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        // A fresh installation per case keeps one case's code page out of the next.
        ShellInstallation installation;
        // The code page must be written before environment() reads the client settings, or the
        // texts would come from the default 936.
        installation.setCodePage(c.codePage);
        const ShellEnvironment environment = installation.environment();

        ErpDatabases databases(environment.services.database);
        LoginService service(databases, environment.texts);
        LoginDialog login(service, {"796", "", "DEMO", "DEMO"}, environment.texts);
        login.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        EXPECT_EQ(login.windowTitle(), QString::fromUtf8(c.loginTitle));
        EXPECT_EQ(labelOf(login, "user"), QString::fromUtf8(c.userLabel));
        EXPECT_EQ(login.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(),
                  QString::fromUtf8(c.loginButton));

        // A wrong password must be refused with the message in the code page's language.
        login.passwordEdit()->setText("wrong");
        EXPECT_FALSE(login.attempt());
        EXPECT_EQ(login.errorText(), QString::fromUtf8(c.refusal));

        ShellSession session(environment, {"796", "DEMO", "DEMO"});
        MainWindow window(session, false);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.findChild<QPushButton*>("run")->text(), QString::fromUtf8(c.runButton));
        EXPECT_EQ(window.findChild<QTreeWidget*>("programs")->headerItem()->text(1), QString::fromUtf8(c.nameColumn));
        // The window title must name the database whatever the language.
        EXPECT_TRUE(window.windowTitle().contains("DEMO")) << window.windowTitle().toStdString();

        if (c.screenshot) {
            saveScreenshot(window, std::string("shell_") + c.screenshot + ".png");
            saveScreenshot(login, std::string("login_") + c.screenshot + ".png");
        }
    }
}

// The client folder's language file comes first; a key it lacks, or leaves empty, shows
// the simplified text rather than a blank caption.
TEST(ShellTexts, TheClientFoldersFileWinsAndAMissingKeyFallsBack)
{
    ShellInstallation installation;
    installation.setCodePage("437");
    const auto folder = installation.root() / "Client" / "MultiLanguage" / "ENG";
    std::filesystem::create_directories(folder);
    // MainRun is given a value, MainHelp is left empty and MainJobMonitor is missing, covering the
    // override and both fallbacks.
    std::ofstream(folder / ShellTexts::FileName) << "[Texts]\nMainRun=Go\nMainHelp=\n";
    const ShellEnvironment environment = installation.environment();
    // The environment must pick the client folder's file over the built one.
    EXPECT_EQ(environment.texts.file(), folder / ShellTexts::FileName);

    ShellSession session(environment, {"796", "DEMO", "DEMO"});
    MainWindow window(session, false);
    EXPECT_EQ(window.findChild<QPushButton*>("run")->text(), "Go");
    // The key left empty shows the simplified text, not a blank caption.
    EXPECT_EQ(window.findChild<QPushButton*>("help")->text(), "帮助(&H)");
    // The key missing from the file falls back the same way.
    EXPECT_EQ(window.findChild<QPushButton*>("jobMonitor")->text(), "作业监控(&J)");
}

TEST(ShellTexts, AnUnreadableFileGivesTheSimplifiedTexts)
{
    // A file that cannot be read gives no file path, and each lookup returns the default passed
    // with it.
    const ShellTexts texts = ShellTexts::fromFile("/nonexistent/Shell.ini");
    EXPECT_TRUE(texts.file().empty());
    EXPECT_EQ(texts.text("MainRun", "运行(&R)"), "运行(&R)");
    // forCodePage given an empty second argument still answers with the default text.
    EXPECT_EQ(ShellTexts::forCodePage("437", {}).text("MainRun", "运行(&R)"), "运行(&R)");
}

} // namespace
} // namespace corvane::shell
