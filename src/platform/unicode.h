#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::platform {

// UTF-8 and UTF-16 of the program's own texts: the one place that reads and writes them.

bool isHighSurrogate(char32_t c);
bool isLowSurrogate(char32_t c);
/// Reads one UTF-8 sequence from the front of a non-empty text: its length, and the code
/// point in `codePoint`. A malformed sequence (overlong forms, surrogates and values past
/// U+10FFFF included) gives U+FFFD and the length of its maximal valid prefix, at least 1.
std::size_t readUtf8(std::string_view text, char32_t& codePoint);
/// As readUtf8, but 0 for a malformed sequence.
std::size_t readValidUtf8(std::string_view text, char32_t& codePoint);
/// Every sequence well formed.
bool isValidUtf8(std::string_view text);
/// Invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
/// Appends one code point (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);
void appendUtf16(std::u16string& out, char32_t codePoint);
/// At most `count` characters from the start, never splitting one.
std::string_view utf8Prefix(std::string_view text, std::size_t count);
/// At most `size` bytes from the start, never splitting a character: for fixed-size buffers.
std::string_view utf8PrefixOfSize(std::string_view text, std::size_t size);

} // namespace corvane::platform
