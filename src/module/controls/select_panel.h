#pragma once

#include "module/controls/bit_check_box.h"
#include "module/controls/f2_button.h"
#include "module/controls/select_types.h"
#include "module/controls/zuv_list_view.h"
#include "module/controls/zuv_mask_edit.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/strings.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::module {

/// The value of one condition field: a range (two bound edits) or a list of chosen
/// rows, or, in the user's-choice style, either one by a check box. Each input has a
/// lookup button that asks the owning form to open its lookup window
/// (OpenWindowRequest). When the focus leaves the panel it puts the bounds in order by
/// ValueType (OrderBounds), then raises OnExit. The whole value is saved and restored as
/// one text (spSaveValue).
///
/// Besides its settings it publishes spSaveValue, IsRangeMode (read-only) and each child
/// under its name below (read-only references), for code that reaches the panel by
/// property name.
///
/// Children, owned by the panel, nameless, with their hint index:
/// TypeCheckBox (0); RangePanel with BeginLabel, BeginEdit (1), BeginF2Button (2),
/// FinalLabel, FinalEdit (3), FinalF2Button (4); ListPanel with ValueList (5),
/// ListF2Button (6), DeleteButton (7), ClearButton (8).
class TSelectPanel : public toolkit::GroupBox {
public:
    explicit TSelectPanel(toolkit::Component* owner = nullptr);
    ~TSelectPanel() override;
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    // Children ---------------------------------------------------------------------------
    TZuvCheckBox* TypeCheckBox() const { return m_typeCheckBox; }
    toolkit::Panel* RangePanel() const { return m_rangePanel; }
    toolkit::Label* BeginLabel() const { return m_beginLabel; }
    TZuvMaskEdit* BeginEdit() const { return m_beginEdit; }
    TF2Button* BeginF2Button() const { return m_beginF2Button; }
    toolkit::Label* FinalLabel() const { return m_finalLabel; }
    TZuvMaskEdit* FinalEdit() const { return m_finalEdit; }
    TF2Button* FinalF2Button() const { return m_finalF2Button; }
    toolkit::Panel* ListPanel() const { return m_listPanel; }
    TZuvListView* ValueList() const { return m_valueList; }
    TF2Button* ListF2Button() const { return m_listF2Button; }
    TGSpeedButton* DeleteButton() const { return m_deleteButton; }
    TGSpeedButton* ClearButton() const { return m_clearButton; }

