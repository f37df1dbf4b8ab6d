#pragma once

#include "module/l10n/lang_read.h"

#include <memory>

namespace corvane::module {

/// Chooses the reader for a component: TCustomComboBoxRead for a combo box,
/// TComponentRead for everything else. (The toolkit has no data-aware combo box, so
/// there is no reader of its own for one.)
class TReaderFactory {
public:
    static std::unique_ptr<ILangRead> CreateReader(toolkit::Component* component, XmlElement element);
};

} // namespace corvane::module
