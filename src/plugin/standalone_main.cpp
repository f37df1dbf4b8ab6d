// The module run by itself: the condition form with the test login (user 796, company
// and database DEMO), its manager created by class name through the class registry (the
// registry file's [Classes] names the shell's VantorWorkCenter.so for it).
//
//   BanklistCE [--unattended]     --unattended prints the message boxes instead of showing them
//   BanklistCE --help | --version
#include "module/edition/edition.h"
#include "module/host/class_variables.h"

#include "platform/command_line.h"

#include "toolkit/dialog_service.h"
#include "toolkit/qt_notices.h"
#include "toolkit/qt_dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

std::string usage(const std::string& program)
{
    return "usage: " + program + " [--unattended]\n"
           "  runs the report's condition form by itself with the test login 796 / DEMO / DEMO\n"
           "  --unattended   print the message boxes instead of showing them; offscreen without a display\n"
           "  --help | --version\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing of Qt before the command line is understood: --help never opens a form.
    const std::string program = corvane::platform::programName(argv[0], "BanklistCE");
    bool unattended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage(program).c_str(), stdout);
            return 0;
        }
        if (arg == "--version") {
            const std::string edition = std::to_string(corvane::module::edition().edition) + ".0";
            std::puts(corvane::platform::versionLine(program, edition).c_str());
            return 0;
        }
        if (arg != "--unattended") {
            std::fprintf(stderr, "%s\n", corvane::platform::unknownOptionLine(program, arg).c_str());
            return corvane::platform::ExitUsage;
        }
        unattended = true;
    }
    if (!corvane::platform::hasDisplay()) {
        if (!unattended) {
            std::fprintf(stderr, "%s\n", corvane::platform::noDisplayLine(program, "--unattended").c_str());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    corvane::toolkit::keepHarmlessQtNoticesQuiet();
    QApplication application(argc, argv);
    std::shared_ptr<corvane::toolkit::ScriptedDialogService> scripted;
    if (unattended) {
        scripted = std::make_shared<corvane::toolkit::ScriptedDialogService>();
        corvane::toolkit::DialogService::setCurrent(scripted);
    }
    try {
        std::unique_ptr<corvane::TDLLBaseController> controller(corvane::module::DLLControllerClass());
        controller->CreateForm(corvane::Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""}));
        const corvane::Variant result = controller->ShowFormModal();
        if (scripted)
            for (const auto& box : scripted->boxes())
                std::printf("box: %s\n", box.text.c_str());
        std::printf("modal result %s, result code %d\n", result.toText().c_str(), controller->ResultCode);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
        return 1;
    }
}
