// The periodic page of a job form with date conditions of its own, shown offscreen: the
// dynamic date fields as the user edits them and as a submission sends them, the
// corrections on leaving a field, the end-date check, the required fields of each
// choice and the run mirrored on the system-options page.
#include "base_opt_fixture.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/kw_edit.h"
#include "module/controls/kw_radio_button.h"
#include "module/controls/kw_spin_edit.h"
#include "module/controls/select_panel.h"
#include "platform/text.h"

#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/form_loader.h"
#include "toolkit/group_box.h"
#include "toolkit/mask_edit.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/speed_button.h"
#include "toolkit/tab_sheet.h"

#include <QDateTime>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace corvane::module {
namespace {

// A job form with two date conditions: a due-date range and a single value date.
class TfrmDatedJob : public TfrmBaseOpt {
public:
    using TfrmBaseOpt::TfrmBaseOpt;
    static const toolkit::PropertyTable& properties()
    {
        static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmDatedJob", TfrmBaseOpt::properties())
                                                        .field("spDue", &TfrmDatedJob::spDue)
                                                        .field("edValue", &TfrmDatedJob::edValue);
        return table;
    }
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void InitProgramInfo() override
    {
        TfrmBaseOpt::InitProgramInfo();
        SetOptionCount(2);
        SetDateFields("spDue,edValue");
    }
    bool GetOptionCaptions(Variant& captions, int offset) override
    {
        if (!TfrmBaseOpt::GetOptionCaptions(captions, offset))
            return false;
        captions.at(1) = Variant::arrayOf({spDue->caption(), "spDue"});
        captions.at(2) = Variant::arrayOf({"起息日", "edValue"});
        return true;
    }
    bool GetOptionValues(Variant& values, int offset) override
    {
        if (!TfrmBaseOpt::GetOptionValues(values, offset))
            return false;
        PutPanelValue(*spDue, values, 1);
        values.at(2) = Variant(ToStorageDate(edValue->text()));
        return true;
    }

    TSelectPanel* spDue = nullptr;
    toolkit::Edit* edValue = nullptr;
};

constexpr const char* DatedJobResource = R"(inherited frmBaseOptDated: TfrmDatedJob
  inherited pgOption: TExtPageControl
    inherited tsOption1: TTabSheet
      object spDue: TSelectPanel
        Left = 8
        Top = 8
        Width = 200
        Height = 60
        Caption = '到期日'
        Style = sp_Range
      end
      object edValue: TEdit
        Left = 8
        Top = 80
        Width = 100
        Height = 21
      end
    end
  end
end
)";

std::u16string wide(const std::string& text)
{
    return Variant(text).toWideText();
}

class PeriodicPageTest : public BaseOptFormTest {
protected:
    void SetUp() override
    {
        BaseOptFormTest::SetUp();
        toolkit::FormResources::registerText("TfrmDatedJob", DatedJobResource, "TfrmDatedJob.fmr");
    }
    void TearDown() override
    {
        BaseOptFormTest::TearDown();
        toolkit::FormResources::unregister("TfrmDatedJob");
    }

    /// The dated form shown, in periodic mode, on the periodic page.
    TfrmDatedJob* periodicForm()
    {
        auto* f = makeForm<TfrmDatedJob>();
        f->ExitAfterOk = false;
        f->show();
        f->btnPeriod->click();
        processEvents();
        return f;
    }

    /// Leaves `control` for `next` as the user does, so that its exit handler runs.
    void leave(toolkit::Control& control, toolkit::Control& next)
    {
        control.setFocus();
        processEvents();
        next.setFocus();
        processEvents();
    }

    /// The form as it looks now, as a PNG file under the build folder to look at.
    static void saveScreenshot(toolkit::Form& f, const std::string& name)
    {
        processEvents();
        std::filesystem::create_directories(SCREENSHOT_DIR);
        const std::string file = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(f.renderToImage().save(QString::fromStdString(file))) << file;
    }

    static void keyDown(toolkit::Control& list)
    {
        list.setFocus();
        QTest::keyClick(list.widget(), Qt::Key_Down);
    }

    void setDateStyle(const char* sys001)
    {
        auto database = openDatabase(erpdb::OpenMode::Existing);
        database->connection().execute(
            "UPDATE system_settings SET setting_value = $1 WHERE company_id = 'DEMO' AND setting_name = 'Sys001'",
            {std::string(sys001)});
    }
};

