#pragma once

#include "module/env/dom_document.h"

#include <string>
#include <string_view>

namespace corvane::module {

/// A new, empty document; nothing is validated when one is parsed.
DomDocument NewXmlDocument();
/// The text as a document; a text the parser rejects gives an empty document.
DomDocument LoadXmlText(std::string_view text);
/// The text with the standard prologue completed (NormalizeXml), as a document.
DomDocument LoadXmlNormalized(std::string_view text);
/// The first node that the XPath `name` selects below `node`; when there is none and
/// `create` is set, a new element of that name appended to `node`; otherwise none.
DomNode SelectOrCreateChild(DomNode node, const std::string& name, bool create);
/// The attribute's value; empty when the element has no such attribute.
std::string GetXmlAttribute(DomNode element, const std::string& name);
/// Sets the attribute, adding it after the element's others when it is new.
void SetXmlAttribute(DomNode element, const std::string& name, const std::string& value);

} // namespace corvane::module
