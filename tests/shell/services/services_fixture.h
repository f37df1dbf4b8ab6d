#pragma once

#include "erpdb_sandbox.h"

#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"

#include <corvane/dispatch.h>

#include <deque>
#include <functional>
#include <memory>

namespace corvane::test {

/// Stands for the user in front of the lookup dialogs: answers from queues and keeps
/// what each dialog was shown.
class ScriptedDialogs : public shell::LookupDialogs {
public:
    std::deque<std::vector<std::size_t>> choices;
    std::deque<std::string> dates;
    std::deque<std::string> phrases;
    /// Runs inside chooseRows with the data the dialog shows.
    std::function<void(shell::LookupData&)> onShow;
    int shown = 0;

    std::vector<std::size_t> chooseRows(shell::LookupData& data) override;
    std::string pickDate(bool rocCalendar, const std::string& baseDate, const std::string& dbName) override;
    std::string pickPhrase(const std::string& userId, const std::string& dbName, std::int64_t window) override;

    std::string lastDateRequest;
};

/// A seeded company database on the test's backend and a manager logged in to it as
/// user 796 of company DEMO, reached only by member names as the module reaches it.
class ServicesTest : public BothBackends {
protected:
    void SetUp() override;

    Variant manager() const { return m_manager; }
    Variant counter() const { return invokeMember(m_manager, "Com_Counter"); }
    Variant validator() const { return invokeMember(m_manager, "Com_Validator"); }
    Variant lookupWindow() const { return invokeMember(m_manager, "Com_F2Window"); }
    shell::ManagerObject& managerObject() const { return *m_object; }
    ScriptedDialogs& dialogs() const { return *m_dialogs; }
    erpdb::Database& database() const { return *m_database; }
    const std::string& dbName() const { return m_dbName; }

    /// A manager of its own on the same database with another interface code page.
    Variant managerWithCodePage(const std::string& codePage);

    /// The module's lookup request (bounds 0..18).
    Variant lookupRequest(const std::string& table, const std::string& kind, const Variant& filter, bool multi,
                          const std::string& text = "", const std::string& baseLimited = "") const;

private:
    std::string m_dbName;
    std::unique_ptr<erpdb::Database> m_database;
    std::shared_ptr<shell::ManagerObject> m_object;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    Variant m_manager;
};

/// Calls with by-reference arguments: CheckValue / QueryData with their out argument.
bool callValidator(const Variant& validator, const char* member, const Variant& table, const Variant& kind,
                   const Variant& dbName, const Variant& keys, Variant& out);

/// A Variant array of texts, 0-based.
Variant texts(std::initializer_list<const char*> items);

} // namespace corvane::test
