// The financial-institution list form as the user sees it at interface code pages 936,
// 950 and 437 (with English language files): both option pages and the periodic page in
// each cycle mode rendered to PNG files
// under the build folder, and every page checked for controls that overlap a neighbour,
// stick out of their container or cut their own caption short.
#include "module/l10n/l10n_fixture.h"
#include "support/demo_company.h"

#include "module/controls/kw_radio_button.h"
#include "module/controls/select_panel.h"
#include "module/forms/banklist/banklist.h"

#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "shell/services/lookup_dialogs.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_config.h"
#include "shell/services/services_context.h"

#include "toolkit/combo_box.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/property_table.h"
#include "toolkit/speed_button.h"
#include "toolkit/tab_sheet.h"
#include "toolkit/tool_button.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvane::module {
namespace {

using toolkit::Control;

// Captions and hints of the form's components still in Chinese: at code page 437 each
// one is a text the English language files leave out.
void findChineseTexts(const toolkit::Component& owner, std::vector<std::string>& faults)
{
    for (const toolkit::Component* component : owner.components()) {
        for (const char* name : {"Caption", "Hint"}) {
            const toolkit::PropertyInfo* property = toolkit::findProperty(*component, name);
            if (!property || property->kind() != toolkit::PropertyKind::String)
                continue;
            const std::string text = property->text(*component);
            if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                faults.push_back(component->name() + "." + name + " is \"" + text + "\"");
        }
        findChineseTexts(*component, faults);
    }
}

// Extra width a caption needs besides its text: the box picture of a check box or radio
// button, the glyph and margins of a button.
int captionExtra(const Control& control)
{
    if (control.inheritsFrom("TBitCheckBox") || control.inheritsFrom("TRadioButton"))
        return 20;
    if (control.inheritsFrom("TBitBtn"))
        return 16 + 4 + 8;
    if (control.inheritsFrom("TButton") || control.inheritsFrom("TGroupBox"))
        return 8;
    return 0;
}

std::string withoutAccelerator(std::string text)
{
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1))
        text.erase(at, 1);
    return text;
}

// Visible children that overlap a sibling or leave their container, and captions wider
// than their control. A selection panel lays out its own parts.
void findLayoutFaults(const Control& container, std::vector<std::string>& faults)
{
    std::vector<const Control*> shown;
    for (const Control* child : container.controls())
        if (child->visible())
            shown.push_back(child);
    const QRect inside(0, 0, container.width(), container.height());
    // A group's title at its top left: its characters reach about one pixel below the
    // font's ascent.
    const toolkit::PropertyInfo* title = container.inheritsFrom("TGroupBox") && !container.inheritsFrom("TSelectPanel")
                                             ? toolkit::findProperty(container, "Caption")
                                             : nullptr;
    QRect titleRect;
    if (title && !title->text(container).empty() && container.widget()) {
        const QFontMetrics metrics(container.widget()->font());
        titleRect = QRect(0, 0, metrics.horizontalAdvance(QString::fromStdString(title->text(container))) + 12,
                          metrics.ascent() + 1);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Control& child = *shown[i];
        const std::string name = child.name().empty() ? child.className() : child.name();
        if (!inside.contains(child.boundsRect()))
            faults.push_back(name + " leaves " + container.name());
        if (child.boundsRect().intersects(titleRect))
            faults.push_back(name + " covers the title of " + container.name());
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (child.boundsRect().intersects(shown[j]->boundsRect()) && child.align() == toolkit::Align::None
                && shown[j]->align() == toolkit::Align::None)
                faults.push_back(name + " overlaps " + shown[j]->name());
        const toolkit::PropertyInfo* caption = toolkit::findProperty(child, "Caption");
        if (caption && caption->kind() == toolkit::PropertyKind::String && child.widget()) {
            const int needed = QFontMetrics(child.widget()->font()).horizontalAdvance(
                                   QString::fromStdString(withoutAccelerator(caption->text(child))))
                               + captionExtra(child);
            if (needed > child.width())
                faults.push_back(name + " cuts its caption (" + std::to_string(needed) + " > "
                                 + std::to_string(child.width()) + ")");
        }
        if (!child.inheritsFrom("TSelectPanel"))
            findLayoutFaults(child, faults);
    }
}

