#pragma once

#include <string>
#include <string_view>

namespace corvane::platform {

/// The text as one value of a URL's query: every byte but the unreserved letters, digits
/// and "-._~" written as "%XX", so that "&", "#", "=" and blanks cannot change the address.
std::string percentEncoded(std::string_view text);

} // namespace corvane::platform
