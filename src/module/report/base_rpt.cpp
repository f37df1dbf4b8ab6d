/*
 * Adds what a report program needs to the option form of TfrmBaseOpt: output kinds, a date style,
 * note and sign-in text blocks, and query, design and web-design buttons. InitWithParams fills the
 * text blocks from the program's stored defaults and then decides which buttons are enabled. The
 * blocks are read from tables through ValidateTableValue and GetLookupData. The Get* methods put
 * this form's state into the last three option slots and environment entries 13 and 14.
 * ArrangeSystemPage places the system page at fixed pixel positions.
 */
#include "module/report/base_rpt.h"

#include "module/controls/bit_check_box.h"
#include "module/controls/bitmap_library.h"
#include "module/controls/db_label.h"
#include "module/controls/f2_button.h"
#include "module/controls/kw_radio_button.h"
#include "module/edition/edition.h"
#include "module/framework/control_access.h"

#include "toolkit/bit_btn.h"
#include "toolkit/combo_box.h"
#include "toolkit/edit.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/mask_edit.h"
#include "toolkit/speed_button.h"
#include "toolkit/strings.h"
#include "toolkit/tab_sheet.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <utility>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

namespace {

// Pictures of the bitmap library on the report buttons: a table under a magnifier,
// a sheet with a pencil, a globe.
constexpr int QueryGlyph = 3;
constexpr int DesignGlyph = 5;
constexpr int WebGlyph = 6;

// The element of a record counted from 0 as text, "" when the record is shorter.
std::string elementText(const Variant& row, int index)
{
    // Example: a record with bounds 1 to 12 and index 3 reads element 4. A missing, blank or
    // nested element gives empty text.
    if (!row.isArray() || row.dimensions() != 1)
        return {};
    const std::int32_t at = row.lowBound() + index;
    if (at > row.highBound())
        return {};
    const Variant& cell = row.at(at);
    return cell.isBlank() || cell.isArray() ? std::string() : scalarText(cell);
}

void placeLabel(toolkit::Label* label, int left, int top)
{
    if (!label)
        return;
    label->setLeft(left);
    label->setTop(top);
}

void placeControl(Control* control, int left, int top, int width = -1)
{
    if (!control)
        return;
    // A negative width keeps the control's current width; the height never changes here.
    control->setBounds(left, top, width < 0 ? control->width() : width, control->height());
}

// The layout puts a group's first row 12 or 13 pixels down, below a 12-pixel title. A
// substitute font with a taller face reaches lower; the group's children then move down
// by the difference, so that none covers the title.
void clearGroupTitle(toolkit::GroupBox* group)
{
    if (!group || group->caption().empty() || !group->widget())
        return;
    // The title's bottom is the font's ascent plus 2. With an ascent of 14 it is 16, and a topmost
    // child at 13 moves every child down by 3.
    const int titleBottom = QFontMetrics(group->widget()->font()).ascent() + 2;
    // Starting from the group's height, the loop finds the top of the highest child.
    int top = group->height();
    for (Control* child : group->controls())
        top = std::min(top, child->top());
    if (top >= titleBottom)
        return;
    for (Control* child : group->controls())
        child->setTop(child->top() + titleBottom - top);
}

} // namespace

TfrmBaseRpt::TfrmBaseRpt(Component* owner)
    : TfrmBaseOpt(owner)
{
}

TfrmBaseRpt::~TfrmBaseRpt() = default;

