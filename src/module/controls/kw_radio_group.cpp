/*
 * Keeps one TKwGroupButton per line of Items in m_buttons. The Items change handler runs
 * updateButtons, which adds, frees and captions buttons and rechecks ItemIndex; arrangeButtons
 * then lays them out in columns. A checked button reports through buttonClicked, which sets
 * ItemIndex and raises the group's click. m_updating mutes those reports while the group checks
 * buttons itself, and loaded applies the stored index once loading ends.
 */
#include "module/controls/kw_radio_group.h"

#include "toolkit/property_table.h"

#include <QFontMetrics>

#include <algorithm>

namespace corvane::module {

using namespace toolkit;

// TKwGroupButton -----------------------------------------------------------------------

TKwGroupButton::TKwGroupButton(TKwRadioGroup& group)
    : TKwRadioButton(&group)
    , m_group(group)
{
    // The group is both the owner and the parent of each button.
    setParent(&group);
}

const PropertyTable& TKwGroupButton::properties()
{
    static const PropertyTable table = PropertyTable::derive("TKwGroupButton", TKwRadioButton::properties());
    return table;
}

void TKwGroupButton::click()
{
    // The click may free the button, so only a button that is still alive and checked reports to
    // the group.
    ComponentRef<TKwGroupButton> self(this);
    TKwRadioButton::click();
    if (self && checked())
        m_group.buttonClicked(*this);
}

void TKwGroupButton::keyDown(int& key, ShiftState shift)
{
    TKwRadioButton::keyDown(key, shift);
    // A key that the button leaves non-zero is passed on to the group.
    if (key)
        m_group.keyDown(key, shift);
}

void TKwGroupButton::keyPress(char16_t& key)
{
    TKwRadioButton::keyPress(key);
    if (key)
        m_group.keyPress(key);
}

// TKwRadioGroup ------------------------------------------------------------------------

TKwRadioGroup::TKwRadioGroup(Component* owner)
    : GroupBox(owner)
{
    m_items.onChange = [this](Strings&) { updateButtons(); };
}

TKwRadioGroup::~TKwRadioGroup()
{
    beginDestroy();
    // The handler is dropped so that freeing Items during teardown does not rebuild the buttons.
    m_items.onChange = nullptr;
}

const PropertyTable& TKwRadioGroup::properties()
{
    static const PropertyTable table = PropertyTable::derive("TKwRadioGroup", GroupBox::properties())
                                           .addObject("Items", &TKwRadioGroup::items)
                                           .add("ItemIndex", &TKwRadioGroup::itemIndex, &TKwRadioGroup::setItemIndex)
                                           .add("Columns", &TKwRadioGroup::columns, &TKwRadioGroup::setColumns);
    return table;
}

void TKwRadioGroup::updateButtons()
{
    if (isDestroying())
        return;
    const int count = m_items.count();
    m_updating = true;
    // Surplus buttons are freed from the end, so the remaining ones keep their item order.
    while (int(m_buttons.size()) > count) {
        TKwGroupButton* last = m_buttons.back();
        m_buttons.pop_back();
        last->free();
    }
    while (int(m_buttons.size()) < count) {
        auto* button = new TKwGroupButton(*this);
        button->setEnabled(enabled());
        m_buttons.push_back(button);
    }
    for (int i = 0; i < count; ++i)
        m_buttons[std::size_t(i)]->setCaption(m_items.get(i));
    // An index past the new end moves to the last item; with no items it becomes -1.
    if (m_itemIndex >= count)
        m_itemIndex = count - 1;
    if (!isLoading())
        for (int i = 0; i < count; ++i)
            m_buttons[std::size_t(i)]->setChecked(i == m_itemIndex);
    m_updating = false;
    arrangeButtons();
}

void TKwRadioGroup::setItemIndex(int index)
{
    if (isLoading()) {
        m_itemIndex = index; // the items may come later in the resource
        return;
    }
    // With three buttons, index 7 gives 2, and anything below -1 gives -1, which checks no button.
    index = std::clamp(index, -1, int(m_buttons.size()) - 1);
    if (index == m_itemIndex)
        return;
    // The old button is unchecked explicitly before the new one is checked.
    if (m_itemIndex >= 0 && m_itemIndex < int(m_buttons.size()))
        m_buttons[std::size_t(m_itemIndex)]->setChecked(false);
    m_itemIndex = index;
    // Checking the button raises its click and so the group's OnClick.
    if (index >= 0)
        m_buttons[std::size_t(index)]->setChecked(true);
}

void TKwRadioGroup::setColumns(int columns)
{
    columns = std::clamp(columns, 1, 16);
    if (columns == m_columns)
        return;
    m_columns = columns;
    arrangeButtons();
}

void TKwRadioGroup::buttonClicked(TKwGroupButton& button)
{
    if (m_updating)
        return;
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), &button);
    if (it == m_buttons.end())
        return;
    m_itemIndex = int(it - m_buttons.begin());
    click();
}

void TKwRadioGroup::arrangeButtons()
{
    if (m_buttons.empty() || isLoading())
        return;
    const int count = int(m_buttons.size());
    // Buttons fill each column from top to bottom. Five buttons in 2 columns, in a 210 by 100
    // group with a 15-pixel font, give rows 3, width 100, h 80, height 26 and top margin 17, so
    // button 4 sits in column 1, row 1, at (108, 43).
    const int rows = (count + m_columns - 1) / m_columns;
    const int buttonWidth = (width() - 10) / m_columns;
    const int fontHeight = QFontMetrics(font().toQFont()).height();
    const int h = height() - fontHeight - 5;
    const int buttonHeight = h / rows;
    const int topMargin = (h % rows) / 2 + fontHeight + 1;
    for (int i = 0; i < count; ++i) {
        int left = (i / rows) * buttonWidth + 8;
        // Right-to-left layout mirrors each column's left edge within the client width.
        if (useRightToLeftAlignment())
            left = clientWidth() - left - buttonWidth;
        TKwGroupButton* b = m_buttons[std::size_t(i)];
        b->setBounds(left, (i % rows) * buttonHeight + topMargin, buttonWidth, buttonHeight);
        b->show();
    }
}

void TKwRadioGroup::loaded()
{
    GroupBox::loaded();
    // The stored choice is no click of the user's: no OnClick.
    m_updating = true;
    // The index read from the resource may point past the buttons that were created, so it is
    // clamped here.
    m_itemIndex = std::clamp(m_itemIndex, -1, int(m_buttons.size()) - 1);
    for (int i = 0; i < int(m_buttons.size()); ++i)
        m_buttons[std::size_t(i)]->setChecked(i == m_itemIndex);
    m_updating = false;
    arrangeButtons();
}

void TKwRadioGroup::resized()
{
    GroupBox::resized();
    arrangeButtons();
}

void TKwRadioGroup::fontChanged()
{
    GroupBox::fontChanged();
    arrangeButtons();
}

void TKwRadioGroup::enabledChanged()
{
    GroupBox::enabledChanged();
    // Buttons follow the group's enabled state, just as new buttons do when updateButtons creates
    // them.
    for (TKwGroupButton* b : m_buttons)
        b->setEnabled(enabled());
}

} // namespace corvane::module