    // Published properties -------------------------------------------------------------
    TSelectStyle style() const { return m_style; }
    /// The style change: OnStyleChanging may refuse it or change the style; the size
    /// swap (to and from sp_Range); the layout; OnStyleChange; then the style is stored.
    void setStyle(TSelectStyle style);
    bool userChoice() const { return m_userChoice; }
    /// In sp_UserChoice: checks TypeCheckBox and switches (true: range, false: list);
    /// in the other styles nothing.
    void setUserChoice(bool rangeChosen);
    TValueType valueType() const { return m_valueType; }
    void setValueType(TValueType type) { m_valueType = type; }
    const std::string& editMask() const { return m_editMask; }
    /// Gives the mask to both bound edits; BeginEdit keeps its text, and the text of an
    /// empty edit under the mask becomes BlankMaskText.
    void setEditMask(const std::string& mask);
    TDateType dateType() const { return m_dateType; }
    void setDateType(TDateType type) { m_dateType = type; }
    const std::string& dateSign() const { return m_dateSign; }
    void setDateSign(const std::string& sign) { m_dateSign = sign; }
    bool autoChangeDateSite() const { return m_autoChangeDateSite; }
    void setAutoChangeDateSite(bool on) { m_autoChangeDateSite = on; }
    bool useDiscard() const { return m_useDiscard; }
    void setUseDiscard(bool on) { m_useDiscard = on; }
    const std::string& discard() const { return m_discard; }
    void setDiscard(const std::string& discard) { m_discard = discard; }
    /// Entry 0: BeginLabel's text in the one-row layout; entry 1: in the two-row layout.
    toolkit::Strings& beginWords() { return *m_beginWords; }
    /// Keeps the first two entries (an empty list leaves it empty) and lays out again.
    void setBeginWords(const std::vector<std::string>& words);
    toolkit::Strings& finalWords() { return *m_finalWords; }
    void setFinalWords(const std::vector<std::string>& words);
    const std::string& hintWord() const { return m_hintWord; }
    /// TypeCheckBox's caption; the box is sized to it.
    void setHintWord(const std::string& word);
    /// The children's hints by hint index; any change of the list reaches the children.
    toolkit::Strings& childHints() { return m_childHints; }
    /// Copies the list (a missing list is ignored).
    void setChildHints(const toolkit::Strings* hints);
    bool canOpenWin() const { return m_canOpenWin; }
    void setCanOpenWin(bool on);
    int glyphIndex() const { return m_glyphIndex; }
    /// The picture of the three lookup buttons (they fall back to 0 when they cannot
    /// take it; the number stays).
    void setGlyphIndex(int index);
    bool useVertical() const { return m_useVertical; }
    /// The range in two rows; only in sp_Range (ignored otherwise), with the size swap.
    void setUseVertical(bool on);
    int otherWidth() const { return m_otherWidth; }
    void setOtherWidth(int width) { m_otherWidth = width; }
    int otherHeight() const { return m_otherHeight; }
    void setOtherHeight(int height) { m_otherHeight = height; }
    TCheckDuplicate checkDuplicate() const { return m_valueList->checkDuplicate(); }
    /// A rule other than cd_None turns SortListBox on (only neighbours are compared).
    void setCheckDuplicate(TCheckDuplicate check);
    bool sortListBox() const { return m_valueList->sorted(); }
    void setSortListBox(bool on) { m_valueList->setSorted(on); }
    toolkit::ListColumns& columns() { return m_valueList->columns(); }
    /// A fresh copy of the column captions.
    std::vector<std::string> columnCaptions() const;
    /// One column per entry, with that caption and automatic width.
    void setColumnCaptions(const std::vector<std::string>& captions);
    /// ColumnCaptions as a published string list: read, it holds the captions as they
    /// are now; changed, it rebuilds the columns.
    toolkit::Strings& columnCaptionList();
    bool columnsAutoSize() const { return m_valueList->columnsAutoSize(); }
    void setColumnsAutoSize(bool on) { m_valueList->setColumnsAutoSize(on); }
    bool showColumnHeader() const { return m_valueList->showColumnHeaders(); }
    void setShowColumnHeader(bool on) { m_valueList->setShowColumnHeaders(on); }
    bool hideSelection() const { return m_valueList->hideSelection(); }
    void setHideSelection(bool on) { m_valueList->setHideSelection(on); }
    toolkit::ListItems& items() { return m_valueList->items(); }

    /// Also gives the state to every child control at every depth.
    void setEnabled(bool enabled) override;

    // The value ------------------------------------------------------------------------
    /// sp_Range, or sp_UserChoice with TypeCheckBox checked: the bounds are the input.
    bool IsRangeMode() const;
    /// The text an empty BeginEdit shows under the current EditMask.
    const std::string& blankMaskText() const { return m_blankMaskText; }
    /// The saved value: the style's name, then the bounds or the rows, separated by 0x03;
    /// a row is its cells separated by 0x01, ended by 0x04.
    std::string spSaveValue() const;
    /// Restores a saved value by its first field (the panel's Style stays). Raises
    /// SpSaveValueError when the rows of an "sp_Discrete" value cannot be rebuilt.
    void setSpSaveValue(std::string_view value);
    /// Appends a row to ValueList (see TZuvListView::AddRow).
    bool AddRow(const std::vector<std::string>& values) { return m_valueList->AddRow(values); }
    void ClearRows() { m_valueList->ClearRows(); }
    void RemoveDuplicates() { m_valueList->RemoveDuplicates(); }
    /// Trims the bounds (unless the mask begins with "!") and exchanges them when they
    /// are out of order for ValueType. Leaving the panel runs it before OnExit.
    void OrderBounds();
    /// A bound text as a day number (larger is later), or 0 for no date or an impossible
    /// one: DateSign separates the fields in DateType's order; a year and month alone
    /// read as the first of the month.
    int ReadDateValue(std::string_view text) const;