class BanklistScreenshotTest : public test::LocalisationTest {
protected:
    void SetUp() override
    {
        LocalisationTest::SetUp();
        const test::DemoCompany company(folder.path() / "Data");
        installation.dir().write("registry.ini",
                                 test::DemoCompany::registry(installation.clientFolder(), installation.serverFolder(),
                                                             CORVANE_REPORT_COUNTER_LIBRARY));
        installation.dir().write("server/CorvaneS.ini", company.serverSettings());
        // The language files the product ships, as an installation has them.
        std::filesystem::copy(LANGUAGE_DIR, installation.clientFolder() + "MultiLanguage",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(SCREENSHOT_DIR);
    }

    /// The form as the host shows it at that code page: initialised with the login,
    /// shown (translated, texts converted), each page rendered to a PNG file.
    std::vector<std::string> showPages(const std::string& codePage)
    {
        std::vector<std::string> faults;
        withForm(codePage, [&](TfrmBanklist& form) {
            for (int page = 0; page < 2; ++page) {
                form.pgOption->setActivePageIndex(page);
                processEvents();
                const std::string file =
                    std::string(SCREENSHOT_DIR) + "/banklist_" + codePage + "_page" + std::to_string(page + 1) + ".png";
                EXPECT_TRUE(form.renderToImage().save(QString::fromStdString(file))) << file;
                findLayoutFaults(*form.pgOption->activePage(), faults);
            }
            findLayoutFaults(*form.Panel1, faults);
            // The periodic page in each cycle mode.
            form.btnPeriod->click();
            processEvents();
            for (auto [radio, mode] : {std::pair{form.rdoEveryday, "days"}, std::pair{form.rdoEveryWeek, "weeks"},
                                       std::pair{form.rdoEveryMonth, "months"}, std::pair{form.rbEveryHour, "hours"}}) {
                radio->setChecked(true);
                processEvents();
                const std::string file = std::string(SCREENSHOT_DIR) + "/banklist_" + codePage + "_period_" + mode + ".png";
                EXPECT_TRUE(form.renderToImage().save(QString::fromStdString(file))) << file;
                findLayoutFaults(*form.tsPeriodOption, faults);
            }
            if (codePage == "437")
                findChineseTexts(form, faults);
            lastKind = form.cbo01->text();
        });
        return faults;
    }

    /// The form of a code page, shown, for `body`; freed afterwards.
    void withForm(const std::string& codePage, const std::function<void(TfrmBanklist&)>& body)
    {
        useCodePages(codePage, codePage);
        installation.dir().write("client/CorvaneC.ini", "[CodePage]\nUICodePage=" + codePage + "\nDBCodePage=936\n"
                                                        "[Server Information]\nComputerName = 127.0.0.1\n");
        shell::ServicesConfig config;
        config.database = erpdb::ErpDbConfig::sqlite(folder.path() / "Data");
        config.uiCodePage = codePage;
        auto manager = shell::ManagerObject::create(config, {"796", "DEMO", "DEMO"});
        manager->context().dialogs = std::make_shared<shell::UnattendedLookupDialogs>();
        auto* form = toolkit::Form::create<TfrmBanklist>();
        form->Manager = Variant(std::static_pointer_cast<Dispatch>(manager));
        form->setModuleFileName("BanklistC.so");
        EXPECT_TRUE(form->InitWithParams(Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""}))) << form->MessageCodes;
        form->show();
        processEvents();
        body(*form);
        form->free();
        processEvents();
    }

    test::TempDir folder;
    std::string lastKind;
};

TEST_F(BanklistScreenshotTest, BothPagesFitAtEveryCodePage)
{
    const struct {
        const char* desc;
        const char* codePage;
        const char* kindText;
    } cases[] = {
        {"simplified Chinese", "936", "全部"},
        {"traditional Chinese", "950", "全部"},
        {"English", "437", "All"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = showPages(c.codePage);
        for (const std::string& fault : faults)
            ADD_FAILURE() << c.desc << ": " << fault;
        EXPECT_EQ(lastKind, c.kindText) << c.desc;
        EXPECT_TRUE(dialogs->boxes().empty()) << c.desc << ": " << dialogs->boxes().front().text;
    }
}

// The scheme list in each view style and the scheme dialog, as the user sees them.
TEST_F(BanklistScreenshotTest, SchemeListAndDialog)
{
    withForm("936", [&](TfrmBanklist& form) {
        for (const char* name : {"月报", "季报", "Yearly"})
            ASSERT_TRUE(form.SaveScheme(form.SchemeProperties, name, false)) << form.MessageTexts;
        ASSERT_TRUE(form.RefreshSchemeList());
        for (const char* style : {"large", "small", "list", "details"}) {
            processEvents();
            const std::string file = std::string(SCREENSHOT_DIR) + "/schemes_" + style + ".png";
            EXPECT_TRUE(form.pnlCondition->renderToImage().save(QString::fromStdString(file))) << file;
            form.ToolButton1->click();
        }
        dialogs->answerModal([&](toolkit::Form& dialog) {
            toolkit::setPropertyText(*dialog.findComponent("edConName"), "Text", "月报");
            processEvents();
            const std::string file = std::string(SCREENSHOT_DIR) + "/scheme_dialog.png";
            EXPECT_TRUE(dialog.renderToImage().save(QString::fromStdString(file))) << file;
            return toolkit::ModalResult::Cancel;
        });
        form.btnInsert->click();
        EXPECT_EQ(dialogs->modals().size(), 1u);
    });
}

} // namespace
} // namespace corvane::module
