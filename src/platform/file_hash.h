#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane::platform {

/// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits; nullopt when the
/// file cannot be read.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

} // namespace corvane::platform
