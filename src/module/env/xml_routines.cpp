/*
 * Thin wrappers over the document type and libxml2. They create and load documents (optionally
 * after NormalizeXml), find or append a child by XPath, and read and write attributes following
 * libxml2's allocation rules.
 */
#include "module/env/xml_routines.h"

#include "module/env/normalize_xml.h"

#include <libxml/tree.h>

#include <memory>
#include <new>

namespace corvane::module {

namespace {

const xmlChar* toXml(const std::string& text)
{
    // libxml2 takes UTF-8 bytes as xmlChar, so the string's buffer is passed as it is; the pointer
    // is valid only while the string lives.
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

} // namespace

DomDocument NewXmlDocument()
{
    return DomDocument();
}

DomDocument LoadXmlText(std::string_view text)
{
    return DomDocument::parse(text);
}

DomDocument LoadXmlNormalized(std::string_view text)
{
    return LoadXmlText(NormalizeXml(text));
}

DomNode SelectOrCreateChild(DomNode node, const std::string& name, bool create)
{
    if (!node)
        return {};
    if (DomNode found = node.selectSingleNode(name))
        return found;
    if (!create)
        return {};
    // The new element belongs to the parent's document and has no namespace. A null result from
    // libxml2 is raised as bad_alloc.
    xmlNodePtr child = xmlNewDocNode(node.node()->doc, nullptr, toXml(name), nullptr);
    if (!child)
        throw std::bad_alloc();
    return DomNode(xmlAddChild(node.node(), child));
}

std::string GetXmlAttribute(DomNode element, const std::string& name)
{
    if (!element)
        return {};
    // xmlGetProp returns a copy that must be freed with xmlFree; the unique_ptr does this on every
    // path.
    const std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(element.node(), toXml(name)), xmlFree);
    return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

void SetXmlAttribute(DomNode element, const std::string& name, const std::string& value)
{
    if (element && !xmlSetProp(element.node(), toXml(name), toXml(value)))
        throw std::bad_alloc();
}

} // namespace corvane::module
