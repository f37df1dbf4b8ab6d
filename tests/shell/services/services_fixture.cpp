#include "services_fixture.h"

#include "shell/services/lookup_data.h"
#include "shell/services/services_context.h"

#include "erpdb/seed.h"

namespace corvane::test {

std::vector<std::size_t> ScriptedDialogs::chooseRows(shell::LookupData& data)
{
    // The count is raised before onShow runs, so it covers every showing, including those that
    // answer nothing.
    ++shown;
    if (onShow)
        onShow(data);
    // An empty queue answers no rows, as a cancelled dialog would.
    if (choices.empty())
        return {};
    auto choice = choices.front();
    choices.pop_front();
    return choice;
}

std::string ScriptedDialogs::pickDate(bool rocCalendar, const std::string& baseDate, const std::string& dbName)
{
    // The request is recorded before the queue is checked, so it is kept even when no date is
    // queued.
    lastDateRequest = std::string(rocCalendar ? "roc " : "ad ") + baseDate + " " + dbName;
    if (dates.empty())
        return {};
    auto date = dates.front();
    dates.pop_front();
    return date;
}

std::string ScriptedDialogs::pickPhrase(const std::string&, const std::string&, std::int64_t)
{
    if (phrases.empty())
        return {};
    auto phrase = phrases.front();
    phrases.pop_front();
    return phrase;
}

void ServicesTest::SetUp()
{
    BothBackends::SetUp();
    // A skipped backend has no sandbox, so setup must stop here.
    if (IsSkipped())
        return;
    m_dbName = sandbox().newName();
    m_database = sandbox().createSeeded(m_dbName);

    shell::ServicesConfig config;
    config.database = sandbox().config();
    config.uiCodePage = "936";
    m_object = shell::ManagerObject::create(config, {erpdb::DemoUser, erpdb::DemoCompany, m_dbName});
    m_dialogs = std::make_shared<ScriptedDialogs>();
    // The dialogs must be installed before the manager is used, or lookups would reach whatever
    // dialogs the context held before.
    m_object->context().dialogs = m_dialogs;
    m_manager = Variant(std::shared_ptr<Dispatch>(m_object));
}

Variant ServicesTest::managerWithCodePage(const std::string& codePage)
{
    shell::ServicesConfig config;
    config.database = sandbox().config();
    config.uiCodePage = codePage;
    return Variant(std::shared_ptr<Dispatch>(
        shell::ManagerObject::create(config, {erpdb::DemoUser, erpdb::DemoCompany, m_dbName})));
}

Variant ServicesTest::lookupRequest(const std::string& table, const std::string& kind, const Variant& filter,
                                    bool multi, const std::string& text, const std::string& baseLimited) const
{
    // Positions read by the tests: 0 table, 1 kind, 2 filter, 3 multi flag, 4 start text, 5
    // company, 6 database, 14 scope, 17 manager, 18 user.
    return Variant::arrayOf({table, kind, filter, multi, text, erpdb::DemoCompany, m_dbName, 4242, 1, false, 9, "",
                             "", "", baseLimited, true, true, m_manager, erpdb::DemoUser});
}

bool callValidator(const Variant& validator, const char* member, const Variant& table, const Variant& kind,
                   const Variant& dbName, const Variant& keys, Variant& out)
{
    // The fifth, Empty element is the out slot.
    std::vector<Variant> args{table, kind, dbName, keys, Variant()};
    const bool found = invokeMember(validator, member, args).toBool();
    // The out value is read back from the argument vector after the call, so the vector must stay
    // a named lvalue.
    out = args[4];
    return found;
}

Variant texts(std::initializer_list<const char*> items)
{
    std::vector<Variant> values;
    for (const char* item : items)
        values.emplace_back(item);
    return Variant::arrayOf(std::move(values));
}

} // namespace corvane::test
