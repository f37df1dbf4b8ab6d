// Renders a selection panel in each style, and the bitmap check box in each state, to
// PNG files in the build folder (tests/.../screenshots/*.png), to look at, and checks
// that each panel shows its input.
#include "module/controls/controls_app.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/select_panel.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace corvane::module;
using namespace corvane::toolkit;

namespace {

class SelectPanelScreenshotTest : public corvane::test::ControlsTest {};

// Pixels that are neither the panel's face colour nor white: what is drawn on it.
int inkIn(const QImage& shot, const QRect& area)
{
    // The face colour is taken from the pixel one in from the left on the bottom row, so the count
    // relies on that pixel being panel background.
    const QRgb face = shot.pixel(1, shot.height() - 1);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (area.contains(x, y) && shot.valid(x, y)) {
                const QRgb p = shot.pixel(x, y);
                n += p != face && p != qRgb(255, 255, 255);
            }
    return n;
}

} // namespace

TEST_F(SelectPanelScreenshotTest, RendersEachStyle)
{
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    struct {
        const char* name;
        // Each case names its PNG file and puts the panel into one style with some input.
        std::function<void(TSelectPanel&)> setUp;
    } cases[] = {
        {"range", [](TSelectPanel& sp) {
             sp.BeginEdit()->setText("001");
             sp.FinalEdit()->setText("099");
         }},
        {"range_two_rows", [](TSelectPanel& sp) {
             sp.setBeginWords({"起", "起始"});
             sp.setFinalWords({"止", "截止"});
             sp.setUseVertical(true);
             sp.BeginEdit()->setText("2005/01/01");
             sp.FinalEdit()->setText("2005/12/31");
         }},
        {"discrete", [](TSelectPanel& sp) {
             sp.setStyle(TSelectStyle::Discrete);
             sp.AddRow({"001", "第一银行"});
             sp.AddRow({"002", "华南商业银行"});
             sp.AddRow({"005", "Land Bank"});
             // Selects the second row so the shot includes a selected row.
             sp.items().item(1)->setSelected(true);
         }},
        {"user_choice_range", [](TSelectPanel& sp) {
             sp.setStyle(TSelectStyle::UserChoice);
             sp.setUserChoice(true);
             sp.BeginEdit()->setText("A100");
             sp.FinalEdit()->setText("B200");
         }},
        {"user_choice_list", [](TSelectPanel& sp) {
             sp.setStyle(TSelectStyle::UserChoice);
             sp.setUserChoice(false);
             sp.AddRow({"001", "第一银行"});
             sp.AddRow({"002", "华南商业银行"});
         }},
        {"disabled", [](TSelectPanel& sp) {
             sp.BeginEdit()->setText("001");
             sp.setEnabled(false);
         }},
    };
    for (const auto& c : cases) {
        auto* sp = make<TSelectPanel>(std::string("sp_") + c.name);
        sp->setCaption("选择金融机构编号");
        sp->setOtherWidth(260);
        sp->setOtherHeight(111);
        c.setUp(*sp);
        // Pending events run first so that layout and style changes are applied before rendering.
        processEvents();
        const QImage shot = sp->renderToImage();
        ASSERT_FALSE(shot.isNull()) << c.name;
        const QString file = folder + "/select_panel_" + c.name + ".png";
        EXPECT_TRUE(shot.save(file, "PNG")) << c.name;
        // In range mode the input is the begin edit, and in other modes it is the value list. The
        // area is that control's rectangle in panel coordinates.
        const Control* input = sp->IsRangeMode() ? static_cast<Control*>(sp->BeginEdit()) : sp->ValueList();
        const QRect area(input->widget()->mapTo(sp->widget(), QPoint(0, 0)), input->widget()->size());
        // More than 20 pixels of ink inside the input mean its text or rows were drawn.
        EXPECT_GT(inkIn(shot, area), 20) << c.name << ": the input shows its text or rows";
        // Freeing the panel keeps the panels from piling up on the form from case to case.
        sp->free();
    }
}

TEST_F(SelectPanelScreenshotTest, RendersTheCheckBoxStates)
{
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Unchecked, checked, greyed, checked and disabled; four times enlarged.
    QImage sheet(4 * 100, 4 * 4 * 19, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int row = 0;
    // Each state gets a new box with its own name. Its shot is enlarged and drawn at row × 76
    // pixels down.
    for (auto [state, enabled] : {std::pair{CheckBoxState::Unchecked, true}, std::pair{CheckBoxState::Checked, true},
                                  std::pair{CheckBoxState::Grayed, true}, std::pair{CheckBoxState::Checked, false}}) {
        auto* box = make<TBitCheckBox>("chk" + std::to_string(row));
        box->setBounds(0, 0, 100, 19);
        box->setCaption("&Notify");
        box->setState(state);
        box->setEnabled(enabled);
        const QImage shot = box->renderToImage();
        p.drawImage(0, row++ * 4 * 19, shot.scaled(shot.size() * 4));
    }
    // The painter is ended before saving so all drawing has reached the image.
    p.end();
    EXPECT_TRUE(sheet.save(folder + "/check_box_states.png", "PNG"));
}
