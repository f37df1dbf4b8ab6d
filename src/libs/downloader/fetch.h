#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::downloader {

class PendingFile;

/// Told the bytes received so far and the total (0 while unknown); answers false to cancel.
using ProgressFunction = std::function<bool(std::uint64_t received, std::uint64_t total)>;

/// What a transfer learnt, filled in as it goes (so also when it fails).
struct Fetched {
    std::uint64_t bytes = 0;
    long status = 0; ///< the final HTTP status; 0 for a file, or before an answer came
};

/// The failure text of a transfer that the user cancelled.
inline constexpr const char* CancelledText = "cancelled by the user";

/// The scheme of an address ("https" of "https://host/x"); nullopt for a path.
std::optional<std::string> schemeOf(std::string_view source);
/// The address without user name, password, query and fragment: what a message may show.
std::string addressForMessages(std::string_view address);

/// Copies a local or mounted file, found without regard to case, into `target`.
void copyFile(const std::string& path, PendingFile& target, std::chrono::seconds limit,
              const ProgressFunction& progress, Fetched& fetched);
/// Fetches an http:// or https:// address into `target`.
void fetchHttp(const std::string& address, PendingFile& target, std::chrono::seconds limit,
               const ProgressFunction& progress, Fetched& fetched);
/// Sends a GET to an http:// or https:// address and reads the answer, whatever its
/// status, without keeping it; raises Failure when no answer came within the limit.
void reachHttp(const std::string& address, std::chrono::seconds limit, Fetched& fetched);

} // namespace corvane::downloader
