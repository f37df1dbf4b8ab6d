#pragma once

#include "toolkit/control.h"
#include "toolkit/strings.h"

#include <memory>

class QComboBox;

namespace corvane::toolkit {

enum class ComboBoxStyle { DropDown, Simple, DropDownList, OwnerDrawFixed, OwnerDrawVariable }; // csDropDown ...

/// A combo box: csDropDown and csSimple have an edit, the others are lists (the
/// owner-drawn styles draw with the default drawing). A user's choice raises OnClick,
/// then OnSelect (or OnChange when OnSelect is not set); typing raises OnChange; the
/// program setting ItemIndex raises nothing.
class CORVANE_TOOLKIT_API ComboBox : public Control {
public:
    explicit ComboBox(Component* owner = nullptr);
    ~ComboBox() override;
    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    Strings& items() { return *m_items; }
    int itemIndex() const;
    void setItemIndex(int index);
    std::string text() const;
    void setText(const std::string& text);
    ComboBoxStyle style() const { return m_style; }
    void setStyle(ComboBoxStyle style);
    int dropDownCount() const;
    void setDropDownCount(int count);
    bool sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    const std::string& imeName() const { return m_imeName; }
    void setImeName(const std::string& name) { m_imeName = name; }
    bool droppedDown() const { return m_droppedDown; }
    void setDroppedDown(bool down);

    Event<void(Component& sender)> onChange;
    Event<void(Component& sender)> onSelect;
    Event<void(Component& sender)> onDropDown;
    Event<void(Component& sender)> onCloseUp;
    virtual void change();
    virtual void select();
    bool wantsKey(int key, ShiftState shift) const override;
    QComboBox* comboBox() const;

protected:
    void applyColor() override;
    bool widgetEvent(QWidget* watched, QEvent* event) override;

private:
    friend class ComboItems;
    std::unique_ptr<Strings> m_items;
    ComboBoxStyle m_style = ComboBoxStyle::DropDown;
    bool m_sorted = false;
    int m_maxLength = 0;
    std::string m_imeName;
    bool m_droppedDown = false;
};

} // namespace corvane::toolkit
