#pragma once

#include "module/l10n/language_controller.h"

namespace corvane::module {

/// The language controller of the module's forms (object LangController of TKWForm).
class TKwLangController : public TLanguageController {
public:
    using TLanguageController::TLanguageController;

    static const toolkit::PropertyTable& properties();
    const toolkit::PropertyTable& propertyTable() const override { return properties(); }
};

} // namespace corvane::module
