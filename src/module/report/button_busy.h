#pragma once

#include "toolkit/bit_btn.h"
#include "toolkit/component.h"

namespace corvane::module {

/// Disables a button for the time of an action and enables it again however it ends.
class ButtonBusy {
public:
    explicit ButtonBusy(toolkit::BitBtn* button) : m_button(button)
    {
        if (m_button)
            m_button->setEnabled(false);
    }
    ~ButtonBusy()
    {
        if (m_button)
            m_button->setEnabled(true);
    }
    ButtonBusy(const ButtonBusy&) = delete;
    ButtonBusy& operator=(const ButtonBusy&) = delete;

private:
    toolkit::ComponentRef<toolkit::BitBtn> m_button;
};

} // namespace corvane::module
