/*
 * Builds a selection panel: a group box holding a type check box and two inner panels. One inner
 * panel has begin and final mask edits with their labels and lookup buttons; the other has a value
 * list with its lookup button and delete and clear buttons. The constructor creates the children,
 * wires their events to the panel's own events and handlers, and lays the panel out for the
 * current Style; setters, list changes, resizes and font changes call layoutFor again. String-list
 * properties are AssignedList objects, whose whole-list loads go through the panel's setters and
 * whose changes relayout the panel or rebuild the list's columns.
 */
#include "module/controls/select_panel.h"

#include "toolkit/color.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QWidget>

#include <functional>

namespace corvane::module {

using namespace toolkit;

namespace {

// A string list that hands lists given as a whole (a form resource's "('a' 'b')") to a
// setter, so that they get the setter's rules.
class AssignedList : public StringList {
public:
    // The panel sets this to one of its setters; when it is empty, a list loads like a plain
    // StringList.
    std::function<void(const std::vector<std::string>&)> assigned;
    void assignList(const std::vector<std::string>& items) override
    {
        if (assigned)
            assigned(items);
        else
            StringList::assignList(items);
    }
};

} // namespace

// Enumeration names ---------------------------------------------------------------------------

const std::vector<std::string>& selectStyleNames()
{
    // selectStyleName indexes this list by the enum's value, so the order here has to follow
    // TSelectStyle's.
    static const std::vector<std::string> names{"sp_Range", "sp_Discrete", "sp_UserChoice"};
    return names;
}

const std::vector<std::string>& valueTypeNames()
{
    static const std::vector<std::string> names{"vt_String", "vt_Number", "vt_Date",
                                                "vt_Time",   "vt_Float",  "vt_OtherMask"};
    return names;
}

const std::vector<std::string>& dateTypeNames()
{
    static const std::vector<std::string> names{"dt_NoneCare", "dt_YYYYMMDD", "dt_MMDDYYYY",
                                                "dt_DDMMYYYY", "dt_YYMMDD",   "dt_YYYMMDD"};
    return names;
}

const std::vector<std::string>& checkDuplicateNames()
{
    static const std::vector<std::string> names{"cd_None", "cd_CheckCase", "cd_CaseInsensitive"};
    return names;
}

const std::string& selectStyleName(TSelectStyle style)
{
    return selectStyleNames()[std::size_t(style)];
}

// Construction --------------------------------------------------------------------------------

TSelectPanel::TSelectPanel(Component* owner)
    : GroupBox(owner)
{
    // Makes one word list. It starts with the two given entries, whole-list loads go through the
    // setter (which keeps at most two), and any change relays the panel out.
    auto words = [this](std::vector<std::string> initial, void (TSelectPanel::*setter)(const std::vector<std::string>&)) {
        auto list = std::make_unique<AssignedList>();
        list->assign(initial);
        list->assigned = [this, setter](const std::vector<std::string>& items) { (this->*setter)(items); };
        list->onChange = [this](Strings&) { wordsChanged(); };
        return list;
    };
    m_beginWords = words({"起", "起"}, &TSelectPanel::setBeginWords);
    m_finalWords = words({"止", "止"}, &TSelectPanel::setFinalWords);
    auto captions = std::make_unique<AssignedList>();
    captions->assigned = [this](const std::vector<std::string>& items) { setColumnCaptions(items); };
    // m_readingCaptions is set while columnCaptionList refills this list from the columns, so that
    // refill does not rebuild the same columns.
    captions->onChange = [this](Strings& list) {
        if (!m_readingCaptions)
            setColumnCaptions(list.lines());
    };
    m_columnCaptionList = std::move(captions);

    // The group box itself can hold the focus (Qt would pass it on to the first child).
    groupBox()->setFocusPolicy(Qt::TabFocus);
    setBounds(0, 0, 353, 45);
    // The children must exist before the wiring, the hints and the layout, all of which use their
    // pointers.
    createChildren();
    connectChildren();
    // Nine default hints, one for each child in applyChildHints' order.
    m_childHints.assign(std::vector<std::string>{"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗",
                                                 "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
                                                 "多选-信息开窗", "多选-删除一笔信息", "多选-删除己选信息"});
    m_childHints.onChange = [this](Strings&) { applyChildHints(); };
    applyChildHints();
    setHintWord(m_hintWord);
    // Visibility and layout are set for the default style; loaded repeats both with the stored
    // style.
    setVisibility(m_style, false);
    layoutFor(m_style);
}

TSelectPanel::~TSelectPanel()
{
    // beginDestroy makes wordsChanged return at once. The list hooks are then cleared, so no list
    // change during destroyComponents reaches a setter or the layout.
    beginDestroy();
    m_childHints.onChange = nullptr;
    for (auto* list : {m_beginWords.get(), m_finalWords.get(), m_columnCaptionList.get()}) {
        list->onChange = nullptr;
        static_cast<AssignedList*>(list)->assigned = nullptr;
    }
    destroyComponents();
}

void TSelectPanel::createChildren()
{
    // Each child is owned by the panel but parented to the given control, so the panel frees all
    // of them even though they sit inside the inner panels.
    auto place = [](auto* child, Control* parent) {
        child->setParent(parent);
        return child;
    };
    m_typeCheckBox = place(new TZuvCheckBox(this), this);
    // Only the position is set here; setHintWord later sets the caption and calls
    // sizeTypeCheckBox.
    m_typeCheckBox->setBounds(16, 17, m_typeCheckBox->width(), m_typeCheckBox->height());

    auto innerPanel = [&] {
        auto* p = place(new Panel(this), this);
        p->setBevelInner(BevelCut::None);
        p->setBevelOuter(BevelCut::None);
        p->setCaption(" ");
        return p;
    };
    auto boundEdit = [&](Control* parent) {
        auto* e = new TZuvMaskEdit(this);
        e->setParentFont(false); // the bound edits keep their own font
        place(e, parent);
        // The bound edits are 24 pixels high and start with empty text.
        e->setHeight(24);
        e->setText({});
        return e;
    };
    auto flatButton = [&](int glyph, Control* parent) {
        auto* b = place(new TGSpeedButton(this), parent);
        b->setFlat(true);
        b->setGlyphIndex(glyph);
        return b;
    };

    m_rangePanel = innerPanel();
    m_beginLabel = place(new Label(this), m_rangePanel);
    m_beginEdit = boundEdit(m_rangePanel);
    m_beginF2Button = place(new TF2Button(this), m_rangePanel);
    m_finalLabel = place(new Label(this), m_rangePanel);
    m_finalEdit = boundEdit(m_rangePanel);
    // The final edit copies the begin edit's height, so both rows match whatever height the begin
    // edit ended with.
    m_finalEdit->setHeight(m_beginEdit->height());
    m_finalF2Button = place(new TF2Button(this), m_rangePanel);

    m_listPanel = innerPanel();
    m_valueList = new TZuvListView(this);
    m_valueList->setParentFont(false);
    place(m_valueList, m_listPanel);
    // The list becomes a read-only, multi-select report with whole-row selection, no headers and
    // no sorting; column clicks set sorting later.
    m_valueList->setViewStyle(ViewStyle::Report);
    m_valueList->setReadOnly(true);
    m_valueList->setMultiSelect(true);
    m_valueList->setRowSelect(true);
    m_valueList->setShowColumnHeaders(false);
    m_valueList->setSortType(SortType::None);
    m_valueList->setHideSelection(false);
    m_valueList->setCursor(-21); // crHandPoint
    m_listF2Button = place(new TF2Button(this), m_listPanel);
    m_deleteButton = flatButton(47, m_listPanel);
    m_clearButton = flatButton(4, m_listPanel);
}

void TSelectPanel::connectChildren()
{
    using Sender = Component&;
    // Clicks of labels and inner panels come from the panel; of edits and the list, from
    // the child itself.
    auto forwardClicks = [this](Control* child, bool childIsSender) {
        // Labels and inner panels report their clicks as the panel's, while edits and the list
        // keep themselves as the sender.
        child->onClick = [this, child, childIsSender](Sender) { onClick(childIsSender ? static_cast<Component&>(*child) : *this); };
        child->onDblClick = [this, child, childIsSender](Sender) {
            onDblClick(childIsSender ? static_cast<Component&>(*child) : *this);
        };
    };
    auto forwardMouse = [this](Control* child, bool childIsSender) {
        auto toPanel = [this, child](int& x, int& y) {
            // When the panel is the sender, coordinates move into the panel's widget. A point (3,
            // 4) in a label at (20, 10), inside a range panel at (0, 40), becomes (23, 54).
            const QPoint p = child->widget()->mapTo(widget(), QPoint(x, y));
            x = p.x();
            y = p.y();
        };
        child->onMouseDown = [=, this](Sender, MouseButton b, ShiftState s, int x, int y) {
            if (!childIsSender)
                toPanel(x, y);
            onMouseDown(childIsSender ? static_cast<Component&>(*child) : *this, b, s, x, y);
        };
        child->onMouseUp = [=, this](Sender, MouseButton b, ShiftState s, int x, int y) {
            if (!childIsSender)
                toPanel(x, y);
            onMouseUp(childIsSender ? static_cast<Component&>(*child) : *this, b, s, x, y);
        };
        child->onMouseMove = [=, this](Sender, ShiftState s, int x, int y) {
            if (!childIsSender)
                toPanel(x, y);
            onMouseMove(childIsSender ? static_cast<Component&>(*child) : *this, s, x, y);
        };
    };
    auto forwardKeys = [this](Control* child) {
        // Key events always carry the child as the sender.
        child->onKeyDown = [this](Sender s, int& key, ShiftState shift) { onKeyDown(s, key, shift); };
        child->onKeyUp = [this](Sender s, int& key, ShiftState shift) { onKeyUp(s, key, shift); };
        child->onKeyPress = [this](Sender s, char16_t& key) { onKeyPress(s, key); };
    };
    for (Control* c : {static_cast<Control*>(m_beginLabel), static_cast<Control*>(m_finalLabel),
                       static_cast<Control*>(m_rangePanel), static_cast<Control*>(m_listPanel)}) {
        forwardClicks(c, false);
        forwardMouse(c, false);
    }
    // The check box forwards mouse and key events but not clicks, because its click runs
    // typeSwitch.
    forwardMouse(m_typeCheckBox, false);
    for (Control* c : {static_cast<Control*>(m_beginEdit), static_cast<Control*>(m_finalEdit),
                       static_cast<Control*>(m_valueList)}) {
        forwardClicks(c, true);
        forwardMouse(c, true);
        forwardKeys(c);
    }
    forwardKeys(m_typeCheckBox);

    m_typeCheckBox->onClick = [this](Sender) { typeSwitch(); };
    m_beginF2Button->onClick = [this](Sender) { lookupClick(*m_beginEdit); };
    m_finalF2Button->onClick = [this](Sender) { lookupClick(*m_finalEdit); };
    m_listF2Button->onClick = [this](Sender) { lookupClick(*m_valueList); };
    m_deleteButton->onClick = [this](Sender) { deleteClick(); };
    m_clearButton->onClick = [this](Sender) { clearClick(); };

    // The panel is the sender here, and a missing item is reported with index -1.
    m_valueList->onSelectItem = [this](Sender, ListItem* item, bool selected) {
        onItemSelect(*this, item, item ? item->index() : -1, selected);
    };
    m_valueList->onChange = [this](Sender s, ListItem* item, ItemChange change) { onItemChange(s, item, change); };
    m_valueList->onChanging = [this](Sender s, ListItem* item, ItemChange change, bool& allow) {
        onItemChanging(s, item, change, allow);
    };
    m_valueList->onColumnClick = [this](Sender, ListColumn* column) {
        if (!column)
            return;
        const int index = column->index();
        // Clicking the sorted column again flips the order; clicking any other column starts it
        // ascending.
        const bool ascending = index == m_valueList->sortColumn() ? !m_valueList->sortAscending() : true;
        m_valueList->setSortOrder(index, ascending);
    };
}

const PropertyTable& TSelectPanel::properties()
{
    using P = TSelectPanel;
    // Child references get a null setter, so a resource can name these children but cannot replace
    // them.
    static const PropertyTable table =
        PropertyTable::derive("TSelectPanel", GroupBox::properties())
            .addEnum("Style", &P::style, &P::setStyle, selectStyleNames())
            .add("UserChoice", &P::userChoice, &P::setUserChoice)
            .addEnum("ValueType", &P::valueType, &P::setValueType, valueTypeNames())
            .add("EditMask", &P::editMask, &P::setEditMask)
            .addEnum("DateType", &P::dateType, &P::setDateType, dateTypeNames())
            .add("DateSign", &P::dateSign, &P::setDateSign)
            .add("AutoChangeDateSite", &P::autoChangeDateSite, &P::setAutoChangeDateSite)
            .add("UseDiscard", &P::useDiscard, &P::setUseDiscard)
            .add("Discard", &P::discard, &P::setDiscard)
            .addObject("BeginWords", &P::beginWords)
            .addObject("FinalWords", &P::finalWords)
            .add("HintWord", &P::hintWord, &P::setHintWord)
            .addObject("ChildHints", &P::childHints)
            .add("CanOpenWin", &P::canOpenWin, &P::setCanOpenWin)
            .add("GlyphIndex", &P::glyphIndex, &P::setGlyphIndex)
            .add("UseVertical", &P::useVertical, &P::setUseVertical)
            .add("OtherWidth", &P::otherWidth, &P::setOtherWidth)
            .add("OtherHeight", &P::otherHeight, &P::setOtherHeight)
            .addEnum("CheckDuplicate", &P::checkDuplicate, &P::setCheckDuplicate, checkDuplicateNames())
            .add("SortListBox", &P::sortListBox, &P::setSortListBox)
            .addObject("Columns", &P::columns)
            .addObject("ColumnCaptions", &P::columnCaptionList)
            .add("ColumnsAutoSize", &P::columnsAutoSize, &P::setColumnsAutoSize)
            .add("ShowColumnHeader", &P::showColumnHeader, &P::setShowColumnHeader)
            .add("HideSelection", &P::hideSelection, &P::setHideSelection)
            .addObject("Items", &P::items)
            // The value and the children, for code that reaches the panel by name.
            .add("spSaveValue", &P::spSaveValue, &P::setSpSaveValue)
            .add("IsRangeMode", &P::IsRangeMode)
            .addReference("TypeCheckBox", &P::TypeCheckBox, static_cast<void (P::*)(TZuvCheckBox*)>(nullptr))
            .addReference("RangePanel", &P::RangePanel, static_cast<void (P::*)(Panel*)>(nullptr))
            .addReference("BeginLabel", &P::BeginLabel, static_cast<void (P::*)(Label*)>(nullptr))
            .addReference("BeginEdit", &P::BeginEdit, static_cast<void (P::*)(TZuvMaskEdit*)>(nullptr))
            .addReference("BeginF2Button", &P::BeginF2Button, static_cast<void (P::*)(TF2Button*)>(nullptr))
            .addReference("FinalLabel", &P::FinalLabel, static_cast<void (P::*)(Label*)>(nullptr))
            .addReference("FinalEdit", &P::FinalEdit, static_cast<void (P::*)(TZuvMaskEdit*)>(nullptr))
            .addReference("FinalF2Button", &P::FinalF2Button, static_cast<void (P::*)(TF2Button*)>(nullptr))
            .addReference("ListPanel", &P::ListPanel, static_cast<void (P::*)(Panel*)>(nullptr))
            .addReference("ValueList", &P::ValueList, static_cast<void (P::*)(TZuvListView*)>(nullptr))
            .addReference("ListF2Button", &P::ListF2Button, static_cast<void (P::*)(TF2Button*)>(nullptr))
            .addReference("DeleteButton", &P::DeleteButton, static_cast<void (P::*)(TGSpeedButton*)>(nullptr))
            .addReference("ClearButton", &P::ClearButton, static_cast<void (P::*)(TGSpeedButton*)>(nullptr))
            .addEvent("OnStyleChanging", &P::onStyleChanging)
            .addEvent("OnStyleChange", &P::onStyleChange)
            .addEvent("OnTypeClick", &P::onTypeClick)
            .addEvent("OnOpenWinClick", &P::onOpenWinClick)
            .addEvent("OnDeleteClick", &P::onDeleteClick)
            .addEvent("OnClearClick", &P::onClearClick)
            .addEvent("OnItemSelect", &P::onItemSelect)
            .addEvent("OnItemChange", &P::onItemChange)
            .addEvent("OnItemChanging", &P::onItemChanging);
    return table;
}

// Setters -------------------------------------------------------------------------------------

void TSelectPanel::setEditMask(const std::string& mask)
{
    m_editMask = mask;
    const std::string kept = m_beginEdit->text();
    // Change events are suppressed while the begin edit is blanked, so swapping the mask fires no
    // OnChange.
    m_beginEdit->setSuppressChange(true);
    m_beginEdit->setText({});
    m_beginEdit->setEditMask(mask);
    m_finalEdit->setEditMask(mask);
    // m_blankMaskText holds what an empty edit shows under the new mask, read after blanking and
    // masking; the kept text is restored afterwards.
    m_blankMaskText = m_beginEdit->text();
    m_beginEdit->setText(kept);
    m_beginEdit->setSuppressChange(false);
}

void TSelectPanel::setBeginWords(const std::vector<std::string>& words)
{
    // Only the two entries the layouts show are kept.
    m_beginWords->assign(std::vector<std::string>(words.begin(), words.begin() + std::min<std::size_t>(words.size(), 2)));
}

void TSelectPanel::setFinalWords(const std::vector<std::string>& words)
{
    // The same cut as in setBeginWords: three words keep the first two, and one word stays one.
    m_finalWords->assign(std::vector<std::string>(words.begin(), words.begin() + std::min<std::size_t>(words.size(), 2)));
}

void TSelectPanel::wordsChanged()
{
    // Returns during teardown, and while the labels do not exist yet.
    if (isDestroying() || !m_beginLabel)
        return;
    layoutFor(m_style);
}

void TSelectPanel::setHintWord(const std::string& word)
{
    m_typeCheckBox->setCaption(word);
    m_hintWord = word;
    sizeTypeCheckBox();
}

void TSelectPanel::setChildHints(const Strings* hints)
{
    if (hints)
        m_childHints.assign(*hints);
}

void TSelectPanel::applyChildHints()
{
    Control* byIndex[] = {m_typeCheckBox, m_beginEdit,    m_beginF2Button, m_finalEdit,  m_finalF2Button,
                          m_valueList,    m_listF2Button, m_deleteButton,  m_clearButton};
    // Line i goes to the i-th child of this array. Surplus lines are ignored, and a short list
    // leaves the later children's hints as they were.
    for (int i = 0; i < m_childHints.count() && i < int(std::size(byIndex)); ++i)
        byIndex[i]->setHint(m_childHints.get(i));
}

void TSelectPanel::setCanOpenWin(bool on)
{
    if (on == m_canOpenWin)
        return;
    m_canOpenWin = on;
    // The three lookup buttons are shown or hidden together, and then the layout is redone.
    for (TF2Button* b : {m_beginF2Button, m_finalF2Button, m_listF2Button})
        b->setVisible(on);
    layoutFor(m_style);
}

void TSelectPanel::setGlyphIndex(int index)
{
    if (index == m_glyphIndex)
        return;
    // If any button throws, all three fall back to picture 0, and m_glyphIndex still records the
    // requested number.
    try {
        for (TF2Button* b : {m_beginF2Button, m_finalF2Button, m_listF2Button})
            b->setGlyphIndex(index);
    } catch (...) {
        for (TF2Button* b : {m_beginF2Button, m_finalF2Button, m_listF2Button})
            b->setGlyphIndex(0);
    }
    m_glyphIndex = index;
}

void TSelectPanel::setUseVertical(bool on)
{
    // Only the range style accepts this; in other styles the call changes nothing.
    if (m_style != TSelectStyle::Range || on == m_useVertical)
        return;
    m_useVertical = on;
    // During loading only the flag is stored; sizeSwap runs only for changes made afterwards.
    if (!isLoading())
        sizeSwap();
    layoutFor(m_style);
}

void TSelectPanel::setCheckDuplicate(TCheckDuplicate check)
{
    // Any duplicate check turns sorting on. In list mode, duplicates already in the list are
    // removed at once.
    if (check != TCheckDuplicate::None)
        setSortListBox(true);
    m_valueList->setCheckDuplicate(check);
    if (!IsRangeMode())
        RemoveDuplicates();
}

std::vector<std::string> TSelectPanel::columnCaptions() const
{
    std::vector<std::string> captions;
    ListColumns& cols = m_valueList->columns();
    // The captions are read straight from the list view's columns, in order.
    for (int i = 0; i < cols.count(); ++i)
        captions.push_back(cols.column(i)->caption());
    return captions;
}

void TSelectPanel::setColumnCaptions(const std::vector<std::string>& captions)
{
    ListColumns& cols = m_valueList->columns();
    // All columns are rebuilt inside one update, and each width comes from the caption's character
    // count.
    cols.beginUpdate();
    cols.clear();
    for (const std::string& caption : captions) {
        ListColumn* column = cols.addColumn();
        column->setCaption(caption);
        column->setAutoSize(true);
        column->setWidth(m_valueList->widthForLength(characterCount(caption)));
    }
    cols.endUpdate();
}

Strings& TSelectPanel::columnCaptionList()
{
    // The list is refreshed from the live columns on every read, with its change handler held off
    // by m_readingCaptions.
    m_readingCaptions = true;
    m_columnCaptionList->assign(columnCaptions());
    m_readingCaptions = false;
    return *m_columnCaptionList;
}

void TSelectPanel::setEnabled(bool enabled)
{
    GroupBox::setEnabled(enabled);
    m_lastEnabled = enabled;
    // Walks the whole child tree, so controls inside the inner panels follow the change too, not
    // only the direct children.
    std::function<void(Control&)> all = [&](Control& parent) {
        for (Control* child : parent.controls()) {
            child->setEnabled(enabled);
            all(*child);
        }
    };
    all(*this);
}

// Children's events ------------------------------------------------------------------------------

void TSelectPanel::lookupClick(Control& target)
{
    ComponentRef<TSelectPanel> self(this);
    ComponentRef<Control> to(&target);
    // Focus handlers may free the panel or the target, so both refs are checked after focusing and
    // again after the request.
    target.setFocus();
    if (!self || !to)
        return;
    if (Form* form = ownerForm(*this))
        sendOpenWindowRequest(*form, *to);
    if (self && to)
        onOpenWinClick(*this, *to);
}

void TSelectPanel::deleteClick()
{
    // The handler can set accept to false to keep the selected rows.
    bool accept = true;
    onDeleteClick(*m_deleteButton, accept);
    if (accept)
        m_valueList->deleteSelectedRows();
}

void TSelectPanel::clearClick()
{
    // The rows are cleared and the list is focused before OnClearClick runs.
    ClearRows();
    m_valueList->setFocus();
    onClearClick(*m_clearButton);
}

void TSelectPanel::doExit()
{
    // Bounds are ordered before the base exit handling runs.
    OrderBounds();
    GroupBox::doExit();
}

void TSelectPanel::loaded()
{
    GroupBox::loaded();
    // The stored Style is applied once all properties have been read.
    setVisibility(m_style, false);
    layoutFor(m_style);
}

void TSelectPanel::resized()
{
    GroupBox::resized();
    layoutFor(m_style);
}

void TSelectPanel::fontChanged()
{
    GroupBox::fontChanged();
    layoutFor(m_style);
}

} // namespace corvane::module
