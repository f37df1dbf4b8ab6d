#pragma once

#include "module/controls/kw_radio_button.h"
#include "toolkit/group_box.h"
#include "toolkit/strings.h"

#include <vector>

namespace corvane::module {

class TKwRadioGroup;

/// One button of a TKwRadioGroup: the group creates, owns and arranges it; its clicks
/// and keys go to the group.
class TKwGroupButton : public TKwRadioButton {
public:
    explicit TKwGroupButton(TKwRadioGroup& group);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void click() override;
    void keyDown(int& key, toolkit::ShiftState shift) override;
    void keyPress(char16_t& key) override;

private:
    TKwRadioGroup& m_group;
};

/// A group box of radio buttons, one per line of Items, arranged in Columns.
class TKwRadioGroup : public toolkit::GroupBox {
public:
    explicit TKwRadioGroup(toolkit::Component* owner = nullptr);
    ~TKwRadioGroup() override;
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    toolkit::Strings& items() { return m_items; }
    void setItems(const toolkit::Strings& items) { m_items.assign(items); }
    int itemIndex() const { return m_itemIndex; }
    /// Clamped to -1 .. the last item; checks that button.
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    /// Clamped to 1 .. 16.
    void setColumns(int columns);
    /// The buttons in item order.
    const std::vector<TKwGroupButton*>& buttons() const { return m_buttons; }

    /// Places the buttons in columns (not while loading).
    void arrangeButtons();
    void loaded() override;

protected:
    void resized() override;
    void fontChanged() override;
    void enabledChanged() override;

private:
    friend class TKwGroupButton;
    void buttonClicked(TKwGroupButton& button);
    void updateButtons();

    toolkit::StringList m_items;
    std::vector<TKwGroupButton*> m_buttons;
    int m_itemIndex = -1;
    int m_columns = 1;
    bool m_updating = false;
};

} // namespace corvane::module
