#pragma once

#include "module/framework/kw_form.h"

namespace corvane::module {

/// The small base dialog of the module's pick dialogs. Created with a form as its owner,
/// it takes that form's caption; its texts are converted once at creation. Enter moves to
/// the next control, except in memos and grids (and on buttons, which take it as a
/// click); F2, F3 and F4 reach the focused control's own key handling, and a lookup
/// request for a control reaches that control as F2.
class TfrmKWDialog : public TKWForm {
public:
    explicit TfrmKWDialog(toolkit::Component* owner = nullptr);
    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }

    void openWindowRequest(toolkit::Control& target) override;

protected:
    void created() override;
    void keyPress(char16_t& key) override;
};

} // namespace corvane::module
