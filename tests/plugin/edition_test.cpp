// The plug-in's two editions as a host sees them: both loaded into one process, each
// submitting a job, and what the tested edition puts on its system-options page and in
// environment entry 12 (an alarm becomes the submitter's own notice), and whether its
// messages wait while Cancel has the focus.
#include "support/test_host.h"

#include "module/forms/banklist/banklist.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <corvane/variant_codec.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>

#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::test {
namespace {

using module::TfrmBanklist;

Variant wide(const char* text)
{
    return Variant(Variant(text).toWideText());
}

/// The report form of one edition, loaded as BanklistC.so by a host of its own.
class EditionForm {
public:
    explicit EditionForm(int edition)
        : host("BanklistC.so", "127.0.0.1", editionPlugin(edition))
    {
        if (host.controller().CreateForm(TestHost::login()) != 0)
            throw std::runtime_error("no form: " + host.property("MessageCodes"));
        form = static_cast<TfrmBanklist*>(host.form());
        form->ExitAfterOk = false;
    }

    /// Presses OK with the form staying open; the request number ("" when none).
    std::string submit()
    {
        form->ResultValue = Variant();
        host.click("btnOk");
        return form->ResultValue.isBlank() ? std::string() : form->ResultValue.toText();
    }

    /// The request the server stored under the number.
    erpdb::JobRequest request(const std::string& number)
    {
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(host.dir().path() / "Data"), "DEMO",
                                              erpdb::OpenMode::Existing);
        const auto request = erpdb::jobRequest(database->connection(), number);
        if (!request)
            throw std::runtime_error("no request " + number);
        return *request;
    }

    /// The environment array the server stored under the request number.
    Variant environment(const std::string& number) { return variantFromJson(request(number).conditions).at(0); }

    std::string prop(const std::string& control, const char* path)
    {
        toolkit::Control* found = host.control(control);
        return found ? toolkit::propertyText(*found, path) : "<no " + control + ">";
    }

    TestHost host;
    TfrmBanklist* form = nullptr;
};

TEST(Editions, BothLoadIntoOneProcessAndEachSubmits)
{
    // Both forms exist at once, each from its own library.
    EditionForm edition9(9);
    EditionForm edition7(7);
    ASSERT_NE(static_cast<void*>(edition9.form), static_cast<void*>(edition7.form));
    const struct {
        const char* desc;
        EditionForm& edition;
        Variant entry12;
        const char* notice;
    } cases[] = {
        {"9.0: no recipients", edition9, wide(""), "chkNotify"},
        {"7.0: alarm code 1, none", edition7, Variant(1), "chkAlarmMessage"},
    };
    for (const auto& c : cases) {
        std::string number;
        c.edition.host.whileShown([&] {
            EXPECT_NE(c.edition.host.control(c.notice), nullptr) << c.desc;
            number = c.edition.submit();
        });
        ASSERT_EQ(number.size(), 8u) << c.desc << ": " << c.edition.host.property("MessageCodes");
        EXPECT_EQ(c.edition.environment(number).at(12), c.entry12) << c.desc;
    }
}

// The system-options page as the user sees it, for a look at each edition's.
void saveSystemOptionsPage(EditionForm& f)
{
    toolkit::setPropertyText(*f.host.control("pgOption"), "ActivePageIndex", "1");
    std::filesystem::create_directories(SCREENSHOT_DIR);
    const std::string file =
        std::string(SCREENSHOT_DIR) + "/system_options_edition" + std::to_string(testedEdition()) + ".png";
    EXPECT_TRUE(f.form->renderToImage().save(QString::fromStdString(file))) << file;
}

TEST(Editions, SystemOptionsPageSendsTheEditionsEntry12)
{
    EditionForm f(testedEdition());
    if (testedEdition() == 9) {
        f.host.whileShown([&] {
            saveSystemOptionsPage(f);
            EXPECT_EQ(f.prop("chkNotify", "Caption"), "完成后通知");
            EXPECT_EQ(f.host.control("chkAlarmMessage"), nullptr);
            EXPECT_EQ(f.host.control("chkAlarmBBCall"), nullptr);
        });
        return;
    }
    const struct {
        const char* desc;
        bool message;
        bool pager;
        int code;
        const char* recipients; ///< whom the server notifies when the job has run
    } cases[] = {
        {"none", false, false, 1, ""},
        {"message only", true, false, 2, R"(<Root><R1 ID="796" Type="1" Msg="YNN"/></Root>)"},
        {"pager only", false, true, 3, R"(<Root><R1 ID="796" Type="1" Msg="NYN"/></Root>)"},
        {"both", true, true, 4, R"(<Root><R1 ID="796" Type="1" Msg="YYN"/></Root>)"},
    };
    f.host.whileShown([&] {
        saveSystemOptionsPage(f);
        EXPECT_EQ(f.host.control("chkNotify"), nullptr);
        EXPECT_EQ(f.host.control("btnNotify"), nullptr);
        EXPECT_EQ(f.prop("chkAlarmMessage", "Caption"), "显示讯息");
        EXPECT_EQ(f.prop("chkAlarmBBCall", "Caption"), "B.B.CALL");
        for (const auto& c : cases) {
            toolkit::setPropertyText(*f.host.control("chkAlarmMessage"), "Checked", c.message ? "True" : "False");
            toolkit::setPropertyText(*f.host.control("chkAlarmBBCall"), "Checked", c.pager ? "True" : "False");
            const std::string number = f.submit();
            ASSERT_EQ(number.size(), 8u) << c.desc << ": " << f.form->MessageCodes;
            EXPECT_EQ(f.environment(number).at(12), Variant(c.code)) << c.desc;
            EXPECT_EQ(f.request(number).notifyXml, c.recipients) << c.desc << ": the submitter, on the pager by short message";
        }
    });
}

TEST(Editions, MessagesWhileCancelHasTheFocus)
{
    EditionForm f(testedEdition());
    std::string number;
    std::string codes;
    f.host.whileShown([&] {
        f.host.focus("btnCancel");
        number = f.submit();
        codes = f.form->MessageCodes;
    });
    // The job goes in either way; only edition 7.0 records and shows its number.
    ASSERT_EQ(number.size(), 8u);
    const bool shown = testedEdition() == 7;
    EXPECT_EQ(codes.find(number) != std::string::npos, shown) << codes;
    EXPECT_EQ(f.host.boxTexts().size(), shown ? 1u : 0u);
}

} // namespace
} // namespace corvane::test
