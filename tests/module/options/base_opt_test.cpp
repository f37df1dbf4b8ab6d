// The job-options form in this process, connected to the in-process application server
// over a seeded company database: what a submission stores, the generation-time choices,
// the OK drop-down, the required option fields and the controls schemes store.
#include "base_opt_fixture.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_spin_edit.h"
#include "module/controls/select_panel.h"
#include "module/options/base_opt.h"
#include "module/options/running_win_c.h"
#include "appserver/client/server_connection.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"
#include "shell/services/services_config.h"

#include "toolkit/bit_btn.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/mask_edit.h"
#include "toolkit/memo.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/radio_button.h"
#include "toolkit/speed_button.h"
#include "toolkit/tab_sheet.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::module {
namespace {

// The user picks 1 March 2029 in every date window.
class FixedDate : public shell::LookupDialogs {
public:
    std::vector<std::size_t> chooseRows(shell::LookupData&) override { return {}; }
    // Returns the date as yyyyMMdd text whatever the arguments; the form then shows it as
    // "2029/03/01".
    std::string pickDate(bool, const std::string&, const std::string&) override { return "20290301"; }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

TEST_F(BaseOptFormTest, PlainOkQueuesTheJobAndCloses)
{
    TfrmBaseOpt* f = makeForm();
    EXPECT_EQ(f->MainMidas().serverName(), "ReportCounterS.dmReportCounter");
    EXPECT_TRUE(f->ExitAfterOk);
    EXPECT_FALSE(f->tsPeriodOption->tabVisible());
    // Nothing on the condition pages to store: the scheme area is not shown.
    EXPECT_FALSE(f->pnlCondition->visible());

    // One second of slack on each side, because the stored run time is in whole seconds and the
    // clock moves while OK runs.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    f->btnOk->click();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const auto requests = storedRequests();
    ASSERT_EQ(requests.size(), 1u) << f->MessageCodes;
    const erpdb::JobRequest& r = requests[0];
    // Mode 0 is the plain queue; the at-time choice stores 2.
    EXPECT_EQ(r.generationMode, 0);
    EXPECT_EQ(r.status, "queued");
    EXPECT_EQ(r.programCode, "BASEOPT");
    // Upper case "R" is the ordinary program type; periodic submissions store "r".
    EXPECT_EQ(r.programType, "R");
    EXPECT_EQ(r.notifyXml, "");
    const QDateTime runAt = QDateTime::fromString(QString::fromStdString(r.runAt), "yyyy-MM-dd HH:mm:ss");
    // Dropping the milliseconds from before lets a run time truncated to the same second pass. For
    // example, 10:00:00.700 becomes 10:00:00.000, which is not later than a stored 10:00:00.
    EXPECT_TRUE(runAt >= before.addMSecs(-before.time().msec()) && runAt <= after) << r.runAt;

    const Variant environment = environmentOf(r);
    // Entries are read relative to the low bound because the array is not assumed to start at 0.
    ASSERT_EQ(environment.bounds().count(), 12);
    EXPECT_EQ(environment.at(environment.lowBound() + 9), Variant(0));
    EXPECT_EQ(environment.at(environment.lowBound() + 11).toText(), "");
    // Every text went out wide.
    EXPECT_EQ(environment.at(environment.lowBound()).kind(), Variant::Kind::WideText);

    // Result code 1 marks a submission; Cancel sets 2.
    EXPECT_EQ(f->ResultCode, 1);
    EXPECT_EQ(f->ResultValue, Variant(r.requestNo));
    // The single message box shown must name the new request number.
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_NE(dialogs->boxes()[0].text.find(r.requestNo), std::string::npos) << dialogs->boxes()[0].text;
    EXPECT_FALSE(formAlive());
}

TEST_F(BaseOptFormTest, AtTimeModeSendsTheEnteredTimeOrNothing)
{
    const struct {
        const char* desc;
        const char* date;
        const char* hour;
        const char* minute;
        const char* second;
        const char* runAt; // nullptr: refused with E;000005, nothing sent
    } cases[] = {
        {"date and time", "2030/01/02", "13", "45", "30", "2030-01-02 13:45:30"},
        {"midnight", "2031/12/31", "0", "0", "0", "2031-12-31 00:00:00"},
        {"empty hour", "2030/01/02", "", "45", "30", nullptr},
        {"empty second", "2030/01/02", "13", "45", "", nullptr},
        {"a date that cannot be read", "2030/13/40", "13", "45", "30", nullptr},
    };
    TfrmBaseOpt* f = makeForm();
    // Staying open lets one form submit every case in turn.
    f->ExitAfterOk = false;
    // Choosing a time enables the time panel and makes its date edit a required field.
    f->rdoExceptTime->setChecked(true);
    EXPECT_TRUE(f->pnlTime->enabled());
    EXPECT_EQ(f->RequiredTimeField, "edDate");
    // Counts successful submissions so far; a refused case must leave the stored count unchanged.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        // Reset before each click, so that a code or result left by the previous case cannot
        // satisfy this one.
        f->MessageCodes.clear();
        f->ResultCode = 0;
        f->edDate->setText(c.date);
        f->edHour->setText(c.hour);
        f->edMin->setText(c.minute);
        f->edSec->setText(c.second);
        f->btnOk->click();
        const auto requests = storedRequests();
        if (!c.runAt) {
            EXPECT_EQ(requests.size(), sent) << c.desc;
            // rfind at position 0 succeeds only when the codes begin with the prefix.
            EXPECT_EQ(f->MessageCodes.rfind("E;000005;", 0), 0u) << c.desc << ": " << f->MessageCodes;
            EXPECT_EQ(f->ResultCode, 0) << c.desc;
            continue;
        }
        ASSERT_EQ(requests.size(), ++sent) << c.desc << ": " << f->MessageCodes;
        EXPECT_EQ(requests.back().generationMode, 2) << c.desc;
        EXPECT_EQ(requests.back().status, "queued") << c.desc;
        EXPECT_EQ(requests.back().runAt, c.runAt) << c.desc;
        // For a one-off timed run, the next run time equals the first.
        EXPECT_EQ(requests.back().nextRunAt, c.runAt) << c.desc;
        EXPECT_EQ(f->ResultCode, 1) << c.desc;
    }
    EXPECT_TRUE(formAlive());

