/*
 * Holds the state that the manager services share, plus helpers that turn dispatch variants into
 * strings and raise DispatchError with the caller's label when a value has the wrong shape.
 */
#include "shell/services/services_context.h"

#include <corvane/dispatch.h>

namespace corvane::shell {

ServicesContext::ServicesContext(ServicesConfig config_, ManagerSession session_)
    : config(std::move(config_))
    , session(std::move(session_))
    , databases(config.database)
    , dialogs(std::make_shared<UnattendedLookupDialogs>())
{
}

namespace detail {

std::string scalarText(const Variant& value, std::string_view what)
{
    // Arrays and objects are rejected before conversion; every other kind goes through toText, and
    // its conversion errors are relabelled.
    switch (value.kind()) {
    case Variant::Kind::Array:
        throw DispatchError(std::string(what) + " must be a single value, not an array");
    case Variant::Kind::Dispatch:
        throw DispatchError(std::string(what) + " must be a single value, not an object");
    default:
        break;
    }
    try {
        return value.toText();
    } catch (const VariantError& error) {
        throw DispatchError(std::string(what) + ": " + error.what());
    }
}

std::vector<std::string> scalarTexts(const Variant& value, std::string_view what)
{
    if (!value.isArray())
        throw DispatchError(std::string(what) + " must be an array, not " + kindName(value.kind()));
    if (value.dimensions() != 1)
        throw DispatchError(std::string(what) + " must be an array of one dimension");
    std::vector<std::string> texts;
    // Walks from lowBound to highBound inclusive, so bounds 1..2 give two texts, and each error
    // names its element by its own index, such as "element 1".
    for (std::int32_t i = value.lowBound(); i <= value.highBound(); ++i)
        texts.push_back(scalarText(value.at(i), std::string(what) + " element " + std::to_string(i)));
    return texts;
}

Variant rowVariant(const std::vector<std::optional<std::string>>& row)
{
    std::vector<Variant> cells;
    cells.reserve(row.size());
    for (const auto& cell : row)
        cells.push_back(cell ? Variant(*cell) : Variant::null());
    return Variant::arrayOf(std::move(cells));
}

} // namespace detail

} // namespace corvane::shell
