#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace corvane::downloader {

/// A modification stamp as the host's file list writes it, "yyyymmddHHMMSS" in UTC
/// (blanks around it allowed); nullopt for anything else, an impossible date included.
std::optional<std::chrono::sys_seconds> parseStamp(std::string_view text);

/// True when the local file must be replaced by the file of that stamp: it is missing, or
/// it was modified in a second before the stamp's. An unreadable stamp replaces only a
/// missing file.
bool mustReplace(std::string_view stamp, std::string_view localFile);

} // namespace corvane::downloader
