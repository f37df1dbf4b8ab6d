// The default inventory-category labels of the system settings, linked into a test binary
// per edition of the module: edition 9.0 reads an empty SYS007 to SYS010 as its label,
// edition 7.0 leaves it empty.
#include "../l10n/l10n_fixture.h"
#include "support/demo_company.h"

#include "module/edition/edition.h"
#include "module/framework/base_gene.h"
#include "module/framework/late_bound.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "shell/services/manager_object.h"

#include "toolkit/form.h"

#include <corvane/dispatch.h>

#include <gtest/gtest.h>

#include <string>

namespace corvane::module {
namespace {

// Before each test, builds a demo company in the temporary folder, creates TfrmBaseGene and sets
// its Manager, Counter and CompanyID. Counter is the result of calling Com_Counter on the manager.
class SystemSettingLabelsTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        manager = test::DemoCompany(folder.path() / "Data").manager();
        form = toolkit::Form::create<TfrmBaseGene>();
        form->Manager = Variant(std::static_pointer_cast<Dispatch>(manager));
        form->Counter = invokeMember(form->Manager, "Com_Counter");
        form->CompanyID = "DEMO";
    }
    void TearDown() override
    {
        form->free();
        LocalisationTest::TearDown();
    }

    // Opens the demo database as an existing one and writes one setting row directly. It must run
    // before LoadSystemSettings for the form to read the new value.
    void setSetting(const std::string& name, const std::string& value)
    {
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(folder.path() / "Data"), "DEMO",
                                              erpdb::OpenMode::Existing);
        database->connection().execute(
            "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = $2",
            {value, name});
    }

    test::TempDir folder;
    std::shared_ptr<shell::ManagerObject> manager;
    TfrmBaseGene* form = nullptr;
};

TEST_F(SystemSettingLabelsTest, EmptyInventoryCategoriesByEdition)
{
    // Empty SYS007 to SYS010 get default labels only in edition 9; any other edition expects empty
    // text.
    const bool labels = edition().edition == 9;
    setSetting("SYS008", "按品牌");
    // Settings are loaded once, after SYS008 is changed, and every case below reads from that one
    // load.
    form->LoadSystemSettings();
    const struct {
        const char* desc;
        const char* name;
        const char* expected;
    } cases[] = {
        {"SYS007 empty", "SYS007", labels ? "商品分类方式一" : ""},
        {"SYS010 empty", "SYS010", labels ? "商品分类方式四" : ""},
        {"names without case", "sys009", labels ? "商品分类方式三" : ""},
        {"a value set is read as it is", "SYS008", "按品牌"},
        {"an unknown setting is empty", "SYS999", ""},
    };
    // Lookup ignores case ("sys009" finds SYS009), a stored value is returned unchanged, and a
    // name that is not stored gives empty text.
    for (const auto& c : cases)
        EXPECT_EQ(form->GetSystemSetting(c.name), c.expected) << c.desc << " (edition " << edition().edition << ")";
}

} // namespace
} // namespace corvane::module
