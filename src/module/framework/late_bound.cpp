/*
 * Wraps late-bound calls, property sets and object creation so that a failure becomes nullopt or
 * false plus a line in the module's alert log, not an exception. tryInvoke and trySetMember both
 * go through logged, which catches every exception and skips an Empty object without writing a
 * line. tryCreateObject has its own try block, which catches only std::exception.
 */
#include "module/framework/late_bound.h"

#include "config/alert_log.h"

#include <corvane/class_registry.h>
#include <corvane/dispatch.h>

#include <exception>
#include <string>

namespace corvane::module {

void logLateBoundFailure(std::string_view what, std::string_view why)
{
    config::WriteAlertLog("LateBound", std::string(what) + " failed: " + std::string(why), "D");
}

namespace {

// The call's result is wrapped in optional. Both catch branches log and fall through to nullopt.
// An Empty object returns before the call runs, so invokeMember never sees it.
template <class Call>
auto logged(const Variant& object, std::string_view what, Call&& call) -> std::optional<decltype(call())>
{
    if (object.isEmpty())
        return std::nullopt;
    try {
        return call();
    } catch (const std::exception& error) {
        logLateBoundFailure(what, error.what());
    } catch (...) {
        logLateBoundFailure(what, "an unknown error");
    }
    return std::nullopt;
}

} // namespace

std::optional<Variant> tryInvoke(const Variant& object, std::string_view member, std::vector<Variant>& args)
{
    return logged(object, member, [&] { return invokeMember(object, member, args); });
}

// The rvalue overload names its temporary, which makes it an lvalue, so it can reach the lvalue
// overload that passes args by reference.
std::optional<Variant> tryInvoke(const Variant& object, std::string_view member, std::vector<Variant>&& args)
{
    return tryInvoke(object, member, args);
}

bool trySetMember(const Variant& object, std::string_view property, const Variant& value)
{
    // The lambda returns true so that logged has a value to wrap. A failure or an Empty object
    // gives nullopt, which value_or turns into false.
    return logged(object, property, [&] {
               setMember(object, property, value);
               return true;
           }).value_or(false);
}

std::optional<Variant> tryCreateObject(std::string_view className)
{
    try {
        return createObject(className);
    } catch (const std::exception& error) {
        logLateBoundFailure("creating " + std::string(className), error.what());
    }
    return std::nullopt;
}

} // namespace corvane::module