TEST_F(PeriodicPageTest, DateConditionsMoveWithTheFirstRun)
{
    TfrmDatedJob* f = periodicForm();
    f->spDue->BeginEdit()->setText("2024/01/01");
    f->spDue->FinalEdit()->setText("2024/01/31");
    f->edValue->setText("2024/02/10");

    // One entry per date condition, the range first; the range's editor shows.
    ASSERT_EQ(f->cbocondition->items().count(), 2);
    EXPECT_EQ(f->cbocondition->items()[0], "到期日");
    EXPECT_EQ(f->cbocondition->items()[1], "起息日");
    EXPECT_TRUE(f->gbDynamicFields->enabled());
    EXPECT_TRUE(f->pnSp->visible());
    EXPECT_FALSE(f->pnEdit->visible());
    EXPECT_EQ(f->DynamicFields, (std::vector<std::string>{"0\x03spDue\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03N\x03" "0\x03"
                                                          "0\x03" "0\x03" "0\x03" "D",
                                                          "1\x03" "edValue\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D"}));

    // Ticking the begin row by mouse enables its rule and stores it; the end row stays off.
    QTest::mouseClick(f->spChangeDate_B->widget(), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(f->seDay_B1->enabled());
    EXPECT_TRUE(f->seDay_B2->enabled());
    EXPECT_FALSE(f->seDay_E1->enabled());
    EXPECT_EQ(f->DynamicFields[0], "0\x03spDue\x03Y\x03" "0\x03" "0\x03" "0\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D");
    saveScreenshot(*f, "periodic_editor_range");

    // The value date: a month before the run, its last day ("最后一天" takes no day count).
    keyDown(*f->cbocondition);
    EXPECT_FALSE(f->pnSp->visible());
    EXPECT_TRUE(f->pnEdit->visible());
    QTest::mouseClick(f->edChangeDate->widget(), Qt::LeftButton, {}, QPoint(5, 8));
    f->seDay1->setFocus();
    f->seDay1->setText("-1");
    keyDown(*f->cboDay1);
    keyDown(*f->cboDay2);
    keyDown(*f->cboDay2);
    EXPECT_FALSE(f->seDay2->enabled());
    EXPECT_EQ(f->DynamicFields[1], "1\x03" "edValue\x03Y\x03-1\x03" "1\x03" "2\x03" "0\x03" "D");
    saveScreenshot(*f, "periodic_editor_date");

    // Every week on Friday from Wednesday 15 May 2024: first run Friday the 17th. Two
    // submissions from the open form send the same dynamic-field array.
    f->meStartDate->setText("2024/05/15");
    f->rdoEveryWeek->setChecked(true);
    f->cboDayofWeek->setItemIndex(5);
    f->btnOk->click();
    f->btnOk->click();
    const auto requests = storedRequests();
    ASSERT_EQ(requests.size(), 2u) << f->MessageCodes;
    const Variant expectedFields = Variant::arrayOf(
        {2,
         wide("0\x03spDue\x03Y\x03" "0\x03" "0\x03" "0\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D\x03" "1"),
         wide("1\x03" "edValue\x03Y\x03-1\x03" "1\x03" "2\x03" "0\x03" "D\x03" "2")});
    for (const erpdb::JobRequest& request : requests) {
        const Variant conditions = variantFromJson(request.conditions);
        EXPECT_EQ(conditions.at(4), expectedFields);
        // The range's begin is the first run, its end as entered; the value date the last
        // day of the month before.
        EXPECT_EQ(conditions.at(2).at(1), Variant::arrayOf({wide("\x04"), wide("20240517"), wide("2024/01/31")}));
        EXPECT_EQ(conditions.at(2).at(2), Variant(wide("20240430")));
        EXPECT_EQ(request.runAt, "2024-05-17 00:00:00");
    }
    EXPECT_EQ(f->DynamicFields[1], "1\x03" "edValue\x03Y\x03-1\x03" "1\x03" "2\x03" "0\x03" "D") << "sent unchanged";
}

TEST_F(PeriodicPageTest, FieldsAreCorrectedWhenLeft)
{
    TfrmDatedJob* f = periodicForm();
    toolkit::Control& elsewhere = *f->meStartDate;
    const struct {
        const char* desc;
        toolkit::SpinEdit* spin;
        TKwRadioButton* mode;
        const char* typed;
        const char* corrected;
    } cases[] = {
        {"no day count", f->meDay, f->rdoEveryday, "", "1"},
        {"zero days", f->meDay, f->rdoEveryday, "0", "1"},
        {"a run hour that is no number", f->sePeriodHour, f->rdoEveryday, "x", "0"},
        {"zero weeks", f->meWeek, f->rdoEveryWeek, "0", "1"},
        {"day 45 of the month", f->meMonth_D, f->rdoEveryMonth, "45", "31"},
        {"no day of the month", f->meMonth_D, f->rdoEveryMonth, "", "1"},
        {"a rule offset that is no number", f->seDay_B1, f->rdoEveryday, "-", "0"},
    };
    QTest::mouseClick(f->spChangeDate_B->widget(), Qt::LeftButton, {}, QPoint(5, 8));
    for (const auto& c : cases) {
        c.mode->setChecked(true);
        c.spin->setFocus();
        c.spin->setText(c.typed);
        elsewhere.setFocus();
        processEvents();
        EXPECT_EQ(c.spin->text(), c.corrected) << c.desc;
    }

    // Hours: digits and one point after at least one character, typed as keys.
    f->rbEveryHour->setChecked(true);
    processEvents();
    f->edEveryHour->setFocus();
    QTest::keyClicks(f->edEveryHour->widget(), ".1.5a.");
    EXPECT_EQ(f->edEveryHour->text(), "1.5");
    f->edEveryHour->setText("0");
    leave(*f->edEveryHour, elsewhere);
    EXPECT_EQ(f->edEveryHour->text(), "1");
}

TEST_F(PeriodicPageTest, EndDateIsComparedAsADateInTheUsersStyle)
{
    setDateStyle("2"); // month/day/year
    TfrmDatedJob* f = periodicForm();
    f->meStartDate->setText("12/01/2024");
    // Entering an end date chooses the end-date range.
    f->meEndDate->setFocus();
    processEvents();
    f->meEndDate->setText("01/05/2025");
    EXPECT_TRUE(f->rbCycleRang_3->checked());
    // Later than the start although its text sorts first.
    f->sePeriodHour->setFocus();
    processEvents();
    EXPECT_FALSE(f->CheckFailed) << f->MessageCodes;
    EXPECT_EQ(f->MessageCodes, "");

    f->meEndDate->setFocus();
    processEvents();
    f->meEndDate->setText("11/30/2024");
    f->sePeriodHour->setFocus();
    processEvents();
    EXPECT_NE(f->MessageCodes.find("E;100082;退出日期;开始日期"), std::string::npos) << f->MessageCodes;
    EXPECT_EQ(f->focusedControl(), f->meEndDate);

    // The page cannot be left by its tab while the end date is wrong.
    QTabBar* tabs = f->pgOption->tabWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    processEvents();
    EXPECT_EQ(f->pgOption->activePage(), f->tsPeriodOption);
    EXPECT_TRUE(f->CheckFailed);
}

TEST_F(PeriodicPageTest, EachChoiceNamesItsRequiredFields)
{
    TfrmDatedJob* f = periodicForm();
    const auto required = [&] {
        std::vector<std::string> names;
        for (const std::string& item : platform::split(f->RequiredFields(), ','))
            if (!item.empty())
                names.push_back(item);
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(required(), (Names{"edDate", "meDay", "meStartDate"}));
    const struct {
        const char* desc;
        TKwRadioButton* choice;
        Names expected;
    } cases[] = {
        {"weekly", f->rdoEveryWeek, {"edDate", "meStartDate", "meWeek"}},
        {"monthly on a day", f->rdoEveryMonth, {"edDate", "meMonth_D", "meMonth_M1", "meStartDate"}},
        {"monthly on a weekday", f->rdomonth_2, {"edDate", "meMonth_M2", "meStartDate"}},
        {"every so many hours, ending after a count", f->rbEveryHour, {"edDate", "edEveryHour", "meStartDate"}},
        {"ending after a count", f->rbCycleRang_2, {"edDate", "edEveryHour", "meCycleRang_2", "meStartDate"}},
        {"ending at a date", f->rbCycleRang_3, {"edDate", "edEveryHour", "meEndDate", "meStartDate"}},
        {"no end", f->rbCycleRang_1, {"edDate", "edEveryHour", "meStartDate"}},
    };
    for (const auto& c : cases) {
        c.choice->setChecked(true);
        EXPECT_EQ(required(), c.expected) << c.desc;
    }
    EXPECT_TRUE(f->pnEveryHour->visible());
    EXPECT_FALSE(f->pnDay->visible());

    // Off again: only the condition pages' fields stay.
    f->btnPeriod->click();
    EXPECT_EQ(required(), Names{});
}

TEST_F(PeriodicPageTest, SystemPageShowsThePeriodicRun)
{
    TfrmDatedJob* f = periodicForm();
    f->meStartDate->setText("2024/05/15");
    f->sePeriodHour->setText("7");
    f->sePeriodMin->setText("5");
    f->rdoEveryWeek->setChecked(true);
    f->cboDayofWeek->setItemIndex(5);
    QTabBar* tabs = f->pgOption->tabWidget()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    processEvents();
    ASSERT_EQ(f->pgOption->activePage(), f->tsOption2);
    EXPECT_EQ(f->edDate->text(), "2024/05/17");
    EXPECT_EQ(f->edHour->text(), "7");
    EXPECT_EQ(f->edMin->text(), "5");

    // Every so many hours has no first run date: the run is now.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    f->rbEveryHour->setChecked(true);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    processEvents();
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(f->edDate->text(), now.toString("yyyy/MM/dd").toStdString());
    EXPECT_EQ(f->edHour->text(), now.toString("hh").toStdString());
}

} // namespace
} // namespace corvane::module