const toolkit::PropertyTable& TfrmBaseRpt::properties()
{
    static const toolkit::PropertyTable table = toolkit::PropertyTable::derive("TfrmBaseRpt", TfrmBaseOpt::properties())
        .add("OutputKinds", &TfrmBaseRpt::outputKinds)
        .handler("FormShow", &TfrmBaseRpt::FormShow)
        .handler("btnQueryClick", &TfrmBaseRpt::btnQueryClick)
        .handler("btnDesignClick", &TfrmBaseRpt::btnDesignClick)
        .handler("btnWebDesignClick", &TfrmBaseRpt::btnWebDesignClick)
        .handler("chkViewClick", &TfrmBaseRpt::chkViewClick)
        .handler("edNoteIDEnter", &TfrmBaseRpt::edNoteIDEnter)
        .handler("edNoteIDExit", &TfrmBaseRpt::edNoteIDExit)
        .handler("edSignInIDExit", &TfrmBaseRpt::edSignInIDExit)
        .field("lblDateType", &TfrmBaseRpt::lblDateType)
        .field("cboDateType", &TfrmBaseRpt::cboDateType)
        .field("grpGenType", &TfrmBaseRpt::grpGenType)
        .field("chkView", &TfrmBaseRpt::chkView)
        .field("chkHTML", &TfrmBaseRpt::chkHTML)
        .field("chkDirectPrint", &TfrmBaseRpt::chkDirectPrint)
        .field("grpNote", &TfrmBaseRpt::grpNote)
        .field("lblNoteID", &TfrmBaseRpt::lblNoteID)
        .field("edNoteID", &TfrmBaseRpt::edNoteID)
        .field("btnNote", &TfrmBaseRpt::btnNote)
        .field("lblNote1", &TfrmBaseRpt::lblNote1)
        .field("lblNote2", &TfrmBaseRpt::lblNote2)
        .field("lblNote3", &TfrmBaseRpt::lblNote3)
        .field("edNote1", &TfrmBaseRpt::edNote1)
        .field("edNote2", &TfrmBaseRpt::edNote2)
        .field("edNote3", &TfrmBaseRpt::edNote3)
        .field("chkNoteEPPrint", &TfrmBaseRpt::chkNoteEPPrint)
        .field("grpSignIn", &TfrmBaseRpt::grpSignIn)
        .field("lblSignInID", &TfrmBaseRpt::lblSignInID)
        .field("edSignInID", &TfrmBaseRpt::edSignInID)
        .field("btnSignIn", &TfrmBaseRpt::btnSignIn)
        .field("lblSignIn1", &TfrmBaseRpt::lblSignIn1)
        .field("lblSignIn2", &TfrmBaseRpt::lblSignIn2)
        .field("lblSignIn3", &TfrmBaseRpt::lblSignIn3)
        .field("edSignIn1", &TfrmBaseRpt::edSignIn1)
        .field("edSignIn2", &TfrmBaseRpt::edSignIn2)
        .field("edSignIn3", &TfrmBaseRpt::edSignIn3)
        .field("chkSignInEPPrint", &TfrmBaseRpt::chkSignInEPPrint)
        .field("btnQuery", &TfrmBaseRpt::btnQuery)
        .field("btnDesign", &TfrmBaseRpt::btnDesign)
        .field("btnWebDesign", &TfrmBaseRpt::btnWebDesign);
    return table;
}

void TfrmBaseRpt::created()
{
    TfrmBaseOpt::created();
    // Both start empty; EnteredID is later set on entering a number edit and by a lookup.
    ExtName.clear();
    EnteredID.clear();
    // The web-design button sits 15 pixels right of the period button.
    if (btnWebDesign && btnPeriod)
        btnWebDesign->setLeft(btnPeriod->left() + btnPeriod->width() + 15);
    loadButtonGlyphs();
}

void TfrmBaseRpt::loadButtonGlyphs()
{
    // A missing picture library leaves the buttons with their captions alone; the
    // lookup buttons already report it.
    try {
        const auto library = BitmapLibrary::shared();
        const std::pair<toolkit::BitBtn*, int> glyphs[] = {{btnQuery, QueryGlyph}, {btnDesign, DesignGlyph},
                                                           {btnWebDesign, WebGlyph}};
        // A button is set to one picture only when the library loaded one into its glyph; null
        // buttons are skipped.
        for (const auto& [button, id] : glyphs)
            if (button && library->loadBitmap(button->glyph(), id))
                button->setNumGlyphs(1);
    } catch (const std::exception&) {
    }
}

void TfrmBaseRpt::FormShow(Component& sender)
{
    TfrmBaseOpt::FormShow(sender);
    // Ties each lookup button to its number edit.
    if (btnNote && edNoteID)
        btnNote->setF2Control(edNoteID);
    if (btnSignIn && edSignInID)
        btnSignIn->setF2Control(edSignInID);
    if (btnWebDesign) {
        // Shown only in an edition with web reports, and only while setting SYS181 is not "N".
        btnWebDesign->setVisible(edition().webReport && GetSystemSetting("SYS181") != "N");
    }
}

// Initialisation -----------------------------------------------------------------------------

