/*
 * Turns the 19-element variant array a lookup window receives into a LookupRequest. Each element
 * is read by its offset from the array's low bound, and every shape or conversion error is
 * rethrown as a DispatchError that names the element.
 */
#include "shell/services/lookup_request.h"

#include "shell/services/services_context.h"

#include <corvane/dispatch.h>

namespace corvane::shell {

namespace {

// A blank value counts as false; a value that cannot become a boolean raises DispatchError
// labelled with `what`.
bool flag(const Variant& value, std::string_view what)
{
    try {
        return value.isBlank() ? false : value.toBool();
    } catch (const VariantError& error) {
        throw DispatchError("lookup request " + std::string(what) + ": " + error.what());
    }
}

// A blank value counts as 0; the error rule is the same as for flag.
std::int64_t integer(const Variant& value, std::string_view what)
{
    try {
        return value.isBlank() ? 0 : value.toInteger();
    } catch (const VariantError& error) {
        throw DispatchError("lookup request " + std::string(what) + ": " + error.what());
    }
}

} // namespace

LookupRequest LookupRequest::parse(const Variant& request)
{
    if (!request.isArray() || request.dimensions() != 1)
        throw DispatchError("the lookup request must be an array of 19 elements");
    // Offsets are taken from the low bound, so an array with bounds 1..19 reads the same as one
    // with 0..18.
    const auto low = request.lowBound();
    if (request.bounds().count() != 19)
        throw DispatchError("the lookup request must have 19 elements, not "
                            + std::to_string(request.bounds().count()));
    const auto at = [&](int i) -> const Variant& { return request.at(low + i); };

    LookupRequest r;
    r.table = detail::scalarText(at(0), "lookup request table");
    r.kind = detail::scalarText(at(1), "lookup request kind");
    // A blank filter leaves the list empty; any other value must be a one-dimensional array of
    // scalars.
    if (!at(2).isBlank())
        r.filter = detail::scalarTexts(at(2), "lookup request filter");
    r.multiSelect = flag(at(3), "multi-row flag");
    r.text = detail::scalarText(at(4), "lookup request text");
    r.companyId = detail::scalarText(at(5), "lookup request company");
    r.dbName = detail::scalarText(at(6), "lookup request database");
    // Elements 8, 9 and 11 to 13 are never read; they matter only for the count of 19.
    r.window = integer(at(7), "window");
    r.productId = integer(at(10), "product");
    r.baseLimited = detail::scalarText(at(14), "lookup request data scope");
    r.flag8 = flag(at(15), "flag 8");
    r.flag7 = flag(at(16), "flag 7");
    // The manager element is kept as the variant itself, without conversion, so it may hold an
    // object.
    r.manager = at(17);
    r.userId = detail::scalarText(at(18), "lookup request user");
    return r;
}

} // namespace corvane::shell
