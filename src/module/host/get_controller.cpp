// The plug-in's one export and its start-up. Nothing but the class variables is set
// when the library is loaded.
#include "module/host/class_variables.h"

#include <corvane/controller.h>

#include <cstdio>
#include <exception>

namespace {

struct LibraryStartUp {
    LibraryStartUp() { corvane::module::initialiseLibrary(); }
} startUp;

} // namespace

/// A new controller the host owns; null (with the reason on standard error) when the
/// controller class is not set or cannot be made: no exception leaves the library.
extern "C" __attribute__((visibility("default"))) corvane::TDLLBaseController* GetController()
{
    try {
        if (!corvane::module::DLLControllerClass) {
            std::fputs("KWT DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible\n", stderr);
            return nullptr;
        }
        return corvane::module::DLLControllerClass();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "GetController: %s\n", error.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}
