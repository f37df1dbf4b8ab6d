#pragma once

#include <corvane/variant.h>

#include <cstdint>
#include <string>

namespace corvane {

/// The object a program's server module returns from its export GetSvrController. The
/// caller uses operations 2 and 3 by their position; the object counts its references and
/// GetSvrController hands it out with one reference, which the caller releases after use.
/// No exception crosses this interface: Run reports a failure by its result.
class ServerModuleController {
public:
    virtual void AddRef() = 0;                                    // 0
    virtual void Release() = 0;                                   // 1: frees the object at zero
    /// The module's last message, "" when it has none.
    virtual void GetLastMessage(std::u16string& message) = 0;    // 2
    /// Runs the report with the 12-element run array. 0 when it ran normally; otherwise
    /// the failure's text is stored in errorText.
    virtual std::int32_t Run(const Variant& runArray, std::u16string& errorText) = 0; // 3

protected:
    /// Declared last; only Release frees the object.
    virtual ~ServerModuleController() = default;
};

using GetSvrControllerFunction = ServerModuleController* (*)();
inline constexpr const char* GetSvrControllerSymbol = "GetSvrController";

} // namespace corvane
