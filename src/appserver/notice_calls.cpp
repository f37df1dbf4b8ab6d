// The shell's notice calls on the application server object: a user's completion
// notices, and marking them read. A caller sees and marks its own notices only.
#include "appserver/call_arguments.h"
#include "appserver/in_transaction.h"
#include "appserver/limits.h"
#include "appserver/report_counter.h"

#include "erpdb/notices.h"

#include <limits>

namespace corvane::appserver {

namespace {

// At most 500 notices are listed per call, and at most 1000 numbers are marked in one call.
constexpr std::size_t MaxListedNotices = 500;
constexpr std::size_t MaxMarkedNotices = 1000;

} // namespace

Variant ReportCounter::listNotices(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 2, "the ListNotices argument");
    const std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    const bool unreadOnly = detail::flagValue(detail::element(list, 1), "unread only");
    checkCaller(user);
    const auto notices =
        inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadOnly, [&](erpdb::Connection& c) {
            // The unread-only flag is passed through to the query, and the query asks for at most
            // MaxListedNotices rows.
            return erpdb::userNotices(c, user, unreadOnly, MaxListedNotices);
        });
    std::vector<Variant> rows;
    rows.reserve(notices.size());
    for (const auto& n : notices)
        rows.push_back(Variant::arrayOf({Variant(n.id), Variant(n.createdAt), Variant(n.requestNo), Variant(n.runNo),
                                         Variant(n.title), Variant(n.body), Variant(!n.readAt.empty())}));
    log("ListNotices", "ok");
    return Variant::arrayOf(std::move(rows));
}

Variant ReportCounter::markNoticesRead(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 2, "the MarkNoticesRead argument");
    const std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    const Variant& idList = detail::element(list, 1);
    if (!idList.isArray() || idList.dimensions() != 1)
        throw CallError("the notice numbers must be a list");
    // The count is checked before any number is read, so an oversized list is refused without
    // converting its elements.
    if (idList.elementCount() > MaxMarkedNotices)
        throw CallError("at most " + std::to_string(MaxMarkedNotices) + " notices are marked at once");
    std::vector<std::int64_t> ids;
    // Every number is checked to lie between 1 and the largest int64 before checkCaller and the
    // database run. One bad entry therefore refuses the whole call, and nothing is marked.
    for (std::int32_t i = idList.lowBound(); i <= idList.highBound(); ++i)
        ids.push_back(detail::integerValue(idList.at(i), "a notice number", 1, std::numeric_limits<std::int64_t>::max()));
    checkCaller(user);
    const std::int64_t marked =
        inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
            // The user is passed along with the numbers. The count the store returns is logged and
            // sent back.
            return erpdb::markNoticesRead(c, user, ids, detail::nowText());
        });
    log("MarkNoticesRead", std::to_string(marked) + " marked");
    return Variant(marked);
}

} // namespace corvane::appserver
