/*
 * Creates the controller for the exported GetController. An unset factory or any exception gives a
 * null result with a message on standard error, so nothing is thrown across the library boundary.
 */
#include "module/host/plugin_declaration.h"

#include <cstdio>
#include <exception>

namespace corvane::module {

TDLLBaseController* newController() noexcept
{
    try {
        if (!DLLControllerClass) {
            std::fputs("KWT DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible\n", stderr);
            return nullptr;
        }
        return DLLControllerClass();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "GetController: %s\n", error.what());
    } catch (...) {
        std::fputs("GetController: an unknown error\n", stderr);
    }
    return nullptr;
}

} // namespace corvane::module
