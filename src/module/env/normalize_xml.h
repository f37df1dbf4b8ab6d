#pragma once

#include <string>
#include <string_view>

namespace corvane::module {

/// The declaration a text without one is given: such texts are GB2312.
inline constexpr std::string_view StandardXmlDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
/// The document type a text without one is given; it declares the one entity "stdd".
inline constexpr std::string_view StandardXmlDocType = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";

/// Completes the prologue of an XML text: a text without a declaration gains the standard
/// declaration (and the document type when it has none); a declaration gains the
/// document type after it when the text has none, and " encoding=\"GB2312\"" when it names
/// no encoding. Only the first 100 characters are examined, CR-LF pairs removed and blanks
/// trimmed, and the positions found there are applied to the text itself, so a
/// declaration is completed in place only when the text begins with it on one line; one
/// without "?>" there is left as it is.
std::string NormalizeXml(std::string_view text);

} // namespace corvane::module