    // Events -----------------------------------------------------------------------------
    toolkit::Event<void(toolkit::Component& sender, TSelectStyle nowStyle, TSelectStyle& newStyle, bool& accept)>
        onStyleChanging;
    toolkit::Event<void(toolkit::Component& sender, TSelectStyle oldStyle, TSelectStyle newStyle)> onStyleChange;
    toolkit::Event<void(toolkit::Component& sender)> onTypeClick;
    toolkit::Event<void(toolkit::Component& senderParent, toolkit::Control& sender)> onOpenWinClick;
    toolkit::Event<void(toolkit::Component& sender, bool& accept)> onDeleteClick;
    toolkit::Event<void(toolkit::Component& sender)> onClearClick;
    toolkit::Event<void(toolkit::Component& sender, toolkit::ListItem* item, int index, bool selected)> onItemSelect;
    toolkit::Event<void(toolkit::Component& sender, toolkit::ListItem* item, toolkit::ItemChange change)> onItemChange;
    toolkit::Event<void(toolkit::Component& sender, toolkit::ListItem* item, toolkit::ItemChange change, bool& allowChange)>
        onItemChanging;

    void doExit() override;
    void loaded() override;

protected:
    void resized() override;
    void fontChanged() override;

private:
    void createChildren();
    void connectChildren();
    // Layout (select_panel_layout.cpp)
    void setVisibility(TSelectStyle style, bool relayout);
    void layoutFor(TSelectStyle style);
    void layoutOneRow();
    void layoutTwoRows();
    void layoutList();
    void sizeTypeCheckBox();
    void sizeSwap();
    void typeSwitch();
    void updateFocusProxy();
    // Children's events
    void lookupClick(toolkit::Control& target);
    void deleteClick();
    void clearClick();
    void applyChildHints();
    void wordsChanged();
    bool restoreRows(std::string_view rows);

    TZuvCheckBox* m_typeCheckBox = nullptr;
    toolkit::Panel* m_rangePanel = nullptr;
    toolkit::Label* m_beginLabel = nullptr;
    TZuvMaskEdit* m_beginEdit = nullptr;
    TF2Button* m_beginF2Button = nullptr;
    toolkit::Label* m_finalLabel = nullptr;
    TZuvMaskEdit* m_finalEdit = nullptr;
    TF2Button* m_finalF2Button = nullptr;
    toolkit::Panel* m_listPanel = nullptr;
    TZuvListView* m_valueList = nullptr;
    TF2Button* m_listF2Button = nullptr;
    TGSpeedButton* m_deleteButton = nullptr;
    TGSpeedButton* m_clearButton = nullptr;

    TSelectStyle m_style = TSelectStyle::Range;
    bool m_userChoice = true;
    TValueType m_valueType = TValueType::String;
    std::string m_editMask;
    TDateType m_dateType = TDateType::NoneCare;
    std::string m_dateSign = "/";
    bool m_autoChangeDateSite = true;
    bool m_useDiscard = false;
    std::string m_discard;
    // Word lists and the caption list take lists from form resources through the setters.
    std::unique_ptr<toolkit::StringList> m_beginWords, m_finalWords, m_columnCaptionList;
    toolkit::StringList m_childHints;
    std::string m_hintWord = "区间选择";
    bool m_canOpenWin = true;
    int m_glyphIndex = 8;
    bool m_useVertical = false;
    int m_otherWidth = 200;
    int m_otherHeight = 105;
    std::string m_blankMaskText;
    bool m_lastEnabled = true;
    bool m_layingOut = false;
    bool m_readingCaptions = false;
};

} // namespace corvane::module