void TfrmBaseRpt::InitProgramInfo()
{
    TfrmBaseOpt::InitProgramInfo();
    EnvCount = 14;
    BaseOptionCount = 4;
    SetOptionCount(0);
    ProgramType = "R";
    // Starts as view only (bit 1) until chkViewClick changes it.
    OutputKinds = 1;
    if (cboDateType)
        cboDateType->setItemIndex(DateFormatType() - 1);
    // Each note and sign-in line takes at most 255 characters.
    for (toolkit::Edit* line : {edNote1, edNote2, edNote3, edSignIn1, edSignIn2, edSignIn3})
        if (line)
            line->setMaxLength(255);
    setWidth(width() + 80);
}

bool TfrmBaseRpt::InitWithParams(const Variant& params)
{
    bool result = TfrmBaseOpt::InitWithParams(params);
    if (result) {
        try {
            NoteDefaults();
            // A company without Republic years offers only the three calendar styles.
            if (GetSystemSetting("SYS026") == "2" && cboDateType && cboDateType->items().count() >= 5) {
                // The higher index goes first so that removing it does not shift the lower one:
                // the fourth and fifth items go.
                cboDateType->items().remove(4);
                cboDateType->items().remove(3);
            }
        } catch (const std::exception& error) {
            // A failure while reading defaults is recorded and makes the result false; the button
            // rules below run either way.
            RecordError(error.what());
            result = false;
        }
    }
    applyButtonRules();
    return result;
}

void TfrmBaseRpt::NoteDefaults()
{
    if (btnNote)
        btnNote->setEnabled(true);
    if (btnSignIn)
        btnSignIn->setEnabled(true);
    const TableValue record = ValidateTableValue("CMSMT", "01", Variant::arrayOf({ProgramCode}), false);
    if (record.found && !record.row.isBlank()) {
        // The record is converted from database text unless texts are already converted or there
        // is no converter.
        const Variant row = TextsConverted() || !KwConverter() ? record.row : KwConverter()->FromDBValue(record.row);
        const TextBlock note = noteBlock();
        const TextBlock signIn = signInBlock();
        // The record is read as follows: 0 is the note number, 1 enables the note lookup when "Y",
        // and 3 to 5 are the note lines. Elements 6, 7 and 9 to 11 play the same roles for
        // sign-in.
        if (note.number)
            note.number->setText(elementText(row, 0));
        for (int i = 0; i < 3; ++i)
            if (note.lines[i])
                note.lines[i]->setText(elementText(row, 3 + i));
        if (btnNote)
            btnNote->setEnabled(elementText(row, 1) == "Y");
        if (signIn.number)
            signIn.number->setText(elementText(row, 6));
        for (int i = 0; i < 3; ++i)
            if (signIn.lines[i])
                signIn.lines[i]->setText(elementText(row, 9 + i));
        if (btnSignIn)
            btnSignIn->setEnabled(elementText(row, 7) == "Y");
    }
    for (const TextBlock& block : {noteBlock(), signInBlock()}) {
        // A block whose lookup button ends up disabled becomes read-only, and lookupTextNumber
        // then skips it. Without a record both buttons stay enabled and nothing is locked.
        const bool locked = block.lookup && !block.lookup->enabled();
        if (block.number)
            block.number->setReadOnly(locked);
        for (toolkit::Edit* line : block.lines)
            if (line)
                line->setReadOnly(locked);
    }
}

// Report buttons --------------------------------------------------------------------------------

void TfrmBaseRpt::applyButtonRules()
{
    // Query and design need LocalServer; the program rule that follows can only take the query
    // button away.
    if (btnQuery)
        btnQuery->setEnabled(LocalServer);
    if (btnDesign)
        btnDesign->setEnabled(LocalServer);
    applyProgramRule();
}

void TfrmBaseRpt::applyProgramRule()
{
    if (!edition().queryButtonRule)
        return;
    const TableValue record = ValidateTableValue("ADMMB", "11", Variant::arrayOf({platform::uppered(ProgramCode)}), false);
    // Element 3 of the program's ADMMB record set to "Y" disables query, and only in editions that
    // have this rule.
    if (record.found && !record.row.isBlank() && elementText(record.row, 3) == "Y" && btnQuery)
        btnQuery->setEnabled(false);
}