    // Back to the queue: the time panel is off again and its field no longer required.
    f->rdoQueue->setChecked(true);
    EXPECT_FALSE(f->pnlTime->enabled());
    // Leaving the time choice also drops its date edit from the required fields.
    EXPECT_EQ(f->RequiredTimeField, "");
    EXPECT_EQ(f->RequiredFields(), "");
}

TEST_F(BaseOptFormTest, ServerFailureShowsItsErrorAndKeepsTheResult)
{
    TfrmBaseOpt* f = makeForm();
    // The server refuses a request without a user.
    f->UserID.clear();
    f->btnOk->click();
    EXPECT_TRUE(storedRequests().empty());
    // The server's refusal is wrapped in code E;000013, and its own text, which mentions the user,
    // follows it.
    EXPECT_EQ(f->MessageCodes.rfind("E;000013;", 0), 0u) << f->MessageCodes;
    EXPECT_NE(f->MessageCodes.find("user"), std::string::npos) << f->MessageCodes;
    ASSERT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_EQ(dialogs->boxes()[0].kind, toolkit::MsgDlgType::Error);
    // A failed submission leaves the result code at 0 and the form open.
    EXPECT_EQ(f->ResultCode, 0);
    EXPECT_TRUE(formAlive());
}

TEST_F(BaseOptFormTest, OkAndStayKeepsTheFormForAnotherSubmission)
{
    TfrmBaseOpt* f = makeForm();
    // The OK button's glyph mirrors the exit choice: btnOK02 while OK closes the form, btnOK01
    // while it stays open.
    EXPECT_EQ(f->okGlyphSource(), f->btnOK02);
    // This menu item both switches to staying open and submits at once.
    f->miOKNoExit->click();
    EXPECT_FALSE(f->ExitAfterOk);
    EXPECT_EQ(f->okGlyphSource(), f->btnOK01);
    ASSERT_EQ(storedRequests().size(), 1u) << f->MessageCodes;
    EXPECT_EQ(f->ResultCode, 1);
    EXPECT_TRUE(formAlive());

    // A later plain OK keeps the choice; a host's silent run records without a box.
    f->Interactive = false;
    f->btnOk->click();
    const auto requests = storedRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].requestNo, requests[1].requestNo);
    EXPECT_EQ(f->ResultValue, Variant(requests[1].requestNo));
    // The only box is still the one from the first, interactive submission.
    EXPECT_EQ(dialogs->boxes().size(), 1u);
    EXPECT_NE(f->MessageCodes.find("I;-000004;" + requests[1].requestNo), std::string::npos) << f->MessageCodes;
    EXPECT_TRUE(formAlive());

    // Cancel changes the result code to 2 but keeps the last request number as the result value.
    f->btnCancel->click();
    EXPECT_EQ(f->ResultCode, 2);
    EXPECT_EQ(f->ResultValue, Variant(requests[1].requestNo));
}

