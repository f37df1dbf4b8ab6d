/*
 * Tests the plug-in library from outside: its exported symbols, several copies loaded in one
 * process, its controller with and without a form, its host requests by mode, its repainting of
 * the host window, its date check on exit and its standalone program. Each test builds a TestHost
 * for a module name and calls CreateForm before the form-dependent calls. Outcomes are read from
 * host properties such as MessageCodes, from ResultCode and ResultValue, and from host events.
 * TestHost::processEvents is run before IsFormNil is checked, since a submitted or refused form
 * closes only when the event loop runs.
 */
#include "support/test_host.h"

#include "platform/command_line.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

#include "toolkit/form.h"
#include "toolkit/property_table.h"
#include "toolkit/types.h"

#include <gmock/gmock.h>

#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(PluginExports, OnlyGetControllerIsExported)
{
    // nm -D --defined-only lists only the dynamic symbols the library itself defines, one per
    // line, with the name after the last space.
    const std::string command = std::string("nm -D --defined-only ") + CORVANE_PLUGIN_LIBRARY;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // fgets reads at most 511 characters per call; a longer line arrives in pieces, and appending
    // them keeps the output whole.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    pclose(pipe);
    std::vector<std::string> symbols;
    std::size_t start = 0;
    while (start < output.size()) {
        // With no newline left, find gives npos, and substr then takes the rest of the output as
        // the last line.
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        // A line such as "0000000000001234 T GetController" yields "GetController"; a line with no
        // space is skipped.
        const std::size_t space = line.rfind(' ');
        if (space != std::string::npos)
            symbols.push_back(line.substr(space + 1));
        // When end is npos, the loop stops at the output's size instead of computing npos + 1.
        start = end == std::string::npos ? output.size() : end + 1;
    }
    // Exactly one exported name is allowed; the raw nm output is printed on failure.
    EXPECT_EQ(symbols, std::vector<std::string>{"GetController"}) << output;
}

// A shell hosts many plug-ins at once: two copies of the plug-in under other names in
// one process, each with its own form, connection and submission.
TEST(PluginFamily, CopiesUnderOtherNamesShareTheProcess)
{
    // One condition, a label paired with the control name edPrintDate, followed by a second array
    // that holds a single empty string.
    const Variant names = Variant::arrayOf({Variant::arrayOf({Variant::arrayOf({"制表日期", "edPrintDate"})}),
                                            Variant::arrayOf({""})});
    std::vector<std::string> numbers;
    // All three names load the same library; a fresh TestHost per iteration unloads each copy
    // before the next is loaded.
    for (const char* moduleName : {"BanklistC.so", "BanklistD.so", "BanklistE.so"}) {
        TestHost host(moduleName);
        auto& c = host.controller();
        ASSERT_EQ(c.CreateForm(TestHost::login()), 0) << moduleName << " " << host.property("MessageCodes");
        EXPECT_EQ(host.property("ProgramCode"), "BANKLIST") << moduleName;
        // Filled and submitted by the host without a window (mode 2).
        EXPECT_EQ(c.PassRequest(Variant::arrayOf({0, Variant::arrayOf({2, Variant::arrayOf({true, names})})})), 0)
            << moduleName;
        // Captured before the event loop runs, because the form closes during processEvents.
        const std::string codes = host.property("MessageCodes");
        TestHost::processEvents();
        EXPECT_TRUE(c.IsFormNil()) << moduleName << ": the form closes after its submission";
        // A blank result becomes an empty string, so it fails the size check below instead of
        // being converted.
        numbers.push_back(c.ResultValue.isBlank() ? std::string() : c.ResultValue.toText());
        EXPECT_EQ(numbers.back().size(), 8u) << moduleName << " " << codes;
        // The info code repeats the submitted number, for example "I;-000004;" followed by the
        // eight characters pushed above.
        EXPECT_NE(codes.find("I;-000004;" + numbers.back()), std::string::npos) << codes;
    }
}