void TfrmBaseRpt::btnPeriodClick(Component& sender)
{
    TfrmBaseOpt::btnPeriodClick(sender);
    // Periodic mode turns all three report buttons off. Leaving it restores the LocalServer rule
    // and web design, and then the program rule is applied again.
    if (PeriodicMode()) {
        for (toolkit::BitBtn* button : {btnQuery, btnDesign, btnWebDesign})
            if (button)
                button->setEnabled(false);
    } else {
        if (btnQuery)
            btnQuery->setEnabled(LocalServer);
        if (btnDesign)
            btnDesign->setEnabled(LocalServer);
        if (btnWebDesign)
            btnWebDesign->setEnabled(true);
    }
    applyProgramRule();
}

bool TfrmBaseRpt::ExecuteHostCommand(int mode)
{
    const bool result = TfrmBaseOpt::ExecuteHostCommand(mode);
    // After the base command, mode 3 acts as a design click and mode 4 as a query click; the form
    // closes in every mode.
    if (mode == 3 && btnDesign)
        btnDesign->click();
    else if (mode == 4 && btnQuery)
        btnQuery->click();
    // Queued: the host request that asked for the command is still on the stack.
    postClose();
    return result;
}

// Output kinds --------------------------------------------------------------------------------

void TfrmBaseRpt::chkViewClick(Component&)
{
    std::uint8_t kinds = 0;
    if (chkView && chkView->checked())
        kinds |= 1;
    if (chkHTML && chkHTML->checked())
        kinds |= 2;
    if (chkDirectPrint && chkDirectPrint->checked())
        kinds |= 4;
    // Each box is one bit: view 1, HTML 2 and direct print 4, so view plus direct print gives 5.
    // With none checked, the message is shown and the previous kinds stay.
    if (kinds == 0) {
        ReportMessage("I;000005;");
        return;
    }
    OutputKinds = kinds;
}

// Note and sign-in blocks ------------------------------------------------------------------------

TfrmBaseRpt::TextBlock TfrmBaseRpt::noteBlock() const
{
    return {edNoteID, {edNote1, edNote2, edNote3}, btnNote};
}

TfrmBaseRpt::TextBlock TfrmBaseRpt::signInBlock() const
{
    return {edSignInID, {edSignIn1, edSignIn2, edSignIn3}, btnSignIn};
}

void TfrmBaseRpt::edNoteIDEnter(Component& sender)
{
    // Remembers the number as entered, so that an exit with the number unchanged skips the check.
    // The sign-in exit compares against this same member.
    if (auto* edit = dynamic_cast<toolkit::Edit*>(&sender))
        EnteredID = edit->text();
}

void TfrmBaseRpt::edNoteIDExit(Component&)
{
    if (!edNoteID || edNoteID->text() == EnteredID)
        return;
    // The check has already cleared the block. An unknown number warns and takes the focus back
    // when the edit can take it.
    if (!CheckNoteID(edNoteID->text(), true) && edNoteID->canFocus())
        edNoteID->setFocus();
}

void TfrmBaseRpt::edSignInIDExit(Component&)
{
    if (!edSignInID || edSignInID->text() == EnteredID)
        return;
    if (!CheckSignInID(edSignInID->text(), true) && edSignInID->canFocus())
        edSignInID->setFocus();
}

bool TfrmBaseRpt::CheckNoteID(const std::string& number, bool warn)
{
    return checkTextNumber(noteBlock(), "1", "100235", number, warn);
}

bool TfrmBaseRpt::CheckSignInID(const std::string& number, bool warn)
{
    return checkTextNumber(signInBlock(), "2", "100236", number, warn);
}

bool TfrmBaseRpt::checkTextNumber(const TextBlock& block, const char* kind, const char* nameMessage,
                                  const std::string& number, bool warn)
{
    // The block is cleared before checking, so an empty number leaves it empty and reports
    // success.
    if (block.number)
        block.number->setText("");
    for (toolkit::Edit* line : block.lines)
        if (line)
            line->setText("");
    if (number.empty())
        return true;
    // Numbers are keyed by kind, "1" for notes and "2" for sign-ins. A found record fills the
    // lines from elements 1 to 3.
    const TableValue record = ValidateTableValue("CMSMS", "01", Variant::arrayOf({kind, number}), false);
    if (record.found) {
        if (block.number)
            block.number->setText(number);
        for (int i = 0; i < 3; ++i)
            if (block.lines[i])
                block.lines[i]->setText(elementText(record.row, 1 + i));
        return true;
    }
    // Without warn, an unknown number still succeeds, and the block is left empty.
    if (!warn)
        return true;
    // The warning names the field through message 100235 or 100236, whichever the caller passed.
    ReportMessage("W;000004;" + GetMessageText("R", nameMessage));
    return false;
}

