// The dialogs behind the lookup window object, driven offscreen: on their own, and as
// the real plug-in's form opens them.
#include "shell_installation.h"

#include "shell/app/program_runner.h"
#include "shell/app/shell_session.h"
#include "shell/services/lookup_data.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"
#include "shell/ui/date_picker_dialog.h"
#include "shell/ui/lookup_table_dialog.h"
#include "shell/ui/qt_lookup_dialogs.h"

#include "module/env/date_routines.h"

#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace corvane::shell {
namespace {

using test::ShellInstallation;

LookupRequest institutionRequest(const std::string& text, bool multi)
{
    // A lookup on CMSMO, kind 02, with one empty filter, for DEMO; text is the control's current
    // text and multi allows several rows.
    LookupRequest request;
    request.table = "CMSMO";
    request.kind = "02";
    request.filter = {""};
    request.multiSelect = multi;
    request.text = text;
    request.companyId = "DEMO";
    request.dbName = "DEMO";
    return request;
}

// Turns row indexes into the codes in column 0 of data, in the order the indexes are given.
std::vector<std::string> codesOf(const LookupData& data, const std::vector<std::size_t>& rows)
{
    std::vector<std::string> codes;
    for (const auto row : rows)
        codes.push_back(data.rows().text(row, 0));
    return codes;
}

TEST(LookupTableDialog, StartsAtTheControlsTextSearchesAndSorts)
{
    ShellInstallation installation;
    ErpDatabases databases(installation.environment().services.database);

    // The starting text 2001 narrows the table to one row and chooses that row.
    LookupData data(databases, institutionRequest("2001", true), {"796", "BANKLIST"});
    LookupTableDialog dialog(data);
    EXPECT_EQ(dialog.searchEdit()->text(), "2001");
    ASSERT_EQ(dialog.table()->rowCount(), 1);
    EXPECT_EQ(codesOf(data, dialog.chosenRows()), std::vector<std::string>{"2001"});

    // An empty search shows all 36 rows.
    dialog.search("");
    EXPECT_EQ(dialog.table()->rowCount(), 36);
    // After a descending sort, 9004 is at the top. Chosen rows are still row indexes of data, so
    // the codes come back in the order chooseCodes received them.
    dialog.table()->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(dialog.table()->item(0, 0)->text(), "9004");
    EXPECT_EQ(dialog.chooseCodes({"9004", "1001"}), 2);
    EXPECT_EQ(codesOf(data, dialog.chosenRows()), (std::vector<std::string>{"9004", "1001"}))
        << "sorting never mixes up which rows were chosen";

    // A text nothing starts with: every row, from the first code not below it.
    LookupData after(databases, institutionRequest("3000", false), {"796", "BANKLIST"});
    LookupTableDialog start(after);
    // No code starts with 3000, so the search box is emptied and the first code not below it,
    // 3001, is chosen.
    EXPECT_TRUE(start.searchEdit()->text().isEmpty());
    EXPECT_EQ(codesOf(after, start.chosenRows()), std::vector<std::string>{"3001"});
    // A single-selection lookup chooses only one of the two codes asked for.
    EXPECT_EQ(start.chooseCodes({"1001", "1002"}), 1) << "a single-row lookup chooses one";
}

TEST(QtLookupDialogs, CancelPhraseAndDate)
{
    ShellInstallation installation;
    ErpDatabases databases(installation.environment().services.database);
    QtLookupDialogs dialogs(databases);

    LookupData data(databases, institutionRequest("", true), {"796", "BANKLIST"});
    // The hook runs while the dialog is open; choosing a row and then rejecting must still return
    // no rows.
    dialogs.setShownHook([](QDialog& dialog) {
        dynamic_cast<LookupTableDialog&>(dialog).chooseCodes({"1001"});
        dialog.reject();
    });
    EXPECT_TRUE(dialogs.chooseRows(data).empty()) << "Cancel answers nothing";

    dialogs.setShownHook([](QDialog& dialog) { dialog.accept(); });
    // Accepting at once returns the first phrase: user 796 has phrases of its own, while user 102
    // gets the shared ones.
    EXPECT_EQ(dialogs.pickPhrase("796", "DEMO", 0), "金融机构清单（月报）") << "the user's own phrases come first";
    EXPECT_EQ(dialogs.pickPhrase("102", "DEMO", 0), "仅供内部参考") << "then the shared ones";

    bool roc = false;
    QString year;
    // Captures the calendar mode and the year label, then accepts.
    dialogs.setShownHook([&](QDialog& dialog) {
        auto& picker = dynamic_cast<DatePickerDialog&>(dialog);
        roc = picker.rocCalendar();
        year = picker.yearBox()->text();
        dialog.accept();
    });
    // true asks for the Republic calendar; the date comes back as the same text.
    EXPECT_EQ(dialogs.pickDate(true, "20261213", "DEMO"), "20261213");
    EXPECT_TRUE(roc);
    EXPECT_EQ(year, "民国 115 年") << "the bar shows the Republic year of the base date";
    EXPECT_EQ(dialogs.pickDate(false, "20261213", "DEMO"), "20261213");
    EXPECT_EQ(year, "2026 年");
}

// The plug-in's form opening the shell's dialogs through the manager.
class PluginDialogs : public ::testing::Test {
protected:
    // Builds the whole chain for one date style: installation, a session logged in as 796, the
    // dialogs placed on the manager's context, and the first program's form shown modeless. The
    // runner and session are dropped, then the old installation, before the new installation is
    // made.
    void start(const std::string& dateStyle)
    {
        // One installation at a time: each points CORVANE_REGISTRY at itself.
        TearDown();
        m_installation.reset();
        m_installation = std::make_unique<ShellInstallation>(dateStyle);
        m_session = std::make_unique<ShellSession>(m_installation->environment(), LoginParams{"796", "DEMO", "DEMO"});
        auto& context = m_session->manager().context();
        m_dialogs = std::make_shared<QtLookupDialogs>(context.databases);
        // context.dialogs is replaced before the program starts, so the form's lookups open these
        // dialogs and the tests can set hooks on m_dialogs.
        context.dialogs = m_dialogs;
        m_runner = m_session->startProgram(m_session->programs()[0]);
        ASSERT_EQ(m_runner->createForm(m_session->login(), 0, ShellSession::hostExtra()), 0);
        m_runner->showModeless();
        // Lets the shown form handle its pending events before anything reads it.
        shell::settleEvents();
        m_form = m_runner->form();
        ASSERT_NE(m_form, nullptr);
    }
    void TearDown() override
    {
        m_runner.reset();
        m_session.reset();
    }
    toolkit::Control& control(const std::string& path)
    {
        // The form's own control by name, then its parts by property ("sp02.ValueList").
        const auto dot = path.find('.');
        toolkit::Component* component = m_form->findComponent(path.substr(0, dot));
        auto* found = dynamic_cast<toolkit::Control*>(component);
        if (found && dot != std::string::npos)
            found = dynamic_cast<toolkit::Control*>(
                toolkit::resolvePropertyPath(*found, path.substr(dot + 1) + ".Name").object);
        if (!found)
            throw std::runtime_error("no control " + path);
        return *found;
    }

