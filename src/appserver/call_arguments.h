#pragma once

#include <corvane/variant.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::appserver {

/// A call the server refuses: bad arguments, a caller acting for someone else, a
/// missing record. Its text goes back to the caller as the call's error text.
class CallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

// Checked reading of call arguments: every helper raises CallError naming what is
// wrong, and none reads outside an array.

/// A one-dimensional array of exactly `count` elements.
const Variant& listArgument(const Variant& value, std::size_t count, std::string_view what);
/// Element `offset` (from the low bound) of such an array.
const Variant& element(const Variant& list, std::size_t offset);
/// A text (narrow or wide) of at most maxBytes UTF-8 bytes; Empty and Null read as ""
/// when `blankAllowed`.
std::string textValue(const Variant& value, std::string_view what, std::size_t maxBytes, bool blankAllowed = false);
/// A text that is not empty after trimming.
std::string requiredText(const Variant& value, std::string_view what, std::size_t maxBytes);
std::int64_t integerValue(const Variant& value, std::string_view what, std::int64_t low, std::int64_t high);
bool flagValue(const Variant& value, std::string_view what);
/// A date-time (or a number of days) as "YYYY-MM-DD hh:mm:ss"; Empty, Null and 0 give "".
std::string timeValue(const Variant& value, std::string_view what);
/// "YYYYMMDD" from 17530101 to 99991231.
std::string eightDigitDate(const Variant& value, std::string_view what);

/// Now, local time, as "YYYY-MM-DD hh:mm:ss".
std::string nowText();

} // namespace detail

} // namespace corvane::appserver
