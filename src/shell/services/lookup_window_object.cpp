/*
 * Exposes the lookup window's three dispatch methods. Each checks its argument count, converts the
 * variants and hands the work to the context's LookupDialogs. F2GetData builds a LookupData scoped
 * to the session's user and to the program given at construction.
 */
#include "shell/services/lookup_window_object.h"

#include "shell/services/lookup_data.h"
#include "shell/services/services_context.h"

#include <algorithm>

namespace corvane::shell {

namespace {

// Only ASCII digits count, so a picked date of another length or with a separator becomes "".
bool isEightDigits(const std::string& text)
{
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

LookupWindowObject::LookupWindowObject(std::shared_ptr<ServicesContext> context, std::string program)
    : DispatchObject("VantorWorkCenter.F2Window"), m_context(std::move(context)), m_program(std::move(program))
{
    addMethod("F2GetData", [this](std::vector<Variant>& args) {
        expectArgs("F2GetData", args, 1);
        return F2GetData(args[0]);
    });
    addMethod("ShowInputDay", [this](std::vector<Variant>& args) {
        expectArgs("ShowInputDay", args, 1);
        return ShowInputDay(args[0]);
    });
    addMethod("GetPhrase", [this](std::vector<Variant>& args) {
        expectArgs("GetPhrase", args, 3);
        return GetPhrase(args[0], args[1], args[2]);
    });
}

Variant LookupWindowObject::F2GetData(const Variant& request)
{
    // The viewer comes from the session and m_program, not from the request's own user element;
    // the request's baseLimited is still passed on as the wish.
    LookupData data(m_context->databases, LookupRequest::parse(request), {m_context->session.userId, m_program});
    // The LookupData lives only for this call, and the dialog searches and chooses while it
    // exists. A cancel yields no indexes, so the answer is Empty.
    return data.answer(m_context->dialogs->chooseRows(data));
}

Variant LookupWindowObject::ShowInputDay(const Variant& request)
{
    // Exactly three elements in one dimension are required; the bounds may start anywhere, because
    // reads go from lowBound.
    if (!request.isArray() || request.dimensions() != 1 || request.bounds().count() != 3)
        throw DispatchError("ShowInputDay needs [calendar flag, base date, database]");
    const auto low = request.lowBound();
    bool roc = false;
    try {
        // Blank means the ordinary calendar; any other value must convert to a boolean.
        roc = request.at(low).isBlank() ? false : request.at(low).toBool();
    } catch (const VariantError& error) {
        throw DispatchError(std::string("ShowInputDay calendar flag: ") + error.what());
    }
    const std::string base = detail::scalarText(request.at(low + 1), "ShowInputDay base date");
    const std::string dbName = detail::scalarText(request.at(low + 2), "ShowInputDay database");
    const std::string picked = m_context->dialogs->pickDate(roc, base, dbName);
    // The dialog's result is checked again, so a malformed date from any dialog becomes "".
    return Variant(isEightDigits(picked) ? picked : std::string());
}

Variant LookupWindowObject::GetPhrase(const Variant& userId, const Variant& dbName, const Variant& window)
{
    std::int64_t handle = 0;
    try {
        // A blank handle becomes 0; the handle is passed to the dialog unchanged.
        handle = window.isBlank() ? 0 : window.toInteger();
    } catch (const VariantError& error) {
        throw DispatchError(std::string("GetPhrase window: ") + error.what());
    }
    return Variant(m_context->dialogs->pickPhrase(detail::scalarText(userId, "GetPhrase user"),
                                                  detail::scalarText(dbName, "GetPhrase database"), handle));
}

} // namespace corvane::shell