void TfrmBaseRpt::OpenLookup(int key, Control* control)
{
    // Lookups on the two number edits are handled here; any other control goes to the base form.
    if (control && control == edNoteID)
        lookupTextNumber(noteBlock(), "1");
    else if (control && control == edSignInID)
        lookupTextNumber(signInBlock(), "2");
    else
        TfrmBaseOpt::OpenLookup(key, control);
}

void TfrmBaseRpt::lookupTextNumber(const TextBlock& block, const char* kind)
{
    // A block locked by the program's defaults stays as it is.
    if (!block.number || block.number->readOnly())
        return;
    // Asks for all numbers of the block's kind with no start value. A row's element 0 is the
    // number and elements 2 to 4 are its lines.
    const Variant answer = GetLookupData("CMSMS", "01", Variant::arrayOf({kind}), "", false);
    if (answer.isBlank() || !answer.isArray() || answer.dimensions() != 1 || answer.highBound() < answer.lowBound())
        return;
    const Variant& row = answer.at(answer.lowBound());
    block.number->setText(elementText(row, 0));
    // Because EnteredID now holds the picked number, the next exit skips a second check.
    EnteredID = block.number->text();
    for (int i = 0; i < 3; ++i)
        if (block.lines[i])
            block.lines[i]->setText(elementText(row, 2 + i));
}

// Condition arrays ------------------------------------------------------------------------------

bool TfrmBaseRpt::GetOptionCaptions(Variant& captions, int offset)
{
    if (!TfrmBaseOpt::GetOptionCaptions(captions, offset))
        return false;
    try {
        // The base call sized the array, and this form owns the last three slots: sign-in, note
        // and date type. Each slot pairs a caption with its control's name.
        const int n = OptionCount;
        captions.at(n - 3) = Variant::arrayOf({grpSignIn->caption(), "grpSignIn"});
        captions.at(n - 2) = Variant::arrayOf({grpNote->caption(), "grpNote"});
        captions.at(n - 1) = Variant::arrayOf({lblDateType->caption(), "cboDateType"});
        return true;
    } catch (const std::exception&) {
        ReportMessage("E;000030;");
        return false;
    }
}

bool TfrmBaseRpt::GetOptionValues(Variant& values, int offset)
{
    if (!TfrmBaseOpt::GetOptionValues(values, offset))
        return false;
    try {
        const int n = OptionCount;
        // Each text block becomes its every-page caption, the checked state, the number and the
        // three lines.
        auto block = [](TBitCheckBox* everyPage, const TextBlock& texts) {
            return Variant::arrayOf({everyPage->caption(), Variant(everyPage->checked()), texts.number->text(),
                                     texts.lines[0]->text(), texts.lines[1]->text(), texts.lines[2]->text()});
        };
        values.at(n - 3) = block(chkSignInEPPrint, signInBlock());
        values.at(n - 2) = block(chkNoteEPPrint, noteBlock());
        // The date type is stored counting from 1, together with its text, the reverse of
        // InitProgramInfo's setItemIndex.
        values.at(n - 1) = Variant::arrayOf({Variant(cboDateType->itemIndex() + 1), Variant(cboDateType->text())});
        return true;
    } catch (const std::exception&) {
        ReportMessage("E;000030;");
        return false;
    }
}

bool TfrmBaseRpt::GetEnvValues(Variant& environment, int count)
{
    if (!TfrmBaseOpt::GetEnvValues(environment, count))
        return false;
    // Only the three output-kind bits, giving 0 to 7.
    environment.at(13) = Variant(static_cast<std::int32_t>(OutputKinds & 7));
    environment.at(14) = Variant(ExtName);
    return true;
}

void TfrmBaseRpt::ListStoredControls()
{
    TfrmBaseOpt::ListStoredControls();
    // Adds each named edit in the two groups as "name.text;" and each named bit check box as
    // "name.checked;", e.g. "edNote1.text;". Other children are not stored.
    for (toolkit::GroupBox* group : {grpNote, grpSignIn}) {
        if (!group)
            continue;
        for (Control* child : group->controls()) {
            if (child->name().empty())
                continue;
            if (dynamic_cast<toolkit::Edit*>(child))
                SchemeProperties += child->name() + ".text;";
            else if (dynamic_cast<TBitCheckBox*>(child))
                SchemeProperties += child->name() + ".checked;";
        }
    }
}