TEST_F(BaseOptFormTest, ChoosingExitSubmitsAndCloses)
{
    TfrmBaseOpt* f = makeForm();
    f->ExitAfterOk = false;
    f->miOKExit->click();
    EXPECT_TRUE(f->ExitAfterOk);
    EXPECT_EQ(f->okGlyphSource(), f->btnOK02);
    EXPECT_EQ(storedRequests().size(), 1u);
    EXPECT_FALSE(formAlive());
}

TEST_F(BaseOptFormTest, NoticeGoesToTheUserWhileTicked)
{
    TfrmBaseOpt* f = makeForm();
    f->ExitAfterOk = false;
    // The notice button is enabled only while the notice box is ticked.
    EXPECT_FALSE(f->btnNotify->enabled());
    f->chkNotify->click();
    EXPECT_TRUE(f->btnNotify->enabled());
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"796\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
    // Ticking fills in the default notice for the user from the init parameters ("796").
    EXPECT_EQ(f->NotifyXml, expected);
    f->btnOk->click();
    f->chkNotify->click();
    EXPECT_FALSE(f->btnNotify->enabled());
    // Unticking keeps the XML on the form, but the next submission stores no notice.
    EXPECT_EQ(f->NotifyXml, expected);
    f->btnOk->click();
    const auto requests = storedRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].notifyXml, expected);
    EXPECT_EQ(requests[1].notifyXml, "");

    // A user code is data inside the XML, never markup.
    EXPECT_EQ(TfrmBaseOpt::DefaultNotifyXml("a\"b<c"),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"a&quot;b&lt;c\" Name=\"\" Type=\"5\" "
              "Msg=\"YNN\"/></Root>");
}

TEST_F(BaseOptFormTest, PeriodicToggleSendsALowerCaseTypeAndTheSchedule)
{
    TfrmBaseOpt* f = makeForm();
    f->ExitAfterOk = false;
    // The period button toggles periodic mode, showing the periodic tab and moving to it.
    f->btnPeriod->click();
    ASSERT_TRUE(f->PeriodicMode());
    EXPECT_TRUE(f->tsPeriodOption->tabVisible());
    EXPECT_EQ(f->pgOption->activePage(), f->tsPeriodOption);
    // In periodic mode the generation-time group is locked on the at-time choice, and both dates
    // start at today.
    EXPECT_FALSE(f->grpGenTime->enabled());
    EXPECT_TRUE(f->rdoExceptTime->checked());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(f->meStartDate->text(), displayDate(today));
    EXPECT_EQ(f->edDate->text(), displayDate(today));

    f->sePeriodHour->setText("7");
    f->sePeriodMin->setText("5");
    f->btnOk->click();
    const auto requests = storedRequests();
    ASSERT_EQ(requests.size(), 1u) << f->MessageCodes;
    EXPECT_EQ(requests[0].programType, "r");
    EXPECT_EQ(requests[0].generationMode, 2);
    EXPECT_EQ(requests[0].status, "queued");
    // Hour 7 and minute 5 on today's start date give a run time such as "2025-06-01 07:05:00",
    // zero-padded.
    EXPECT_EQ(requests[0].runAt, today.toString("yyyy-MM-dd").toStdString() + " 07:05:00");
    EXPECT_EQ(requests[0].nextRunAt, requests[0].runAt) << "the first run is the one the form computed";
    const Variant conditions = variantFromJson(requests[0].conditions);
    // Periodic conditions carry 5 entries. Index 3 holds the schedule with the "07:05" run time
    // and the start date as yyyyMMdd. Index 4 holds the dynamic date fields, led by their count,
    // which is 0 here.
    ASSERT_EQ(conditions.bounds().count(), 5);
    const std::string start = today.toString("yyyyMMdd").toStdString();
    const Variant periodic = Variant::arrayOf(
        {u"Y", u"07:05", Variant::arrayOf({0, u"1"}), Variant::arrayOf({Variant(std::u16string(start.begin(), start.end())), 0})});
    EXPECT_EQ(conditions.at(3), periodic);
    EXPECT_EQ(conditions.at(4), Variant::arrayOf({0}));

    // Up again: the job queue, the first page, the tab hidden.
    f->btnPeriod->click();
    EXPECT_FALSE(f->PeriodicMode());
    EXPECT_FALSE(f->tsPeriodOption->tabVisible());
    // Leaving periodic mode returns to the plain queue and the first page.
    EXPECT_TRUE(f->rdoQueue->checked());
    EXPECT_TRUE(f->grpGenTime->enabled());
    EXPECT_EQ(f->pgOption->activePageIndex(), 0);
}

