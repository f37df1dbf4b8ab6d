#pragma once

// Small text and value routines shared by the condition framework, the job options and
// the report layer. They keep no state and never throw: failures give the quiet results
// stated per routine.

#include <corvane/variant.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::module {

/// Field `index` (from 1) of the text split at the separator; "" when there are fewer
/// fields or index < 1. A trailing separator ends an empty last field.
std::string GetToken(std::string_view text, std::string_view separator, int index);
/// 0 for an empty text, else the number of separators plus 1.
int CountTokens(std::string_view text, std::string_view separator);
/// The text before the first separator, leaving in `text` what follows it; without a
/// separator the whole text, leaving `text` empty.
std::string SplitFirst(std::string& text, std::string_view separator);
/// Replaces the first occurrence of oldText (case-sensitive) by newText again and again
/// until none is left; nothing when the two are equal ignoring case. With `trim` the
/// result loses leading and trailing blanks and control characters.
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText, bool trim);
/// prefix, chr(3), element 0, chr(3), then elements 1..element 0 each followed by
/// chr(3); "" when the array does not hold what element 0 counts.
std::u16string JoinCounted(std::string_view prefix, const Variant& array);
/// The Chinese caption of an English button name ("Retry" gives "重试(&R)"); other
/// names (case-sensitive) come back unchanged.
std::string ButtonCaption(std::string_view name);
/// The whole text as a decimal number ("." point, optional exponent, blanks around
/// allowed), else `fallback` (also for a number beyond the range of a double).
double TextToFloatDef(std::string_view text, double fallback);
/// True exactly for "127.0.0.1".
bool IsLoopbackAddress(std::string_view address);
Variant VarIfThen(bool flag, const Variant& whenTrue, const Variant& whenFalse);
/// Empty (unassigned) or Null.
bool VarIsBlank(const Variant& value);

} // namespace corvane::module
