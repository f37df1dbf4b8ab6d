#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

/// The records of an RFC 4180 file (a UTF-8 byte-order mark first), fields unquoted.
std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& file);

} // namespace corvane::test