// Layout -----------------------------------------------------------------------------------------

void TfrmBaseRpt::ArrangeSystemPage()
{
    TfrmBaseOpt::ArrangeSystemPage();
    // The minimum client size is 585 by 460; a larger size is kept.
    if (clientHeight() < 460)
        setClientHeight(460);
    if (clientWidth() < 585)
        setClientWidth(585);

    placeLabel(lblToday, 8, 9);
    if (edPrintDate) {
        placeControl(edPrintDate, 70, 5, 75);
        edPrintDate->setTabOrder(0);
        if (auto* lookup = dynamic_cast<TF2Button*>(btnPrintDate))
            lookup->setF2Control(edPrintDate);
        // The date lookup button is a square the height of the edit, placed 2 pixels to its right.
        if (btnPrintDate)
            btnPrintDate->setBounds(edPrintDate->left() + edPrintDate->width() + 2, edPrintDate->top(),
                                    edPrintDate->height(), edPrintDate->height());
    }
    placeLabel(lblDateType, 224, 9);
    if (cboDateType) {
        placeControl(cboDateType, 280, 5);
        cboDateType->setTabOrder(1);
    }
    if (grpGenTime) {
        grpGenTime->setBounds(grpGenTime->left(), 31, 225, grpGenTime->height());
        grpGenTime->setTabOrder(2);
    }
    if (grpGenType) {
        grpGenType->setBounds(242, 31, 146, 62);
        grpGenType->setTabOrder(3);
        int top = 13;
        // The output boxes stand 15 pixels apart, at 13, 28 and 43.
        for (TBitCheckBox* box : {chkView, chkHTML, chkDirectPrint}) {
            placeControl(box, 8, top);
            top += 15;
        }
    }
    if (chkNotify) {
        placeControl(chkNotify, 241, 120);
        chkNotify->setTabOrder(4);
    }
    placeControl(btnNotify, 350, 116);
    // Edition 7.0's alarm check boxes stand where the notice stands, one above the other.
    int alarmTabOrder = 4;
    for (auto [box, top] : {std::pair{chkAlarmMessage, 104}, std::pair{chkAlarmBBCall, 120}}) {
        if (!box)
            continue;
        placeControl(box, 241, top);
        box->setTabOrder(alarmTabOrder++);
    }

    struct Block {
        toolkit::GroupBox* group;
        int top;
        int tabOrder;
        int lineLabelLeft;
        int checkTop;
        TDBLabel* numberLabel;
        TDBLabel* lineLabels[3];
        TextBlock texts;
        TBitCheckBox* everyPage;
    };
    // The note group sits at 152 and the sign-in group at 256, each 420 by 99. They differ in tab
    // order, line-label left and check-box top.
    const Block blocks[] = {
        {grpNote, 152, 5, 10, 15, lblNoteID, {lblNote1, lblNote2, lblNote3}, noteBlock(), chkNoteEPPrint},
        {grpSignIn, 256, 6, 9, 16, lblSignInID, {lblSignIn1, lblSignIn2, lblSignIn3}, signInBlock(), chkSignInEPPrint},
    };
    for (const Block& b : blocks) {
        if (!b.group)
            continue;
        b.group->setBounds(8, b.top, 420, 99);
        b.group->setTabOrder(b.tabOrder);
        placeLabel(b.numberLabel, 22, 16);
        placeControl(b.texts.number, 53, 12, 65);
        // The lookup button follows the number edit after the edit has moved.
        if (b.texts.lookup)
            b.texts.lookup->alignToControl();
        for (int i = 0; i < 3; ++i) {
            // The lines sit at 34, 54 and 74, and each label is centred on its line. Example: a
            // 21-pixel line and a 13-pixel label put the label 4 pixels lower.
            placeControl(b.texts.lines[i], 53, 34 + 20 * i, 365);
            if (b.lineLabels[i] && b.texts.lines[i])
                placeLabel(b.lineLabels[i], b.lineLabelLeft,
                           b.texts.lines[i]->top() + (b.texts.lines[i]->height() - b.lineLabels[i]->height()) / 2);
        }
        placeControl(b.everyPage, 148, b.checkTop, 261);
    }
    // Runs last, when every child has its final top, because it measures the topmost one.
    for (toolkit::GroupBox* group : {grpGenTime, grpGenType, grpNote, grpSignIn})
        clearGroupTitle(group);
}

} // namespace corvane::module
