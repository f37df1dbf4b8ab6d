/*
 * Serves the report counter's members. The constructor registers each member with its argument
 * count, and invoke clears the last error before dispatch and records any DispatchError. Members
 * added by addErrorTextMethod turn a failure into their result text, and those added by
 * addRaisingMethod rethrow it as DispatchError; both go through describeFailure, which logs and
 * hides backend database messages. Each member reads and bounds its arguments, refuses another
 * user through checkCaller, then works inside inTransaction on the server database or a pooled
 * company database. LoadTable stores the user and program that later ReadDataSet calls read, both
 * under m_mutex.
 */
#include "appserver/report_counter.h"

#include "appserver/call_arguments.h"
#include "appserver/in_transaction.h"
#include "appserver/job_conditions.h"
#include "appserver/limits.h"
#include "appserver/notice_recipients.h"
#include "appserver/submission_rights.h"

#include "erpdb/server_records.h"
#include "platform/codepage.h"
#include "platform/text.h"

#include <cstdio>

namespace corvane::appserver {

namespace {

// The order of SchemeFields must match the six cells readDataSet pushes for each scheme row;
// reordering one without the other misaligns every column a client reads.
const char* const SchemeFields[] = {"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE", "SCONDITION", "VCONDITION"};
const char* const SchemeIndexFields[] = {"NCONDITION", "CREATOR", "PROGRAMME"};

/// A new scheme name: not blank, at most 20 bytes in GBK.
std::string schemeName(const Variant& value, std::string_view what)
{
    // requiredText bounds the UTF-8 bytes by MaxNameBytes first; the GBK byte count below is a
    // second, separate limit.
    std::string name = detail::requiredText(value, what, MaxNameBytes);
    // Measured as GBK, the encoding a scheme name is kept in: a character GBK cannot hold
    // is no part of a name.
    const auto gbk = platform::utf8ToCodePage(name, 936);
    if (!gbk)
        throw CallError(std::string(what) + " holds a character that GBK cannot hold");
    // UTF-8 and GBK lengths differ: ten Chinese characters are 30 bytes in UTF-8 but 20 in GBK,
    // and it is the GBK count that is compared with MaxSchemeNameGbkBytes.
    if (gbk->size() > MaxSchemeNameGbkBytes)
        throw CallError(std::string(what) + " is longer than " + std::to_string(MaxSchemeNameGbkBytes)
                        + " bytes (a Chinese character counts two)");
    return name;
}

std::string requestNumber(std::int64_t sequence)
{
    // Eight digits: a report key is a request number's first eight characters and "0001",
    // so those eight must tell the runs apart (a day's date would give all of that day's
    // runs one report folder).
    char digits[24];
    // Zero-padded to at least eight digits: sequence 42 gives "00000042"; the 24-byte buffer holds
    // any long long with its sign and terminator.
    std::snprintf(digits, sizeof digits, "%08lld", static_cast<long long>(sequence));
    return digits;
}

} // namespace

ReportCounter::ReportCounter(std::shared_ptr<ServerContext> context, std::optional<std::string> caller)
    : DispatchObject(ReportCounterClassName), m_context(std::move(context)), m_caller(std::move(caller))
{
    // Each member is registered with its exact argument count, which expectArgs checks before the
    // body runs.
    addErrorTextMethod("InsertConTable", 1, [this](auto& args) { insertConTable(args); });
    addErrorTextMethod("DeleteConTable", 1, [this](auto& args) { deleteConTable(args); });
    addErrorTextMethod("ChangeConName", 2, [this](auto& args) { changeConName(args); });
    addRaisingMethod("LoadTable", 1, [this](auto& args) { return loadTable(args); });
    addRaisingMethod("GetPower", 1, [this](auto& args) { return getPower(args); });
    // Request passes no workstation, so submit queues the job for the runner; Request1 passes its
    // second argument, and submit registers the run to that workstation instead.
    addRaisingMethod("Request", 1, [this](auto& args) { return submit(args[0], nullptr, "Request"); });
    addRaisingMethod("Request1", 2, [this](auto& args) {
        const std::string workstation = detail::textValue(args[1], "the workstation name", MaxNameBytes, true);
        return submit(args[0], &workstation, "Request1");
    });
    addRaisingMethod("UpdateStatus1", 3, [this](auto& args) { return updateStatus1(args); });
    addRaisingMethod("ReadDataSet", 1, [this](auto& args) {
        return dataSetVariant(readDataSet(detail::textValue(args[0], "the provider", MaxNameBytes)));
    });
    addRaisingMethod("ListRequests", 1, [this](auto& args) { return listRequests(args); });
    addRaisingMethod("RequestDetail", 1, [this](auto& args) { return requestDetail(args); });
    addRaisingMethod("RerunRequest", 1, [this](auto& args) { return rerunRequest(args); });
    addErrorTextMethod("CancelRequest", 1, [this](auto& args) { cancelRequest(args); });
    addRaisingMethod("ListNotices", 1, [this](auto& args) { return listNotices(args); });
    addRaisingMethod("MarkNoticesRead", 1, [this](auto& args) { return markNoticesRead(args); });
    addMethod("ErrorDescript", [this](std::vector<Variant>& args) {
        expectArgs("ErrorDescript", args, 0);
        return Variant(lastError());
    });
}

ReportCounter::~ReportCounter() = default;

Variant ReportCounter::invoke(std::string_view member, std::vector<Variant>& args)
{
    // Only ErrorDescript keeps m_lastError, so a client can ask for the failure of its previous
    // call; every other member starts from an empty error.
    if (!platform::equalsNoCase(member, "ErrorDescript")) {
        const std::lock_guard lock(m_mutex);
        m_lastError.clear();
    }
    try {
        return DispatchObject::invoke(member, args);
    } catch (const DispatchError& error) {
        // Unknown members and wrong argument counts end here too.
        const std::lock_guard lock(m_mutex);
        // A DispatchError from a raising member already carries the described text, so the same
        // text reaches both the caller and ErrorDescript.
        m_lastError = error.what();
        throw;
    }
}

std::string ReportCounter::lastError() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastError;
}

