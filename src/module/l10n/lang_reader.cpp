/*
 * Walks a component tree applying a parsed language document: a form first gets the document
 * element, then each named, non-excluded component gets the element under its name, and its owned
 * components follow recursively. Each load runs BeforeLoadComponent, the factory's reader, then
 * AfterLoadComponent, skipping later stages once the component is freed.
 */
#include "module/l10n/lang_reader.h"

#include "module/l10n/reader_factory.h"
#include "platform/text.h"
#include "toolkit/component.h"
#include "toolkit/form.h"

#include <algorithm>

namespace corvane::module {

TLangReader::TLangReader(XmlDocument document)
    : m_document(std::move(document))
{
}

void TLangReader::setExcludeControls(const std::vector<std::string>& names)
{
    // Names replace the previous list and are stored trimmed; isExcluded trims too and ignores
    // case.
    m_exclude.clear();
    for (const auto& name : names)
        m_exclude.emplace_back(platform::trimmed(name));
}

bool TLangReader::isExcluded(const std::string& name) const
{
    const std::string_view trimmedName = platform::trimmed(name);
    return std::any_of(m_exclude.begin(), m_exclude.end(),
                       [&](const std::string& excluded) { return platform::equalsNoCase(excluded, trimmedName); });
}

void TLangReader::load(toolkit::Component& component, const XmlElement& element)
{
    const toolkit::ComponentRef<toolkit::Component> alive(&component);
    BeforeLoadComponent(component, element);
    if (!alive)
        return;
    TReaderFactory::CreateReader(&component, element)->ReadAll();
    if (alive)
        AfterLoadComponent(component, element);
}

void TLangReader::ReadComponentTree(toolkit::Component& component)
{
    const toolkit::ComponentRef<toolkit::Component> alive(&component);
    if (dynamic_cast<toolkit::Form*>(&component)) {
        // A named form is loaded twice, the document element first and then its own element.
        if (const XmlElement root = m_document.documentElement())
            load(component, root);
    }
    if (!alive)
        return;
    if (!component.name().empty() && !isExcluded(component.name())) {
        if (const XmlElement element = m_document.findElement(component.name()))
            load(component, element);
    }
    // A setter may add or free components while the tree is read: walk by index, and
    // only over components that are still there.
    for (int i = 0; alive && i < component.componentCount(); ++i)
        ReadComponentTree(*component.component(i));
}

} // namespace corvane::module
