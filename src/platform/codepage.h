#pragma once

#include "platform/unicode.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane::platform {

// The program's own texts are UTF-8; byte encodings appear only where bytes leave or
// enter in a legacy code page: 936 (GBK), 950 (Big5), 437, and 65001 (UTF-8).

bool isSupportedCodePage(int codePage);

/// Decodes bytes in a code page; nullopt when the bytes are not valid in it or the
/// code page is unsupported.
std::optional<std::u16string> decodeCodePage(std::string_view bytes, int codePage);
/// Encodes in a code page. Characters the code page lacks become "?" (the platform's
/// default character); nullopt only for an unsupported code page or invalid UTF-16.
std::optional<std::string> encodeCodePage(std::u16string_view text, int codePage);

/// A UTF-8 text re-encoded in a code page (GBK for 936), e.g. to measure its byte length.
std::optional<std::string> utf8ToCodePage(std::string_view text, int codePage);
std::optional<std::string> codePageToUtf8(std::string_view bytes, int codePage);

/// The language folder of an interface code page, where the language files of the
/// plug-in and of the shell lie: "936" gives "CHS", "950" "CHT", "437" "ENG", any other "".
std::string languageCodeOf(std::string_view codePage);

} // namespace corvane::platform
