#pragma once

// Code-page conversions of texts and of the texts inside nested Variant arrays, as the
// condition arrays need them on their way to the application server and back.

#include <corvane/variant.h>

#include <string>
#include <string_view>

namespace corvane::module {

/// Bytes in a code page (936, 950, 437, 65001) as wide text; when they cannot be decoded
/// in it, decoded in the system code page instead (and as UTF-8 as a last resort).
std::u16string AnsiToWide(std::string_view bytes, int codePage);
/// Wide text as bytes in a code page; characters it lacks become "?". An unsupported
/// code page gives the system code page's bytes.
std::string WideToAnsi(std::u16string_view text, int codePage);

/// Every narrow text in the value (itself, or inside a one-dimensional array at any depth,
/// or directly inside a two-dimensional array) as a wide text. Narrow texts are the
/// program's own UTF-8, so the code page only has to be a supported one. On failure
/// (an unsupported code page, a text that is not UTF-8) "LINE[115] " and the reason go to
/// the "libstrs" alert log and the value comes back unchanged.
Variant WidenVariant(const Variant& value, int codePage);
/// The reverse of WidenVariant: every wide text as a narrow (UTF-8) text; failures write
/// "LINE[2735] " and the reason to the "libstrs" alert log and give the value unchanged.
Variant NarrowVariant(const Variant& value, int codePage);

} // namespace corvane::module
