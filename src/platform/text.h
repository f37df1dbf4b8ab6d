#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::platform {

// Names (settings keys, registry paths, member and class names, file names) compare
// without regard to case for ASCII letters only; other bytes compare exactly.

char lowerAscii(char c);
char upperAscii(char c);
std::string lowered(std::string_view text);
std::string uppered(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

/// The pieces between the separators, empty ones included ("a;;b" gives three).
std::vector<std::string> split(std::string_view text, char separator);

// Two rules of trimming, for two kinds of text.

/// Without leading and trailing blanks (space, tab, CR, LF, VT, FF): names, settings,
/// numbers, anything a person typed.
std::string_view trimmed(std::string_view text);
/// Without leading and trailing characters up to a space, control characters included,
/// as the old toolkit's Trim: the module's date, number and string routines.
std::string_view trimmedControls(std::string_view text);

// Two rules of reading a whole number.

/// The text as character data of HTML or XML: "&", "<", ">", '"' and "'" written as
/// references, so that it can stand in an element or a quoted attribute.
std::string escapeMarkup(std::string_view text);

/// A whole number as the old toolkit reads one: blanks around it, an optional sign, then
/// decimal digits or, after "$" or "0x", hexadecimal ones; nullopt for anything else or a
/// number outside 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);
/// Only an optional sign and decimal digits, nothing around them; nullopt for anything
/// else or a number outside 64 bits.
std::optional<std::int64_t> parseDecimal(std::string_view text);
/// The value of one hexadecimal digit (either case), -1 for any other character.
int hexDigitValue(char c);

} // namespace corvane::platform
