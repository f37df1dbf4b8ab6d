/*
 * Splits a host request Variant into HostRequestParts and tolerates malformed pieces. A
 * non-numeric mode becomes 0 and a non-boolean flag becomes false, and only a request that is not
 * a non-empty one-dimensional array gives nullopt.
 */
#include "module/framework/host_request.h"

#include <exception>

namespace corvane::module {

namespace {

bool isList(const Variant& value, std::int64_t atLeast)
{
    return value.isArray() && value.dimensions() == 1 && value.bounds(1).count() >= atLeast;
}

} // namespace

std::optional<HostRequestParts> readHostRequest(const Variant& request)
{
    if (!isList(request, 1))
        return std::nullopt;
    HostRequestParts parts;
    const std::int32_t low = request.lowBound();
    try {
        parts.mode = request.at(low).toInt32();
    } catch (const std::exception&) {
        parts.mode = 0;
    }
    // Without a second element that is a non-empty list, the result keeps hasBody false and
    // useNames at its default true.
    if (request.highBound() < low + 1 || !isList(request.at(low + 1), 1))
        return parts;
    const Variant& body = request.at(low + 1);
    parts.hasBody = true;
    try {
        parts.useNames = body.at(body.lowBound()).toBool();
    } catch (const std::exception&) {
        parts.useNames = false;
    }
    // conditions is filled only when the body has a second element and that element is an array.
    if (body.bounds(1).count() >= 2 && body.at(body.lowBound() + 1).isArray())
        parts.conditions = body.at(body.lowBound() + 1);
    return parts;
}

} // namespace corvane::module
