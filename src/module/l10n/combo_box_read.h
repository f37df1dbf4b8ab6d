#pragma once

#include "module/l10n/lang_read.h"

namespace corvane::module {

/// The reader of a combo box: translating its Items keeps the selected item.
class TCustomComboBoxRead : public TComponentRead {
public:
    using TComponentRead::TComponentRead;

    void ReadAll() override;
};

} // namespace corvane::module
