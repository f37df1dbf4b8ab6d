#pragma once

#include "toolkit/dialog_service.h"

namespace corvane::toolkit {

/// Real dialogs: a QMessageBox per box, and the form's own modal loop.
class CORVANE_TOOLKIT_API QtDialogService : public DialogService {
public:
    int messageBox(const MessageBoxRequest& request) override;
    int showModal(Form& form) override;
};

} // namespace corvane::toolkit