TEST_F(BaseOptFormTest, RequiredFieldsKeepTheOtherSidesEntries)
{
    // Two edits are placed on the first condition page before initialisation, so required-field
    // names can refer to them.
    TfrmBaseOpt* f = makeForm([](TfrmBaseOpt& form) {
        for (const char* name : {"edCond", "edOther"}) {
            auto* edit = new toolkit::Edit(&form);
            edit->setName(name);
            edit->setParent(form.tsOption1);
        }
    });
    f->SetRequiredFields("edCond");
    EXPECT_EQ(f->RequiredFields(), "edCond");

    // An option handler replaces the option-page entries and keeps the condition page's.
    f->rdoExceptTime->setChecked(true);
    // Option entries come first, then the condition page's entries.
    EXPECT_EQ(f->RequiredFields(), "edDate,edCond");

    // Any other caller replaces the condition-page entries and keeps the option page's,
    // without their extra part.
    f->SetRequiredFields("edOther;1");
    EXPECT_EQ(f->RequiredFields(), "edOther;1,edDate");

    // Back on the option side the condition entry keeps its extra part; an entry already
    // named in the new list is not repeated, and a name no control has is not carried over.
    f->SetRequiredFields("edCond;2,edNoSuchControl");
    // edNoSuchControl passes through as given, while the condition entry keeps its ";2" part and
    // is not duplicated.
    EXPECT_EQ(f->RequiredFields(), "edCond;2,edNoSuchControl,edDate");
    f->rdoQueue->setChecked(true);
    // The queue choice requires nothing on the option side, so the joined list starts with an
    // empty entry and a comma.
    EXPECT_EQ(f->RequiredFields(), ",edCond;2");
}

TEST_F(BaseOptFormTest, SchemesStoreTheConditionPagesInTabOrder)
{
    // Controls are given tab orders out of creation order, to show that the stored order follows
    // tab order, descending into the group box.
    TfrmBaseOpt* f = makeForm([](TfrmBaseOpt& form) {
        toolkit::Control* page = form.tsOption1;
        auto add = [&](toolkit::Control* control, const char* name, toolkit::Control* parent, int order) {
            control->setName(name);
            control->setParent(parent);
            control->setTabOrder(order);
            return control;
        };
        add(new toolkit::ComboBox(&form), "cbo01", page, 1);
        add(new TSelectPanel(&form), "sp02", page, 0);
        add(new toolkit::Memo(&form), "meNote", page, 2);
        toolkit::Control* group = add(new toolkit::GroupBox(&form), "gbMore", page, 3);
        add(new toolkit::CheckBox(&form), "chkB", group, 1);
        add(new toolkit::MaskEdit(&form), "edA", group, 0);
        add(new TBitCheckBox(&form), "chkBit", group, 2);
        // A standard radio button stores its Checked; the module's own one does not.
        add(new toolkit::RadioButton(&form), "rdoStd", group, 3);
        add(new TKwRadioButton(&form), "rdoKw", group, 4);
        add(new toolkit::Label(&form), "lblNote", page, 0);
        add(new toolkit::Edit(&form), "", page, 4);
    });
    // Trace by tab order: sp02(0), cbo01(1), then inside gbMore: edA(0), chkB(1), chkBit(2),
    // rdoStd(3). The memo, the label, the module's radio button and the unnamed edit add nothing,
    // and every entry ends with ";".
    EXPECT_EQ(f->SchemeProperties, "sp02.style;cbo01.itemindex;edA.text;chkB.checked;chkBit.checked;rdoStd.checked;");
    // With properties to store, the scheme area is shown, unlike on the plain form.
    EXPECT_TRUE(f->pnlCondition->visible());
}

TEST_F(BaseOptFormTest, DateEditsOpenTheDateWindow)
{
    TfrmBaseOpt* f = makeForm();
    // The dialogs are replaced after the form exists; lookups made afterwards go through
    // FixedDate.
    manager->context().dialogs = std::make_shared<FixedDate>();
    for (toolkit::MaskEdit* edit : {f->edDate, f->meStartDate, f->meEndDate, f->edPrintDate}) {
        edit->setText("");
        // F2 on each date edit opens the date window and writes the picked date back in display
        // form.
        f->OpenLookup(toolkit::Key::F2, edit);
        EXPECT_EQ(edit->text(), "2029/03/01") << edit->name();
    }
}

TEST_F(BaseOptFormTest, RunningWindowSwitchesItsAnimation)
{
    auto* window = toolkit::Form::create<TfrmRunningWinC>();
    // The running window has a fixed client size of 158 by 51.
    EXPECT_EQ(window->clientWidth(), 158);
    EXPECT_EQ(window->clientHeight(), 51);
    EXPECT_FALSE(window->running());
    // RunningWindow starts or stops the animation, and running() reports its state.
    window->RunningWindow(true);
    EXPECT_TRUE(window->running());
    window->RunningWindow(false);
    EXPECT_FALSE(window->running());
    window->free();
}

} // namespace
} // namespace corvane::module