    std::string text(const std::string& path)
    {
        // Splits at the last dot: "sp02.spSaveValue" reads property spSaveValue of control sp02.
        const auto dot = path.rfind('.');
        return toolkit::propertyText(control(path.substr(0, dot)), path.substr(dot + 1));
    }

    std::unique_ptr<ShellInstallation> m_installation;
    std::unique_ptr<ShellSession> m_session;
    std::shared_ptr<QtLookupDialogs> m_dialogs;
    std::unique_ptr<ProgramRunner> m_runner;
    toolkit::Form* m_form = nullptr;
};

TEST_F(PluginDialogs, DatePickedInRepublicYearsIntoStyleFourField)
{
    struct {
        const char* desc;
        const char* style;
        bool roc;
    } cases[] = {
        {"Republic years (style 4)", "4", true},
        {"Gregorian years (style 1)", "1", false},
    };
    for (const auto& c : cases) {
        start(c.style);
        // Starts at the opposite value, so the check fails if the hook never ran.
        bool roc = !c.roc;
        m_dialogs->setShownHook([&](QDialog& dialog) {
            auto& picker = dynamic_cast<DatePickerDialog&>(dialog);
            roc = picker.rocCalendar();
            // Style 4 writes the Republic year in two digits: a date before 2011.
            picker.setDate(QDate(2010, 12, 13));
            dialog.accept();
        });
        // As a user does: into the field (which takes the company's date mask), then F2.
        control("edPrintDate").setFocus();
        shell::settleEvents();
        toolkit::sendOpenWindowRequest(*m_form, control("edPrintDate"));
        EXPECT_EQ(roc, c.roc) << c.desc;
        // The expected text is formatted with the case's own style, so styles 1 and 4 each check
        // their own format.
        EXPECT_EQ(text("edPrintDate.Text"),
                  module::FormatDateByStyle(std::stoi(c.style), "/", module::DateTextToDate("20101213")))
            << c.desc;
        // Each case ends with TearDown, so the next start builds a fresh installation.
        TearDown();
    }
    // Style 4 with "/" gives 99/12/13 for 20101213, the year in two digits.
    EXPECT_EQ(module::FormatDateByStyle(4, "/", module::DateTextToDate("20101213")), "99/12/13");
}

TEST_F(PluginDialogs, LookupReturnsTwoRowsIntoTheSelectionPanelsList)
{
    start("1");
    ASSERT_NE(m_form->findComponent("sp02"), nullptr) << "the financial-institution list form has sp02";
    toolkit::setPropertyText(control("sp02"), "UserChoice", "False"); // the list is the input
    int shownRows = 0;
    bool multi = false;
    // Records the row count and selection mode, then chooses two codes before accepting.
    m_dialogs->setShownHook([&](QDialog& dialog) {
        auto& lookup = dynamic_cast<LookupTableDialog&>(dialog);
        shownRows = lookup.table()->rowCount();
        multi = lookup.table()->selectionMode() == QAbstractItemView::ExtendedSelection;
        EXPECT_EQ(lookup.chooseCodes({"1001", "2001"}), 2);
        dialog.accept();
    });
    toolkit::sendOpenWindowRequest(*m_form, control("sp02.ValueList"));

    EXPECT_EQ(shownRows, 36) << "\"全部\" filters on no kind";
    EXPECT_TRUE(multi) << "the list takes several rows";
    const std::string saved = text("sp02.spSaveValue");
    // The saved text must start with the UserChoice setting and code 1001, and must hold 2001
    // after a 0x04; the two 0x04 bytes match the two chosen rows.
    const std::string prefix = std::string("sp_UserChoice\x03" "False\x03" "1001\x01");
    EXPECT_EQ(saved.rfind(prefix, 0), 0u) << saved;
    EXPECT_NE(saved.find("\x04" "2001\x01"), std::string::npos) << saved;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\x04'), 2) << "two rows";
}

} // namespace
} // namespace corvane::shell