// A second report, made a plug-in by the same helper, beside BanklistC.so: each creates
// its own form from its own classes and submits its own conditions.
TEST(PluginFamily, ASecondReportFormSharesTheProcess)
{
    // Each entry pairs a module name with the library loaded under it and the program code and
    // form class that library must produce.
    const struct {
        const char* moduleName;
        std::filesystem::path library;
        const char* programCode;
        const char* formClass;
        const char* control; // a condition control of the form, by name
    } plugins[] = {
        {"BanklistC.so", CORVANE_PLUGIN_LIBRARY, "BANKLIST", "TfrmBanklist", "cbo01"},
        {"BanTinyC.so", CORVANE_TINY_PLUGIN_LIBRARY, "BANTINY", "TfrmBanTiny", "edName"},
    };
    for (const auto& p : plugins) {
        // The third argument picks the library file, so the two reports come from different
        // builds.
        TestHost host(p.moduleName, "127.0.0.1", p.library);
        auto& c = host.controller();
        ASSERT_EQ(c.CreateForm(TestHost::login()), 0) << p.moduleName << " " << host.property("MessageCodes");
        EXPECT_EQ(host.form()->className(), p.formClass);
        EXPECT_EQ(host.property("ProgramCode"), p.programCode);
        ASSERT_NE(host.control(p.control), nullptr) << p.moduleName;
        const Variant names = Variant::arrayOf({Variant::arrayOf({Variant::arrayOf({"x", p.control})}),
                                                Variant::arrayOf({""})});
        EXPECT_EQ(c.PassRequest(Variant::arrayOf({0, Variant::arrayOf({2, Variant::arrayOf({true, names})})})), 0);
        const std::string codes = host.property("MessageCodes");
        TestHost::processEvents();
        EXPECT_EQ(c.ResultCode, 1) << p.moduleName << " " << codes;
        EXPECT_EQ(c.ResultValue.toText().size(), 8u) << p.moduleName << " " << codes;
    }
}

TEST(PluginController, OperationsWithoutAForm)
{
    TestHost host("BanklistC.so");
    auto& c = host.controller();
    // Without a form, ShowFormModal answers 2, the other calls answer -1, zero or empty, and
    // GetInfo leaves its argument unchanged.
    EXPECT_EQ(c.ShowFormModal(), Variant(2));
    Variant info("untouched");
    EXPECT_EQ(c.GetInfo(info), -1);
    EXPECT_EQ(info, Variant("untouched"));
    EXPECT_EQ(c.Notify(5, 0, Variant::arrayOf({0})), -1);
    EXPECT_EQ(c.PassRequest(Variant::null()), -1);
    EXPECT_TRUE(c.IsFormNil());
    EXPECT_EQ(c.GetHandle(), 0u);
    EXPECT_EQ(c.GetVersion(), u"");
    EXPECT_EQ(c.GetVisible(), 0);
    c.FreeForm();
    // Neither creating nor freeing happened, so the host was told of no event.
    EXPECT_TRUE(host.events().empty());
}

TEST(PluginController, ConnectsInProcessFor127001)
{
    TestHost host("BanklistC.so");
    auto& c = host.controller();
    // The job layer names the server object; 127.0.0.1 creates it in this process.
    EXPECT_EQ(c.CreateForm(TestHost::login()), 0) << host.property("MessageCodes");
    EXPECT_EQ(host.property("ProgramCode"), "BANKLIST");
    EXPECT_EQ(host.property("MessageCodes"), "");
    EXPECT_EQ(host.property("LocalServer"), "True");
    EXPECT_EQ(host.property("AppServerConnected"), "True");
    EXPECT_FALSE(host.property("CompanyTitle").empty());
    c.FreeForm();
    EXPECT_TRUE(c.IsFormNil());
    // Exactly one creation and one destruction are reported, in that order.
    EXPECT_EQ(host.events(), (std::vector<std::int32_t>{EventCreated, EventDestroyed}));
}

