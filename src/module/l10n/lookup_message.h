#pragma once

#include "module/l10n/design_type.h"

#include <string>
#include <string_view>

namespace corvane::module {

/// The translated text of a message: the "Msg" attribute of the first element named
/// `identifier` (that has one) in the language file `name` + ".Lng" of the language
/// folder. The file is read anew on every call; a missing or broken file, an identifier
/// that is no XML name, or no such attribute gives the default text. Never fails.
std::string LookupMessage(TDesignType designType, std::string_view name, std::string_view identifier,
                          const std::string& defaultText);

} // namespace corvane::module
