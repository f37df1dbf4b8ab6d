#pragma once

#include "shell/texts/shell_texts.h"

class QDialog;
class QDialogButtonBox;

namespace corvane::shell {

/// OK and Cancel for a dialog, accepting and rejecting it; the caller
/// places the box in its layout.
QDialogButtonBox* okCancelButtons(QDialog& dialog, const ShellTexts& texts);

} // namespace corvane::shell
