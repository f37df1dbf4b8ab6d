#pragma once

#include <cstddef>

namespace corvane::appserver {

// Sizes of what callers send. A longer value is refused with an error text before
// anything is written.

/// A scheme name holds at most 20 bytes in GBK (a Chinese character counts two).
inline constexpr std::size_t MaxSchemeNameGbkBytes = 20;
/// User, company and program codes, database names, program types.
inline constexpr std::size_t MaxCodeBytes = 64;
/// Server class names, workstation names, request numbers, provider names.
inline constexpr std::size_t MaxNameBytes = 128;
/// Property and value lists of a scheme, status messages, notice recipients.
inline constexpr std::size_t MaxLongTextBytes = 1u << 20;
/// Array items in all the arguments of one remote call together.
inline constexpr std::size_t MaxCallArrayItems = 100'000;
/// Server objects one session holds (one per connection id); a new connection past
/// them takes the place of that session's least recently used one, never another's.
inline constexpr std::size_t MaxObjectsPerSession = 32;
/// Passwords at login.
inline constexpr std::size_t MaxPasswordBytes = 1024;

} // namespace corvane::appserver
