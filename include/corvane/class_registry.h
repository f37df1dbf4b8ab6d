#pragma once

#include <corvane/dispatch.h>
#include <corvane/export.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

/// The process-wide registry that creates automation objects from class names
/// ("ReportCounterS.dmReportCounter", "VantorWorkCenter.Manager").
///
/// A class is found first among the factories registered in this process, then in
/// section [Classes] of the registry file, whose entries name a shared library and,
/// optionally, its factory symbol:
///
///     [Classes]
///     ReportCounterS.dmReportCounter = /opt/corvane/lib/libcorvane_appserver.so;CorvaneCreateObject
///
/// The symbol (default "CorvaneCreateObject") has the signature of CreateObjectFunction.
/// Such a library stays loaded until the process ends.
class CORVANE_SDK_API ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Dispatch>()>;

    static ClassRegistry& instance();

    /// Registers (or replaces) a factory; names are compared without case.
    void registerClass(std::string_view className, Factory factory);
    void unregisterClass(std::string_view className);
    bool isRegistered(std::string_view className) const;

    /// Creates an object; raises DispatchError naming the class when it is unknown
    /// or its library cannot be loaded.
    std::shared_ptr<Dispatch> create(std::string_view className);

private:
    ClassRegistry();
    struct State;
    std::unique_ptr<State> m_state;
};

/// The factory a class library exports: returns a new object the caller owns
/// (freed with delete), or null when it does not know the class.
using CreateObjectFunction = Dispatch* (*)(const char* className);
inline constexpr const char* DefaultFactorySymbol = "CorvaneCreateObject";

/// Creates an object by class name and returns it as a Variant (the old CreateOleObject).
CORVANE_SDK_API Variant createObject(std::string_view className);

} // namespace corvane
