#pragma once

#include <corvane/variant.h>

#include <optional>
#include <string_view>
#include <vector>

namespace corvane::module {

/// A late-bound call on a service object (the manager, its counter, validator or lookup
/// window, the application server) whose failure is not the user's business: the
/// result, or nullopt with a line in the module's alert log naming the member and why.
/// An object that is not there (Empty) fails without a line: that is known already.
std::optional<Variant> tryInvoke(const Variant& object, std::string_view member, std::vector<Variant>& args);
std::optional<Variant> tryInvoke(const Variant& object, std::string_view member, std::vector<Variant>&& args = {});
/// The same for setting a property; false when it failed.
bool trySetMember(const Variant& object, std::string_view property, const Variant& value);
/// The line those helpers write, for a failed call caught elsewhere.
void logLateBoundFailure(std::string_view what, std::string_view why);
/// An automation object created by class name, or nullopt with a line in the alert log.
std::optional<Variant> tryCreateObject(std::string_view className);

} // namespace corvane::module
