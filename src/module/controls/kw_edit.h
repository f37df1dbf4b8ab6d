#pragma once

#include "toolkit/edit.h"
#include "toolkit/label.h"

namespace corvane::module {

enum class TLabelPosition { Above, Below, Left, Right }; // lpAbove, lpBelow, lpLeft, lpRight

/// An edit with its own caption label ("EditLabel", owned by the edit), kept beside it
/// on every move and following its parent, enabled state and visibility.
class TKwEdit : public toolkit::Edit {
public:
    explicit TKwEdit(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    /// The label's text; empty once the label was freed elsewhere.
    std::string caption() const;
    void setCaption(const std::string& caption);
    TLabelPosition labelPosition() const { return m_labelPosition; }
    void setLabelPosition(TLabelPosition position);
    int labelSpacing() const { return m_labelSpacing; }
    /// Negative values are ignored.
    void setLabelSpacing(int spacing);
    toolkit::Label* editLabel() const { return m_label.get(); }

    void setBounds(int left, int top, int width, int height) override;
    void setParent(toolkit::Control* parent) override;
    void setVisible(bool visible) override;

protected:
    void enabledChanged() override;
    /// Places the label (and, in subclasses, what else sits beside the edit).
    virtual void placeAttached();
    void placeLabel();

private:
    toolkit::ComponentRef<toolkit::Label> m_label;
    TLabelPosition m_labelPosition = TLabelPosition::Left;
    int m_labelSpacing = 4;
};

} // namespace corvane::module
