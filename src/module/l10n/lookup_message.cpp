/*
 * Loads the package's language file afresh on each call and returns the Msg attribute of the first
 * element named identifier that carries one. Every failure returns defaultText, including
 * exceptions from the filesystem or the parser.
 */
#include "module/l10n/lookup_message.h"

#include "module/l10n/language_folder.h"
#include "module/l10n/xml_document.h"

#include <exception>

namespace corvane::module {

std::string LookupMessage(TDesignType designType, std::string_view name, std::string_view identifier,
                          const std::string& defaultText)
{
    try {
        // Checked first, so an identifier that can never match costs no file read.
        if (!isXmlName(identifier))
            return defaultText;
        const auto file = existingLanguageFile(languageFileName(designType, name));
        if (!file)
            return defaultText;
        const XmlDocument document = XmlDocument::load(*file);
        const XmlElement element = document.findElementWithAttribute(identifier, "Msg");
        return element ? element.attribute("Msg").value_or(defaultText) : defaultText;
    } catch (const std::exception&) {
        return defaultText;
    }
}

} // namespace corvane::module
