/*
 * Builds a demo company database under a temporary folder and writes the registry, client and
 * server settings files the job-options form reads. It also keeps the manager object the form
 * connects through. makeForm creates the form, hands it the manager, lets a test add condition
 * controls, and then initialises it, expecting no message codes. storedRequests reopens the
 * database and reads back every job request the form submitted, ordered by request number. The
 * form is held by a reference that formAlive checks after pending events run, so a form that
 * closed itself reads as gone.
 */
#pragma once

// The job-options form in this process, connected to the in-process application server
// over a seeded company database, and the requests it stored read back.
#include "../l10n/l10n_fixture.h"
#include "support/demo_company.h"

#include "module/options/base_opt.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"
#include "shell/services/manager_object.h"

#include "toolkit/form.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <QDate>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::module {

class BaseOptFormTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        data = folder.path() / "Data";
        const test::DemoCompany company(data);
        installation.dir().write("registry.ini",
                                 test::DemoCompany::registry(installation.clientFolder(), installation.serverFolder(),
                                                             CORVANE_REPORT_COUNTER_LIBRARY));
        installation.dir().write("client/CorvaneC.ini", test::DemoCompany::clientSettings());
        installation.dir().write("server/CorvaneS.ini", company.serverSettings());
        manager = company.manager();
    }
    void TearDown() override
    {
        // Frees the form only while it still exists, so a form that already closed itself after OK
        // is not freed again.
        if (form)
            form->free();
        LocalisationTest::TearDown();
    }

    std::unique_ptr<erpdb::Database> openDatabase(erpdb::OpenMode mode)
    {
        return erpdb::Database::open(erpdb::ErpDbConfig::sqlite(data), "DEMO", mode);
    }

    // A form as the host makes it (of the job-options class or a form class derived from
    // it), optionally with condition controls of its own added before it is initialised.
    template <class F = TfrmBaseOpt>
    F* makeForm(const std::function<void(TfrmBaseOpt&)>& addConditions = {})
    {
        auto* made = toolkit::Form::create<F>();
        form = made;
        made->Manager = Variant(std::static_pointer_cast<Dispatch>(manager));
        // Added controls must exist before InitWithParams, because initialisation collects the
        // properties that schemes store from them.
        if (addConditions)
            addConditions(*made);
        made->setModuleFileName("BaseOptC.so");
        // "796" reappears as the user ID in the notice XML and "DEMO" is the company code.
        // MessageCodes is streamed so that a failed initialisation explains itself.
        EXPECT_TRUE(made->InitWithParams(Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""}))) << made->MessageCodes;
        EXPECT_EQ(made->MessageCodes, "");
        return made;
    }

    std::vector<erpdb::JobRequest> storedRequests()
    {
        auto database = openDatabase(erpdb::OpenMode::Existing);
        // Only request numbers are selected here; each full record is then loaded by its number.
        const erpdb::ResultSet rows = database->connection().query("SELECT request_no FROM job_requests ORDER BY request_no");
        std::vector<erpdb::JobRequest> requests;
        for (std::size_t i = 0; i < rows.rows.size(); ++i)
            requests.push_back(*erpdb::jobRequest(database->connection(), rows.text(i, 0)));
        return requests;
    }

    static Variant environmentOf(const erpdb::JobRequest& request)
    {
        // Conditions are stored as JSON of a variant array, and its first element is the
        // environment array.
        return variantFromJson(request.conditions).at(0);
    }

    static std::string displayDate(const QDate& date) { return date.toString("yyyy/MM/dd").toStdString(); }

    bool formAlive()
    {
        processEvents();
        return static_cast<bool>(form);
    }

    test::TempDir folder;
    std::filesystem::path data;
    std::shared_ptr<shell::ManagerObject> manager;
    toolkit::ComponentRef<TfrmBaseOpt> form;
};

} // namespace corvane::module
