#pragma once

#include "toolkit/spin_edit.h"

namespace corvane::module {

/// A spin edit that takes a sign only as the first character (a "+" or "-" typed later
/// is taken back) and raises no OnChange for an empty text.
class TKwSpinEdit : public toolkit::SpinEdit {
public:
    explicit TKwSpinEdit(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void change() override;

private:
    bool m_changing = false;
};

} // namespace corvane::module