void ReportCounter::addErrorTextMethod(const char* name, std::size_t argCount,
                                       std::function<void(std::vector<Variant>&)> body)
{
    // expectArgs stays outside the try, so a wrong argument count raises DispatchError instead of
    // becoming result text. On success the result is "", which callers read as success; any
    // std::exception from the body is described, stored for ErrorDescript and returned.
    addMethod(name, [this, name, argCount, body = std::move(body)](std::vector<Variant>& args) {
        expectArgs(name, args, argCount);
        try {
            body(args);
            log(name, "ok");
            return Variant("");
        } catch (const std::exception& error) {
            const std::string text = describeFailure(error, name);
            const std::lock_guard lock(m_mutex);
            m_lastError = text;
            return Variant(text);
        }
    });
}

void ReportCounter::addRaisingMethod(const char* name, std::size_t argCount, Body body)
{
    addMethod(name, [this, name, argCount, body = std::move(body)](std::vector<Variant>& args) {
        expectArgs(name, args, argCount);
        try {
            return body(args);
        } catch (const std::exception& error) {
            // Any std::exception from the body becomes a DispatchError with the described text,
            // which invoke then stores in m_lastError.
            throw DispatchError(describeFailure(error, name));
        }
    });
}

std::string ReportCounter::describeFailure(const std::exception& error, std::string_view member)
{
    std::string text;
    // A missing or ill-formed database name is tested first and keeps its own message, since it
    // only describes what the caller sent.
    if (dynamic_cast<const erpdb::NoSuchDatabase*>(&error) || dynamic_cast<const erpdb::InvalidDbName*>(&error)) {
        text = error.what();
    } else if (dynamic_cast<const erpdb::DbError*>(&error)) {
        // The backend's own message stays in the server's log.
        log(member, std::string("database failure: ") + error.what());
        return "the application server's database failed; the server log has the details";
    } else {
        text = error.what();
    }
    log(member, "refused: " + text);
    return text;
}

