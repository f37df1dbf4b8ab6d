// The module run by itself: the condition form with the test login (user 796, company
// and database DEMO), its manager created by class name through the class registry (the
// registry file's [Classes] names the shell's VantorWorkCenter.so for it).
#include "module/host/class_variables.h"

#include "toolkit/dialog_service.h"
#include "toolkit/qt_dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool unattended = argc > 1 && std::strcmp(argv[1], "--unattended") == 0;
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
        std::fprintf(stderr, "BanklistCE: %s\n", error.what());
        return 1;
    }
}
