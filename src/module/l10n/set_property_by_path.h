#pragma once

#include <string_view>

namespace corvane::toolkit {
class Persistent;
}

namespace corvane::module {

/// Sets the published property that a dotted path names ("Caption", "Font.Name") from a
/// text: the path is followed through object properties; on the last name, an integer
/// with symbolic names takes a known name (clRed, crHandPoint) or a number, an
/// enumeration or set takes its trimmed text, anything else the text as it stands.
/// Event and object properties are never set from text: a language file translates
/// texts, it does not rewire handlers or rename components. Any failure leaves the object as it was and gives
/// false.
bool SetPropertyByPath(toolkit::Persistent& object, std::string_view path, std::string_view text);

} // namespace corvane::module