void ReportCounter::log(std::string_view member, std::string_view outcome)
{
    std::string line(member);
    line += " user=";
    line += m_caller ? *m_caller : std::string("(in-process)");
    line += ' ';
    line += outcome;
    try {
        m_context->log().write(line);
    } catch (...) {
        // a context without settings has a log that writes nothing
    }
}

void ReportCounter::checkCaller(const std::string& user) const
{
    // An object without m_caller accepts any user; with one, the comparison is exact, so the same
    // code in another case counts as another user.
    if (m_caller && *m_caller != user)
        throw CallError("the session belongs to user " + *m_caller + ", who cannot act for user " + user);
}

Variant ReportCounter::loadTable(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 2, "the LoadTable argument");
    std::string user = detail::requiredText(detail::element(list, 0), "the user", MaxCodeBytes);
    std::string program = detail::requiredText(detail::element(list, 1), "the program code", MaxCodeBytes);
    // The key is checked before it is stored, so a refused LoadTable leaves the previous key in
    // place.
    checkCaller(user);
    {
        const std::lock_guard lock(m_mutex);
        // The pair is replaced whole under m_mutex, and readDataSet copies it under the same lock,
        // so no read pairs one LoadTable's user with another's program.
        m_schemeKey = std::make_pair(std::move(user), std::move(program));
    }
    log("LoadTable", "ok");
    return {};
}

ReportCounter::DataSet ReportCounter::readDataSet(std::string_view provider)
{
    if (!platform::equalsNoCase(provider, SchemeProvider))
        throw CallError("there is no provider named " + std::string(provider.substr(0, MaxNameBytes)));
    DataSet dataSet;
    dataSet.fields.assign(std::begin(SchemeFields), std::end(SchemeFields));
    dataSet.indexFields.assign(std::begin(SchemeIndexFields), std::end(SchemeIndexFields));
    std::optional<std::pair<std::string, std::string>> key;
    {
        const std::lock_guard lock(m_mutex);
        key = m_schemeKey;
    }
    // Before any LoadTable the answer still has its field and index names, with no rows.
    if (!key)
        return dataSet; // nothing loaded yet
    // The key is a copy, so the lock is not held during the query.
    const auto schemes = inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadOnly,
                                       [&](erpdb::Connection& c) { return erpdb::conditionSchemes(c, key->first, key->second); });
    for (const auto& s : schemes)
        dataSet.rows.push_back({Variant(s.name), Variant(s.creator), Variant(s.program), Variant(s.createDate),
                                Variant(s.properties), Variant(s.values)});
    return dataSet;
}

Variant ReportCounter::dataSetVariant(const DataSet& dataSet)
{
    const auto texts = [](const std::vector<std::string>& names) {
        std::vector<Variant> items(names.begin(), names.end());
        return Variant::arrayOf(std::move(items));
    };
    std::vector<Variant> rows;
    rows.reserve(dataSet.rows.size());
    for (const auto& row : dataSet.rows)
        rows.push_back(Variant::arrayOf(row));
    return Variant::arrayOf({texts(dataSet.fields), Variant::arrayOf(std::move(rows)), texts(dataSet.indexFields)});
}

void ReportCounter::insertConTable(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 7, "the InsertConTable argument");
    erpdb::ConditionScheme scheme;
    scheme.name = schemeName(detail::element(list, 0), "the scheme name");
    scheme.creator = detail::requiredText(detail::element(list, 1), "the user", MaxCodeBytes);
    scheme.createDate = detail::eightDigitDate(detail::element(list, 2), "the creation date");
    scheme.program = detail::requiredText(detail::element(list, 3), "the program code", MaxCodeBytes);
    scheme.properties = detail::textValue(detail::element(list, 4), "the property list", MaxLongTextBytes, true);
    scheme.values = detail::textValue(detail::element(list, 5), "the value list", MaxLongTextBytes, true);
    const bool replace = detail::flagValue(detail::element(list, 6), "the replace flag");
    // Every field is read and bounded before the caller check, so a malformed argument is reported
    // before a wrong user.
    checkCaller(scheme.creator);
    // The existence test and the write share one transaction: with replace false an existing
    // scheme makes the call fail and nothing is written; with replace true the stored scheme is
    // overwritten.
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        if (erpdb::schemeExists(c, scheme.name, scheme.creator, scheme.program)) {
            if (!replace)
                throw CallError("a scheme named " + scheme.name + " exists already");
            erpdb::replaceScheme(c, scheme);
        } else {
            erpdb::insertScheme(c, scheme);
        }
    });
}

