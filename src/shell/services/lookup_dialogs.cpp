/*
 * Out-of-line virtual destructor for the abstract LookupDialogs interface.
 */
#include "shell/services/lookup_dialogs.h"

namespace corvane::shell {

LookupDialogs::~LookupDialogs() = default;

} // namespace corvane::shell