TEST(PluginController, ParametersWithoutElementFourFailTheConnection)
{
    TestHost host("BanklistC.so");
    // Only three of the login elements are given, so the connection fails; the codes start with
    // E;000038, also hold E;000006, and at least three boxes are shown.
    EXPECT_EQ(host.controller().CreateForm(Variant::arrayOf({"796", "DEMO", "DEMO"})), -1);
    const std::string codes = host.property("MessageCodes");
    EXPECT_EQ(codes.find("E;000038; "), 0u) << codes;
    EXPECT_NE(codes.find("E;000006"), std::string::npos) << codes;
    EXPECT_GE(host.dialogs().boxes().size(), 3u);
}

TEST(PluginController, BadParameterArraysNeverCrash)
{
    // An empty and a null variant, a scalar, an empty array bounded 0 to -1, arrays where strings
    // belong, and a non-numeric handle: each must make CreateForm return -1.
    const Variant cases[] = {
        Variant(), Variant::null(), Variant("796"), Variant::array({{0, -1}}),
        Variant::arrayOf({Variant::arrayOf({"796"}), Variant::arrayOf({1}), "DEMO", "x", ""}),
        Variant::arrayOf({"796", "DEMO", "DEMO", "not a handle", ""}),
    };
    for (const Variant& params : cases) {
        TestHost host("BanklistC.so");
        EXPECT_EQ(host.controller().CreateForm(params), -1) << params;
        host.controller().FreeForm();
    }
}

TEST(PluginController, HostRequestsByMode)
{
    TestHost host("BanklistC.so");
    auto& c = host.controller();
    c.CreateForm(TestHost::login());
    const Variant names = Variant::arrayOf({Variant::arrayOf({Variant::arrayOf({"制表日期", "edPrintDate"})}),
                                            Variant::arrayOf({""})});
    // Event 5 accepts modes 0, 1 and 2; event 7 below is refused with -1.
    for (int mode : {0, 1, 2})
        EXPECT_EQ(c.Notify(5, 0, Variant::arrayOf({mode, Variant::arrayOf({true, names})})), 0) << mode;
    EXPECT_EQ(c.PassRequest(Variant::arrayOf({0, Variant::arrayOf({1, Variant::arrayOf({true, names})})})), 0);
    EXPECT_EQ(c.Notify(7, 0, Variant::arrayOf({0})), -1);

    const Variant unknown = Variant::arrayOf({Variant::arrayOf({Variant::arrayOf({"x", "edNoSuchControl"})}),
                                              Variant::arrayOf({""})});
    // An unknown control name still answers 0 but adds the warning W;000014.
    EXPECT_EQ(c.Notify(9, 0, Variant::arrayOf({1, Variant::arrayOf({true, unknown})})), 0);
    EXPECT_NE(host.property("MessageCodes").find("W;000014"), std::string::npos);

    // Wrong shapes: mode not a number, element 1 not an array, many conditions.
    Variant many = Variant::array({{0, 9999}});
    // Bounds 0 to 9999 inclusive give 10000 conditions, all naming edPrintDate.
    for (std::int32_t i = 0; i <= 9999; ++i)
        many.at(i) = Variant::arrayOf({"c", "edPrintDate"});
    const Variant shapes[] = {
        Variant::arrayOf({"abc", Variant::arrayOf({true, names})}),
        Variant::arrayOf({1, "not an array"}),
        Variant::arrayOf({1, Variant::arrayOf({true, "x"})}),
        Variant::arrayOf({1, Variant::arrayOf({Variant::arrayOf({1}), names})}),
        Variant::arrayOf({1, Variant::arrayOf({true, Variant::arrayOf({many, Variant::arrayOf({""})})})}),
        Variant::array({{0, -1}}),
    };
    // Every malformed request is still answered 0 and leaves the form open; the printed text is
    // cut to 200 characters.
    for (const Variant& request : shapes)
        EXPECT_EQ(c.Notify(5, 0, request), 0) << request.debugString().substr(0, 200);
    EXPECT_FALSE(c.IsFormNil());

    // Mode 4 runs the direct query, which lets the pending close requests through.
    EXPECT_EQ(c.Notify(5, 0, Variant::arrayOf({4, Variant::arrayOf({true, names})})), 0);
    TestHost::processEvents();
    EXPECT_TRUE(c.IsFormNil());
}

