#pragma once

#include "toolkit/mask_edit.h"

namespace corvane::module {

/// The selection panel's bound edit: a masked edit that raises no OnChange while
/// SuppressChange is set.
class TZuvMaskEdit : public toolkit::MaskEdit {
public:
    explicit TZuvMaskEdit(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    bool suppressChange() const { return m_suppressChange; }
    void setSuppressChange(bool suppress) { m_suppressChange = suppress; }
    void change() override;

private:
    bool m_suppressChange = false;
};

} // namespace corvane::module
