// Loading plug-ins and running their forms: broken plug-ins give clear errors, the
// real plug-in's form may free itself or be asked for twice, and both editions of it
// run in one session.
#include "shell_installation.h"

#include "shell/app/batch_request.h"
#include "shell/app/batch_runner.h"
#include "shell/app/main_window.h"
#include "shell/app/shell_options.h"
#include "shell/app/plugin_library.h"
#include "shell/app/program_runner.h"
#include "shell/app/shell_session.h"

#include "toolkit/control.h"
#include "toolkit/form.h"

#include <corvane/variant_codec.h>

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <sstream>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

// Runs the action and returns the message of the PluginError it throws, or "(no error)" when it
// returns normally; an exception of any other type is not caught here and fails the test, so each
// case must fail with PluginError in particular.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const PluginError& error) {
        return error.what();
    }
    return "(no error)";
}

// Each case names a file that should fail at a different stage of loading; only a substring of the
// message is checked, so the wording around it may change without breaking the test.
TEST(PluginLibrary, BrokenPluginsGiveClearErrors)
{
    test::TempDir dir;
    // The text file carries a library suffix without library content and must be turned away as
    // not a shared library; the seven-byte file's case expects it to pass that check and fail only
    // when loaded.
    const auto text = dir.write("TextC.so", "this is no library\n");
    const auto truncated = dir.write("HalfC.so", std::string("\x7f" "ELF\x02\x01\x01", 7));
    struct {
        const char* desc;
        std::filesystem::path file;
        const char* error;
    } cases[] = {
        {"missing file", dir.path() / "MissingC.so", "does not exist"},
        {"a folder", dir.path(), "does not exist"},
        {"not a library", text, "is not a shared library"},
        {"a broken library", truncated, "cannot be loaded"},
        {"no GetController", CORVANE_TEST_NO_EXPORT, "is not a plug-in: it has no export GetController"},
        {"null controller", CORVANE_TEST_NULL_CONTROLLER, "gave no controller"},
    };
    // Both load and createController run inside one action, so a case may fail in either step and
    // still be caught by the same helper.
    for (const auto& c : cases) {
        const std::string error = failureOf([&] { PluginLibrary::load(c.file)->createController(); });
        EXPECT_NE(error.find(c.error), std::string::npos) << c.desc << ": " << error;
    }
}

// The raising plug-in throws std::runtime_error from CreateForm and a plain int from PassRequest;
// the runner must turn both into PluginError, the first keeping the exception's text and the
// second with no text to keep.
TEST(ProgramRunner, PluginRaisingInsideItsOperationsIsReported)
{
    test::ensureApplication();
    auto library = PluginLibrary::load(CORVANE_TEST_RAISING_FORM);
    ProgramRunner runner(library, Variant());
    EXPECT_EQ(failureOf([&] { runner.createForm({"796", "DEMO", "DEMO"}, 0, Variant()); }),
              "CreateForm raised an error in the plug-in: the form exploded");
    EXPECT_EQ(failureOf([&] { runner.passRequest(Variant::arrayOf({2})); }),
              "PassRequest raised an error in the plug-in");
    // A CreateForm that raised must leave the runner without a form.
    EXPECT_FALSE(runner.hasForm());
}

// findPluginFile maps a module name only to a file inside one of the folders or a named subfolder
// of it; the name's case is matched to the real file ("banklistc.so" finds "BanklistC.so") and a
// .dll name is mapped to the .so file.
TEST(PluginLibrary, AModuleFileNeverLeavesThePluginFolders)
{
    const std::vector<std::filesystem::path> folders = {ShellInstallation::pluginFolder()};
    EXPECT_EQ(findPluginFile(folders, "BanklistC.so"), folders[0] / "BanklistC.so");
    EXPECT_EQ(findPluginFile(folders, "BanklistC.dll"), folders[0] / "BanklistC.so") << "an old name is mapped";
    EXPECT_EQ(findPluginFile(folders, "7.0/banklistc.so"), folders[0] / "7.0" / "BanklistC.so");
    // Empty, absolute, "..", empty or "." components, a backslash and a bare folder each give
    // nullopt, so no module name can reach a file outside the plug-in folders.
    for (const char* outside : {"", "/lib/x86_64-linux-gnu/libc.so.6", "../BanklistC.so", "7.0/../../BanklistC.so",
                                "7.0//BanklistC.so", "./BanklistC.so", "7.0\\BanklistC.so", "7.0/"})
        EXPECT_EQ(findPluginFile(folders, outside), std::nullopt) << outside;
}