void ReportCounter::deleteConTable(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 3, "the DeleteConTable argument");
    // The name is read with requiredText alone, not schemeName, so a scheme is found by its stored
    // name whatever its GBK length.
    const std::string name = detail::requiredText(detail::element(list, 0), "the scheme name", MaxNameBytes);
    const std::string user = detail::requiredText(detail::element(list, 1), "the user", MaxCodeBytes);
    const std::string program = detail::requiredText(detail::element(list, 2), "the program code", MaxCodeBytes);
    checkCaller(user);
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        if (!erpdb::deleteScheme(c, name, user, program))
            throw CallError("there is no scheme named " + name);
    });
}

void ReportCounter::changeConName(std::vector<Variant>& args)
{
    const Variant& from = detail::listArgument(args[0], 3, "the old scheme key");
    const Variant& to = detail::listArgument(args[1], 3, "the new scheme key");
    const std::string oldName = detail::requiredText(detail::element(from, 0), "the old scheme name", MaxNameBytes);
    const std::string user = detail::requiredText(detail::element(from, 1), "the user", MaxCodeBytes);
    const std::string program = detail::requiredText(detail::element(from, 2), "the program code", MaxCodeBytes);
    const std::string newName = schemeName(detail::element(to, 0), "the new scheme name");
    const std::string newUser = detail::requiredText(detail::element(to, 1), "the new user", MaxCodeBytes);
    const std::string newProgram = detail::requiredText(detail::element(to, 2), "the new program code", MaxCodeBytes);
    checkCaller(user);
    // Only the name can change; a different user or program in the new key is refused before any
    // database work.
    if (newUser != user || newProgram != program)
        throw CallError("a renamed scheme keeps its user and program");
    if (newName == oldName)
        return;
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        // A name already taken by the same user and program is refused before the rename is tried.
        if (erpdb::schemeExists(c, newName, user, program))
            throw CallError("a scheme named " + newName + " exists already");
        if (!erpdb::renameScheme(c, oldName, newName, user, program))
            throw CallError("there is no scheme named " + oldName);
    });
}

