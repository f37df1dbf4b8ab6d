#pragma once

#include "module/l10n/xml_document.h"
#include "toolkit/event.h"

#include <string>
#include <vector>

namespace corvane::toolkit {
class Component;
}

namespace corvane::module {

/// Walks a component tree and applies an open language file to it: the document element
/// to the form itself, and to every component the first element named after it.
class TLangReader {
public:
    using LoadEvent = toolkit::Event<void(toolkit::Component& component, const XmlElement& element)>;

    explicit TLangReader(XmlDocument document);

    /// Names of components not to translate (compared trimmed and without case).
    void setExcludeControls(const std::vector<std::string>& names);
    const std::vector<std::string>& excludeControls() const { return m_exclude; }

    /// The form (its document element), then the component's own element, then every
    /// component it owns, in order.
    void ReadComponentTree(toolkit::Component& component);

    const XmlDocument& document() const { return m_document; }

    LoadEvent BeforeLoadComponent;
    LoadEvent AfterLoadComponent;

private:
    void load(toolkit::Component& component, const XmlElement& element);
    bool isExcluded(const std::string& name) const;

    XmlDocument m_document;
    std::vector<std::string> m_exclude;
};

} // namespace corvane::module
