#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::module {

/// Formats a catalogue text with its arguments. Only "%s" (optionally with a width and a
/// "-" flag, "%-10s") and "%%" are understood; a width above 1000, any other conversion
/// (%d, %n, ...) or more placeholders than arguments gives nothing (arguments beyond the
/// placeholders are left out), and the caller falls back to the plain text. The catalogue is outside text:
/// it never reaches printf as a format.
std::optional<std::string> formatMessage(std::string_view format, const std::vector<std::string>& arguments);

/// The plain text, a carriage return, and every argument followed by ";": what a text
/// that cannot be formatted shows.
std::string unformattedMessage(std::string_view text, const std::vector<std::string>& arguments);

} // namespace corvane::module
