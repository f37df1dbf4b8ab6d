/*
 * Wraps libxml2 to parse, build, query and serialise XML documents. DomDocument owns the xmlDoc
 * through a unique_ptr whose deleter frees the whole tree. DomNode is only a pointer into that
 * tree, so nodes from documentElement, childElements or selectNodes must not outlive their
 * document. parse builds an empty document first and replaces its tree only when libxml2 yields a
 * document with a root element. A rejected text therefore gives an empty document, and only
 * allocation failures throw.
 */
#include "module/env/dom_document.h"

#include "platform/unicode.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <mutex>
#include <new>

namespace corvane::module {

namespace {

const xmlChar* toXml(const std::string& text)
{
    // The result points into the argument's buffer, so callers pass a temporary only within the
    // one full expression that uses the pointer.
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

void initialiseOnce()
{
    static std::once_flag initialised;
    // xmlInitParser runs once per process, even when several threads create documents at the same
    // time.
    std::call_once(initialised, [] { xmlInitParser(); });
}

void ignoreMessage(void*, const char*, ...) { }

// Some parser errors (bytes that do not convert) bypass the context and go to libxml2's
// generic handler, which would print them; while one lives, this thread's is silent.
class SilentGenericErrors {
public:
    // The current handler and its context are saved so that the destructor can restore them
    // exactly.
    SilentGenericErrors() : m_handler(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, &ignoreMessage);
    }
    ~SilentGenericErrors() { xmlSetGenericErrorFunc(m_context, m_handler); }
    SilentGenericErrors(const SilentGenericErrors&) = delete;
    SilentGenericErrors& operator=(const SilentGenericErrors&) = delete;

private:
    xmlGenericErrorFunc m_handler;
    void* m_context;
};

bool startsWithDeclaration(std::string_view text)
{
    // A UTF-8 byte-order mark before the declaration is skipped, so such a text still counts as
    // declared.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text.substr(0, 5) == "<?xml";
}

} // namespace

void DomDocument::Free::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

DomDocument::DomDocument()
{
    initialiseOnce();
    m_doc.reset(xmlNewDoc(BAD_CAST "1.0"));
    if (!m_doc)
        throw std::bad_alloc();
    // The document names UTF-8 so that xml() writes non-ASCII characters as text instead of
    // character references.
    m_doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
}

DomDocument DomDocument::parse(std::string_view text)
{
    DomDocument result;
    // Empty or oversized input is not parsed; the caller gets the empty document built above.
    if (text.empty() || text.size() > MaxTextSize)
        return result;
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context)
        throw std::bad_alloc();
    // No network, no DTD loading, no entity substitution into the tree, no messages on
    // stderr; XML_PARSE_HUGE stays off so that libxml2 cuts entity-expansion bombs.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const SilentGenericErrors silent;
    // Example: valid UTF-8 is read as UTF-8 even when its declaration names another encoding.
    // Other bytes that carry a declaration are left to libxml2 to decode as declared (nullptr),
    // and bytes without one are read as GB18030.
    const char* encoding = platform::isValidUtf8(text) ? "UTF-8" : startsWithDeclaration(text) ? nullptr : "GB18030";
    xmlDocPtr doc = xmlCtxtReadMemory(context.get(), text.data(), int(text.size()), nullptr, encoding, options);
    // A parse that yields no root element counts as a rejection, so the result is either a full
    // tree or none.
    if (doc && !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (doc)
        result.m_doc.reset(doc);
    return result;
}

DomNode DomDocument::documentElement() const
{
    return DomNode(xmlDocGetRootElement(m_doc.get()));
}

void DomDocument::setDocumentElement(DomNode element)
{
    // libxml2 detaches the replaced root, and it is freed here so that setting a new root does not
    // leak the old one.
    if (xmlNodePtr old = xmlDocSetRootElement(m_doc.get(), element.node()))
        xmlFreeNode(old);
}

DomNode DomDocument::createElement(std::string_view name)
{
    // The temporary string lives until this call returns, and libxml2 keeps its own copy of the
    // name.
    xmlNodePtr node = xmlNewDocNode(m_doc.get(), nullptr, toXml(std::string(name)), nullptr);
    if (!node)
        throw std::bad_alloc();
    return DomNode(node);
}

std::string DomNode::name() const
{
    return m_node && m_node->name ? std::string(reinterpret_cast<const char*>(m_node->name)) : std::string();
}

std::vector<DomNode> DomNode::childElements() const
{
    std::vector<DomNode> children;
    for (xmlNodePtr child = m_node ? m_node->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            children.emplace_back(child);
    return children;
}

std::vector<DomNode> DomNode::selectNodes(std::string_view xpath) const
{
    std::vector<DomNode> nodes;
    if (!m_node || !m_node->doc)
        return nodes;
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(m_node->doc),
                                                                                 &xmlXPathFreeContext);
    if (!context)
        throw std::bad_alloc();
    // The expression is evaluated relative to this node, so a relative path such as "item" selects
    // among its children.
    context->node = m_node;
    // A bad expression selects nothing; its error is not printed.
    context->error = [](void*, xmlErrorPtr) { };
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(toXml(std::string(xpath)), context.get()), &xmlXPathFreeObject);
    if (!found || found->type != XPATH_NODESET || !found->nodesetval)
        return nodes;
    // These pointers stay valid after the XPath object is freed, because freeing a node set frees
    // only its list and not the document's nodes.
    for (int i = 0; i < found->nodesetval->nodeNr; ++i)
        nodes.emplace_back(found->nodesetval->nodeTab[i]);
    return nodes;
}

DomNode DomNode::selectSingleNode(std::string_view xpath) const
{
    const std::vector<DomNode> nodes = selectNodes(xpath);
    return nodes.empty() ? DomNode() : nodes.front();
}

std::string DomNode::xml() const
{
    if (!m_node)
        return {};
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer)
        throw std::bad_alloc();
    // A document that names an encoding keeps non-ASCII characters as UTF-8 text here;
    // one without would turn them into character references.
    if (xmlNodeDump(buffer.get(), m_node->doc, m_node, 0, 0) < 0)
        return {};
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

} // namespace corvane::module
