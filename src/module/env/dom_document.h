#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace corvane::module {

/// A node of a DomDocument (an element, mostly); valid while its document lives. A null
/// node stands for "none".
class DomNode {
public:
    DomNode() = default;
    explicit DomNode(_xmlNode* node) : m_node(node) { }

    explicit operator bool() const { return m_node != nullptr; }
    _xmlNode* node() const { return m_node; }
    std::string name() const;
    /// The element children, in document order.
    std::vector<DomNode> childElements() const;
    /// The nodes the XPath selects with this node as context; none for a bad expression.
    std::vector<DomNode> selectNodes(std::string_view xpath) const;
    /// The first of selectNodes, or null.
    DomNode selectSingleNode(std::string_view xpath) const;
    /// The node as markup, in UTF-8, without a declaration.
    std::string xml() const;

private:
    _xmlNode* m_node = nullptr;
};

/// An XML document (libxml2) that owns its tree and frees it with itself. Portal answers
/// are outside input, so parsing never touches the network, never loads an external
/// entity or DTD, keeps libxml2's limits on entity expansion and refuses texts larger
/// than MaxTextSize.
class DomDocument {
public:
    static constexpr std::size_t MaxTextSize = 8 * 1024 * 1024;

    /// An empty document (no document element).
    DomDocument();
    /// The parsed text, or an empty document when the parser rejects it. A text that is
    /// valid UTF-8 is read as the program's texts are, whatever encoding its declaration
    /// names; other bytes as their declaration says, GB18030 without one.
    static DomDocument parse(std::string_view text);

    DomNode documentElement() const;
    /// Makes the element the document element (the document owns it from then on).
    void setDocumentElement(DomNode element);
    /// A new element of that name, owned by the document but not yet in its tree.
    DomNode createElement(std::string_view name);
    _xmlDoc* doc() const { return m_doc.get(); }

private:
    struct Free {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, Free> m_doc;
};

} // namespace corvane::module
