#pragma once

class QDialog;
class QDialogButtonBox;

namespace corvane::shell {

/// OK ("确定") and Cancel ("取消") for a dialog, accepting and rejecting it; the caller
/// places the box in its layout.
QDialogButtonBox* okCancelButtons(QDialog& dialog);

} // namespace corvane::shell
