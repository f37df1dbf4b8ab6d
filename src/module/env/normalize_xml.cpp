/*
 * Completes the XML prologue before parsing. A helper reduces the first 100 characters of the text
 * to the form that the checks use. NormalizeXml then either puts the standard declaration and
 * document type in front of the text, or inserts the missing parts into the declaration the text
 * already has.
 */
#include "module/env/normalize_xml.h"

#include "platform/text.h"
#include "platform/unicode.h"

namespace corvane::module {

namespace {

// The beginning the prologue is judged by: 100 characters, lower case, without CR-LF
// pairs, trimmed.
std::string examinedBeginning(std::string_view text)
{
    std::string beginning = platform::lowered(platform::utf8Prefix(text, 100));
    for (std::size_t at = beginning.find("\r\n"); at != std::string::npos; at = beginning.find("\r\n", at))
        beginning.erase(at, 2);
    return std::string(platform::trimmed(beginning));
}

} // namespace

std::string NormalizeXml(std::string_view text)
{
    const std::string beginning = examinedBeginning(text);
    const bool hasDocType = beginning.find("<!doctype") != std::string::npos;
    std::string result(text);
    if (beginning.starts_with("<?xml")) {
        const std::size_t end = beginning.find("?>");
        // Offsets found in the reduced beginning are applied to the original text, and the size
        // check stops an insert past its end.
        if (end == std::string::npos || end + 2 > result.size())
            return result;
        if (!hasDocType)
            result.insert(end + 2, StandardXmlDocType);
        if (beginning.find("encoding=") == std::string::npos)
            result.insert(end, " encoding=\"GB2312\"");
        return result;
    }
    if (hasDocType)
        return std::string(StandardXmlDeclaration) + result;
    return std::string(StandardXmlDeclaration) + std::string(StandardXmlDocType) + result;
}

} // namespace corvane::module