Variant ReportCounter::getPower(std::vector<Variant>& args)
{
    const Variant& list = detail::listArgument(args[0], 4, "the GetPower argument");
    const std::string dbName = detail::requiredText(detail::element(list, 0), "the database name", MaxCodeBytes);
    const std::string user = detail::requiredText(detail::element(list, 1), "the user", MaxCodeBytes);
    const std::string program = detail::requiredText(detail::element(list, 2), "the program code", MaxCodeBytes);
    detail::textValue(detail::element(list, 3), "GetPower element 3", MaxNameBytes, true);
    checkCaller(user);
    // Both lookups run read-only on the named company database from the pool, not on the server
    // database that holds the schemes.
    auto [name, rights] = inTransaction(m_context->pool().acquire(dbName), erpdb::TransactionKind::ReadOnly,
                                        [&](erpdb::Connection& c) {
                                            return std::make_pair(erpdb::userName(c, user),
                                                                  erpdb::programRights(c, user, program));
                                        });
    // A user the company database does not know is refused; a known user without program rights
    // still gets an answer.
    if (!name)
        throw CallError("user " + user + " is not a user of company database " + dbName);
    // Elements 1 to 5: rights text, user name, the program the rights are for ("*" for
    // all), scope mode, scope values [count, value 1, ...]. Without rights the user gets
    // none and a scope that shows nothing.
    Variant power = Variant::array({{1, 5}});
    std::vector<std::string> values;
    if (rights) {
        power.at(1) = Variant(rights->rights);
        power.at(3) = Variant(rights->program);
        power.at(4) = Variant(rights->scopeMode);
        std::string_view rest = rights->scopeValues;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            // Each comma-separated item is trimmed and empty ones are skipped, so stray or doubled
            // commas add nothing.
            const std::string_view item = platform::trimmed(rest.substr(0, comma));
            if (!item.empty())
                values.emplace_back(item);
            // After the last comma, npos leaves rest empty and ends the loop.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    } else {
        power.at(1) = Variant("");
        power.at(3) = Variant("");
        power.at(4) = Variant("NONE");
    }
    power.at(2) = Variant(*name);
    // Element 0 holds the count and elements 1 onward the values; without rights the scope is just
    // [0].
    Variant scope = Variant::array({{0, static_cast<std::int32_t>(values.size())}});
    scope.at(0) = Variant(static_cast<std::int64_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        scope.at(static_cast<std::int32_t>(i) + 1) = Variant(values[i]);
    power.at(5) = scope;
    log("GetPower", "ok");
    return power;
}

Variant ReportCounter::submit(const Variant& conditions, const std::string* workstation, std::string_view member)
{
    // readJobConditions parses and bounds the conditions; the caller check follows it because the
    // user comes from inside them.
    const JobConditions job = readJobConditions(conditions);
    checkCaller(job.userId);
    if (job.dbName.empty())
        throw CallError("the job names no company database (environment 6)");
    // checkSubmission runs read-only against the company database before anything is written, so a
    // refused job leaves no request or counter change behind.
    inTransaction(m_context->pool().acquire(job.dbName), erpdb::TransactionKind::ReadOnly,
                  [&](erpdb::Connection& c) { checkSubmission(c, job, conditions); });
    // One timestamp serves createdAt, updatedAt and the first run's time, so a new request's times
    // agree.
    const std::string now = detail::nowText();
    const std::string number =
        inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
            erpdb::JobRequest r;
            // The counter is incremented on the same connection and in the same transaction as the
            // insert, so a failed insert does not use up a number.
            r.requestNo = requestNumber(erpdb::incrementCounter(c, "request"));
            r.companyId = job.companyId;
            r.userId = job.userId;
            r.programCode = job.programCode;
            r.programType = job.programType;
            r.serverClass = programServerClass(job.programCode);
            r.generationMode = job.generationMode;
            r.runAt = job.runAt;
            // A non-zero alarm code replaces the notify_xml with alarmRecipients' list; code 1
            // gives "", no recipients.
            r.notifyXml = job.alarmCode != 0 ? alarmRecipients(job.userId, job.alarmCode) : job.notifyXml;
            r.workstation = workstation ? *workstation : std::string();
            // Example: request number "00000042" gives report key "000000420001".
            r.reportKey = r.requestNo.substr(0, 8) + "0001";
            r.conditions = job.text;
            // A run registered from a workstation runs there; every other job is the runner's.
            r.status = workstation ? "registered" : "queued";
            r.nextRunAt = workstation ? std::string() : job.firstRunAt(now);
            r.createdAt = now;
            r.updatedAt = now;
            erpdb::insertJobRequest(c, r);
            return r.requestNo;
        });
    log(member, "request=" + number + " stored");
    // The bell rings only after the transaction returns, so a woken runner can already read the
    // stored row; a workstation run wakes no one.
    if (!workstation)
        m_context->jobBell().ring();
    return Variant(number);
}

Variant ReportCounter::updateStatus1(std::vector<Variant>& args)
{
    // No checkCaller here: the arguments name no user, so ownership is checked on the stored
    // request instead.
    const std::string number = detail::requiredText(args[0], "the request number", MaxNameBytes);
    const std::string message = detail::textValue(args[1], "the message text", MaxLongTextBytes, true);
    const std::string finishedAt = detail::timeValue(args[2], "the time");
    inTransaction(m_context->serverDatabase(), erpdb::TransactionKind::ReadWrite, [&](erpdb::Connection& c) {
        const auto request = erpdb::jobRequest(c, number);
        // Another user's request reads as missing: its number tells a caller nothing.
        if (!request || (m_caller && request->userId != *m_caller))
            throw CallError("there is no request " + number);
        erpdb::finishJobRequest(c, number, message, finishedAt, detail::nowText());
    });
    log("UpdateStatus1", "request=" + number + " finished");
    return {};
}

} // namespace corvane::appserver