// Counts the paint events of the host window.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    bool event(QEvent* event) override
    {
        // The paint is counted before the base class handles the event, so the widget still paints
        // normally.
        if (event->type() == QEvent::Paint)
            ++paints;
        return QWidget::event(event);
    }
};

TEST(PluginController, MovingOrResizingTheFormRepaintsTheHostWindow)
{
    TestHost host("BanklistC.so");
    PaintCounter hostWindow;
    hostWindow.resize(200, 100);
    hostWindow.show();
    TestHost::processEvents();
    auto& c = host.controller();
    // The host window's native id is passed as element 3 of the login array.
    c.CreateForm(Variant::arrayOf({"796", "DEMO", "DEMO", static_cast<std::int64_t>(hostWindow.winId()), ""}));
    ASSERT_NE(host.form(), nullptr);
    c.SetVisible(-1);
    TestHost::processEvents();

    // Painted at once, within the move or resize itself, not later by the event loop.
    for (const char* change : {"Width", "Left"}) {
        const int before = hostWindow.paints;
        // The counter must rise before any processEvents call, so the repaint has to happen inside
        // setPropertyText itself.
        toolkit::setPropertyText(*host.form(), change, "400");
        EXPECT_GT(hostWindow.paints, before) << change;
    }
}

TEST(PluginController, InvalidPrintDateIsRefusedOnExit)
{
    TestHost host("BanklistC.so");
    auto& c = host.controller();
    c.CreateForm(TestHost::login());
    // whileShown runs the lambda while the form is shown and returns the form's modal result.
    const Variant result = host.whileShown([&] {
        toolkit::setPropertyText(*host.form()->findComponent("pgOption"), "ActivePageIndex", "1");
        host.focus("edPrintDate");
        // Month 13 is invalid, so moving focus to btnOk raises E;000005 and sets CheckFailed to
        // True.
        host.type("edPrintDate", "2024/13/31");
        host.focus("btnOk");
        EXPECT_NE(host.property("MessageCodes").find("E;000005"), std::string::npos);
        EXPECT_EQ(host.property("CheckFailed"), "True");
    });
    // The refused exit ends with modal result 2 and at least one message box text.
    EXPECT_EQ(result, Variant(2));
    EXPECT_FALSE(host.boxTexts().empty());
    TestHost::processEvents();
    EXPECT_TRUE(c.IsFormNil());
}

// The module run by itself: it logs in with the test user, connects and shows the form;
// unattended, the form is cancelled at once and no message box comes up on the way.
// Without a display it draws offscreen by itself, and Qt has nothing to warn about.
TEST(PluginStandalone, RunsTheFormWithTheTestLogin)
{
    TestHost host("BanklistC.so"); // the installation and registry the program reads
    // Clearing DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM leaves the program no display and no
    // platform choice.
    const ScopedEnv noX("DISPLAY", nullptr);
    const ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnv noPlatform("QT_QPA_PLATFORM", nullptr);
    // In unattended mode the run must exit 0, report modal result 2, print no box line and write
    // nothing to stderr.
    const ProgramRun run = runProgram(CORVANE_STANDALONE_EXE, {"--unattended"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("modal result 2")) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("box:"))) << run.out;
    EXPECT_EQ(run.err, "");

    // Shown on a screen there is none: it says what to run instead of aborting in Qt.
    const ProgramRun shown = runProgram(CORVANE_STANDALONE_EXE, {});
    EXPECT_EQ(shown.exitCode, 1);
    // Without --unattended, the program exits 1, and stderr holds exactly the no-display line plus
    // a newline.
    EXPECT_EQ(shown.err, platform::noDisplayLine("BanklistCE", "--unattended") + "\n");
}

TEST(PluginStandalone, AnswersItsCommandLine)
{
    // expectCommonOptions checks the shared command-line options against this version line.
    expectCommonOptions(CORVANE_STANDALONE_EXE, platform::versionLine("BanklistCE", "9.0"));
}

} // namespace
} // namespace corvane::test
