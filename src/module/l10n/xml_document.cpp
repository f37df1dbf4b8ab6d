/*
 * Wraps libxml2 in XmlDocument and XmlElement. parse initialises the library once, enforces the
 * size cap and parses from memory with network access off and messages suppressed. It then refuses
 * any document type declaration and walks the tree once to index the first element of each name.
 * The tree lives in a shared Data that frees it, so copies of a document share one tree.
 * XmlElement holds a raw node pointer that stays valid only while some copy lives. findElement
 * uses the index; findElementWithAttribute walks the tree on each call.
 */
#include "module/l10n/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <mutex>
#include <unordered_map>

namespace corvane::module {

namespace {

std::string fromXml(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// For libxml strings the caller must free, such as results of xmlNodeGetContent: the text is
// copied, then freed.
std::string ownedText(xmlChar* text)
{
    std::string result = fromXml(text);
    xmlFree(text);
    return result;
}

std::string reasonOf(const xmlError* error)
{
    if (!error || !error->message)
        return "the document cannot be parsed";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    if (error->line > 0)
        message = "line " + std::to_string(error->line) + ": " + message;
    return message;
}

// Visits every element in document order without recursion (nesting depth is bounded
// by the parser, but needs no stack of ours) until visit returns true.
template <class Visit>
xmlNodePtr findInDocumentOrder(xmlDocPtr doc, Visit visit)
{
    // Elements with children are descended into; every other node only moves on to its next
    // sibling.
    xmlNodePtr node = xmlDocGetRootElement(doc);
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            if (visit(node))
                return node;
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // Climbs until an ancestor has a next sibling. Reaching the document node ends the walk
        // instead of stepping past the root's parent.
        while (node && !node->next) {
            node = node->parent;
            if (node && node->type == XML_DOCUMENT_NODE)
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
    return nullptr;
}

} // namespace

struct XmlDocument::Data {
    explicit Data(xmlDocPtr d) : doc(d) { }
    // Frees the whole libxml tree. Copying is deleted, so the tree is shared only through the
    // shared_ptr.
    ~Data() { xmlFreeDoc(doc); }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    xmlDocPtr doc;
    // The first element of each name, in document order, built once: a form looks up
    // every one of its components.
    std::unordered_map<std::string, xmlNodePtr> firstByName;
};

std::string XmlElement::name() const
{
    return m_node ? fromXml(m_node->name) : std::string();
}

std::vector<std::pair<std::string, std::string>> XmlElement::attributes() const
{
    std::vector<std::pair<std::string, std::string>> result;
    if (!m_node)
        return result;
    for (xmlAttrPtr a = m_node->properties; a; a = a->next)
        result.emplace_back(fromXml(a->name), ownedText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a))));
    return result;
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const
{
    if (!m_node)
        return std::nullopt;
    for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
        if (fromXml(a->name) == name)
            return ownedText(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a)));
    }
    return std::nullopt;
}

XmlDocument XmlDocument::parse(std::string_view bytes)
{
    static std::once_flag initialized;
    // std::call_once runs xmlInitParser exactly once even when several threads parse at the same
    // time.
    std::call_once(initialized, [] { xmlInitParser(); });
    // The cap also keeps the int(bytes.size()) below in range: 16 MiB is far below INT_MAX.
    if (bytes.size() > MaxFileSize)
        throw XmlError("the document is larger than " + std::to_string(MaxFileSize) + " bytes");

    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context)
        throw XmlError("out of memory");
    // No network, no entity substitution, no DTD loading or attribute defaults from one,
    // and no messages on stderr: errors come back as the reason text.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // Empty input passes "" instead of a data pointer that may be null. The parser then fails and
    // XmlError carries its reason.
    xmlDocPtr doc = xmlCtxtReadMemory(context.get(), bytes.empty() ? "" : bytes.data(), int(bytes.size()), nullptr,
                                      nullptr, options);
    if (!doc)
        throw XmlError(reasonOf(xmlCtxtGetLastError(context.get())));
    XmlDocument result;
    // The document is given to Data before the check below, so the throw frees the tree through
    // Data.
    result.m_data = std::make_shared<Data>(doc);
    if (doc->intSubset || doc->extSubset)
        throw XmlError("the document declares a document type, which language files may not");

    auto& index = result.m_data->firstByName;
    findInDocumentOrder(doc, [&](xmlNodePtr node) {
        // try_emplace keeps the first node of each name, because the walk runs in document order.
        // Returning false makes the walk cover the whole tree.
        index.try_emplace(fromXml(node->name), node);
        return false;
    });
    return result;
}

XmlDocument XmlDocument::load(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw XmlError("Cannot Find File " + file.string() + "!");
    const auto size = std::filesystem::file_size(file, error);
    // Any failure to find, size or open the file gives the same "Cannot Find File" text that
    // TLanguageController uses.
    if (error)
        throw XmlError("Cannot Find File " + file.string() + "!");
    // Checked before reading, so an oversized file is never brought into memory.
    if (size > MaxFileSize)
        throw XmlError(file.string() + " is larger than " + std::to_string(MaxFileSize) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw XmlError("Cannot Find File " + file.string() + "!");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // Cut to the bytes actually read, in case the file shrank after file_size.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return parse(bytes);
}

XmlElement XmlDocument::documentElement() const
{
    return XmlElement(m_data ? xmlDocGetRootElement(m_data->doc) : nullptr);
}

XmlElement XmlDocument::findElement(std::string_view name) const
{
    // A name that cannot be an element name cannot be in the index, so the lookup is skipped.
    if (!m_data || !isXmlName(name))
        return XmlElement();
    const auto found = m_data->firstByName.find(std::string(name));
    return XmlElement(found == m_data->firstByName.end() ? nullptr : found->second);
}

XmlElement XmlDocument::findElementWithAttribute(std::string_view name, std::string_view attribute) const
{
    if (!m_data || !isXmlName(name))
        return XmlElement();
    return XmlElement(findInDocumentOrder(m_data->doc, [&](xmlNodePtr node) {
        // The name is compared first, so the attribute scan runs only on elements with a matching
        // name.
        return fromXml(node->name) == name && XmlElement(node).attribute(attribute).has_value();
    }));
}

bool isXmlName(std::string_view name)
{
    if (name.empty())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Bytes of 0x80 and above count as letters, so UTF-8 names pass without decoding. "a1"
        // passes, while "1a" and "-x" fail at i = 0.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && !(other && i > 0))
            return false;
    }
    return true;
}

} // namespace corvane::module
