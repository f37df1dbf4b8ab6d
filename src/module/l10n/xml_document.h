#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace corvane::module {

/// A document that cannot be had: unreadable, not well-formed, in an encoding the
/// parser does not know, or declaring a document type. The text is the reason.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One element of an XmlDocument; valid while the document lives. A null element
/// stands for "none".
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(_xmlNode* node) : m_node(node) { }

    explicit operator bool() const { return m_node != nullptr; }
    std::string name() const;
    /// The attributes as (name, value) in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;
    std::optional<std::string> attribute(std::string_view name) const;
    _xmlNode* node() const { return m_node; }

private:
    _xmlNode* m_node = nullptr;
};

/// A parsed XML document (libxml2). Parsing never touches the network, never loads an
/// external entity or DTD, and refuses documents that declare a document type at all:
/// language files have no use for one, and entity tricks have no way in.
class XmlDocument {
public:
    /// Language files are small; anything larger is refused instead of being read.
    static constexpr std::size_t MaxFileSize = 16 * 1024 * 1024;

    /// Raises XmlError with the parser's reason, naming the line.
    static XmlDocument parse(std::string_view bytes);
    /// Reads a regular file (never a device or a pipe, which could block) and parses it.
    static XmlDocument load(const std::filesystem::path& file);

    XmlElement documentElement() const;
    /// The first element of that name in document order (the XPath "//name"), or null.
    XmlElement findElement(std::string_view name) const;
    /// The first element of that name that has the attribute (the XPath "//name/@attribute"
    /// asks for the attribute of such an element), or null.
    XmlElement findElementWithAttribute(std::string_view name, std::string_view attribute) const;

private:
    struct Data;
    std::shared_ptr<Data> m_data;
};

/// True for a name that XML allows as an element or attribute name (ASCII letters,
/// digits, "_", "-", "." and ":"; any non-ASCII character), not starting with a digit,
/// "-" or ".".
bool isXmlName(std::string_view name);

} // namespace corvane::module