TEST(ShellSession, ProgramWhosePluginFileIsMissing)
{
    ShellInstallation installation;
    auto options = installation.options();
    options.pluginFolders.clear(); // only the client folder, which holds no plug-in
    ShellSession session(ShellEnvironment::load(options), {"796", "DEMO", "DEMO"});
    ASSERT_FALSE(session.programs().empty());
    // The first program is the one whose module file the next test shows to be BanklistC.so; the
    // message must name both that file and the program.
    const std::string error = failureOf([&] { session.startProgram(session.programs()[0]); });
    EXPECT_NE(error.find("the plug-in file BanklistC.so of program BANKLIST is in none of the plug-in folders"),
              std::string::npos)
        << error;
}

TEST(ProgramRunner, FormThatFreesItselfAndASecondCreateForm)
{
    ShellInstallation installation;
    ShellSession session(installation.environment(), {"796", "DEMO", "DEMO"});
    std::vector<std::int32_t> events;
    auto runner = session.startProgram(session.programs()[0], [&](std::int32_t code) { events.push_back(code); });

    // The first CreateForm initialises the form and returns 0; the second, while that form still
    // exists, returns -1.
    ASSERT_EQ(runner->createForm(session.login(), 0, ShellSession::hostExtra()), 0);
    EXPECT_EQ(runner->createForm(session.login(), 0, ShellSession::hostExtra()), -1)
        << "the form initialises once; a second CreateForm creates nothing";
    ASSERT_TRUE(runner->hasForm());
    // The form is shown and pending events are processed before it is looked up, so its components
    // exist and the click below reaches a visible form.
    runner->showModeless();
    shell::settleEvents();
    toolkit::Form* form = runner->form();
    ASSERT_NE(form, nullptr);
    // The cancel button is found by component name and cast so that click is available; a null
    // result stops the test at the assertion instead of crashing.
    auto* cancel = dynamic_cast<toolkit::Control*>(form->findComponent("btnCancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click(); // the modeless form closes and frees itself
    // Processes the events queued by the click, so the close and the form's freeing of itself have
    // happened before the checks below.
    shell::settleEvents();

    EXPECT_FALSE(runner->hasForm());
    EXPECT_EQ(runner->form(), nullptr);
    // The callback collects event codes in the order they arrive, so creation must be the first
    // and destruction the last.
    EXPECT_EQ(events.front(), EventCreated);
    EXPECT_EQ(events.back(), EventDestroyed);
    EXPECT_NE(runner->resultCode(), 1);
    // A new form on the same controller after the first one is gone.
    EXPECT_EQ(runner->createForm(session.login(), 0, ShellSession::hostExtra()), 0);
    EXPECT_TRUE(runner->hasForm());
}

// Drives the same run through the main window, where runSelected both starts the program and,
// while its form is open, brings that form forward instead of making a second one.
TEST(MainWindow, ModelessRunLogsEventsAndResults)
{
    ShellInstallation installation;
    ShellSession session(installation.environment(), {"796", "DEMO", "DEMO"});
    MainWindow window(session, true);
    window.show();
    ASSERT_TRUE(window.runSelected());
    ASSERT_NE(window.runningProgram(), nullptr);
    EXPECT_TRUE(window.runSelected()) << "starting it again brings the open form forward";
    toolkit::Form* form = window.runningProgram()->form();
    ASSERT_NE(form, nullptr);
    dynamic_cast<toolkit::Control*>(form->findComponent("btnCancel"))->click();
    shell::settleEvents();

    // runningProgram goes back to null only once the form has freed itself.
    EXPECT_EQ(window.runningProgram(), nullptr) << "the run ends when the form has freed itself";
    const std::string log = window.logView()->toPlainText().toStdString();
    // Each line is searched for on its own, so the order of the lines in the log view is not
    // checked.
    for (const char* line : {"BANKLIST 9.0: 事件 256 窗体已建立", "CreateForm 返回 0", "窗体已打开，CreateForm 返回 -1",
                             "BANKLIST 9.0: 事件 304 窗体已释放", "BANKLIST 9.0: 结果代码"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// The demo database registers both editions of the report; the shell offers each, runs
// one after the other in one window and submits from each in one session.
TEST(MainWindow, RunsEitherEditionInOneSession)
{
    // The programs list holds both editions, the newer first; findProgram matches the name in any
    // case, gives the newest edition when none is named, accepts the module file in place of the
    // name and gives null for an edition that is not registered.
    ShellInstallation installation;
    ShellSession session(installation.environment(), {"796", "DEMO", "DEMO"});
    const auto& programs = session.programs();
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].edition, "9.0") << "the newest first";
    EXPECT_EQ(programs[0].moduleFile, "BanklistC.so");
    EXPECT_EQ(programs[1].edition, "7.0");
    EXPECT_EQ(programs[1].moduleFile, "7.0/BanklistC.so");
    EXPECT_EQ(findProgram(programs, "BANKLIST"), &programs[0]);
    EXPECT_EQ(findProgram(programs, "banklist", "7.0"), &programs[1]);
    EXPECT_EQ(findProgram(programs, "7.0/BanklistC.so"), &programs[1]);
    EXPECT_EQ(findProgram(programs, "BANKLIST", "8.0"), nullptr);

    MainWindow window(session, true);
    window.show();
    // Runs one edition, checks that its form holds the control of its own edition and not that of
    // the other, checks that starting a second program is refused while one runs, then cancels so
    // the window is free for the next run.
    const auto runAndClose = [&](const ProgramEntry& program, const char* own, const char* other) {
        ASSERT_TRUE(window.runProgram(program)) << window.statusText()->text().toStdString();
        toolkit::Form* form = window.runningProgram()->form();
        ASSERT_NE(form, nullptr);
        EXPECT_NE(form->findComponent(own), nullptr) << program.edition;
        EXPECT_EQ(form->findComponent(other), nullptr) << program.edition;
        // programs holds exactly two entries, so comparing addresses picks whichever entry is not
        // the one running.
        const ProgramEntry& second = &program == &programs[0] ? programs[1] : programs[0];
        EXPECT_FALSE(window.runProgram(second)) << "one form at a time";
        EXPECT_NE(window.statusText()->text().toStdString().find("正在运行"), std::string::npos);
        dynamic_cast<toolkit::Control*>(form->findComponent("btnCancel"))->click();
        shell::settleEvents();
        EXPECT_EQ(window.runningProgram(), nullptr);
    };
    // Edition 7.0 runs first and 9.0 after it has closed, proving that both editions load and run
    // one after the other in one window.
    runAndClose(programs[1], "chkAlarmMessage", "chkNotify");
    runAndClose(programs[0], "chkNotify", "chkAlarmMessage");
    const std::string log = window.logView()->toPlainText().toStdString();
    EXPECT_NE(log.find("BANKLIST 7.0: 已载入 7.0/BanklistC.so"), std::string::npos) << log;
    EXPECT_NE(log.find("BANKLIST 9.0: 已载入 BanklistC.so"), std::string::npos) << log;

    // Edition 7.0 sends an alarm code in entry 12 (1: none ticked), edition 9.0 its
    // recipients (none ticked).
    for (const auto& [edition, entry12] : {std::pair{"7.0", Variant(1)}, std::pair{"9.0", Variant(Variant("").toWideText())}}) {
        BatchRequest request = BatchRequest::parse(R"({"program": "BANKLIST", "conditions": {"rdoQueue": true}})");
        request.edition = edition;
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(submitBatch(session, request, out, err), ExitSubmitted) << edition << ": " << err.str();
        // The first eight characters that submitBatch writes to its output are taken as the
        // request number, which selects the stored row.
        const std::string number = out.str().substr(0, 8);
        const std::string conditions =
            installation.queryText("SELECT conditions FROM job_requests WHERE request_no = $1", number);
        ASSERT_FALSE(conditions.empty()) << edition << ": no request " << number;
        // The conditions column holds JSON; decoded, its first row's entry 12 must equal the
        // edition's expected value.
        EXPECT_EQ(variantFromJson(conditions).at(0).at(12), entry12) << edition;
    }
}

} // namespace
} // namespace corvane::shell
