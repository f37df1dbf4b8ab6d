#pragma once

#include "module/l10n/xml_document.h"

#include <string_view>

namespace corvane::toolkit {
class Component;
}

namespace corvane::module {

/// A reader applies the attributes of one element of a language file to one component.
class ILangRead {
public:
    virtual ~ILangRead() = default;

    virtual toolkit::Component* component() const = 0;
    virtual void setComponent(toolkit::Component* component) = 0;
    virtual XmlElement element() const = 0;
    virtual void setElement(XmlElement element) = 0;

    /// Applies the attribute at that position of the element (nothing when there is none).
    virtual void ReadAttribute(int position) = 0;
    /// Applies the attribute of that name (nothing when there is none).
    virtual void ReadAttribute(std::string_view name) = 0;
    /// Applies every attribute, in document order.
    virtual void ReadAll() = 0;
};

/// The reader of any component. An attribute's name is a property path, its value the
/// text: "Caption", "Font.Name", "Items_3" (line 3 of the Items list, padded with empty
/// lines up to it), "Columns_1.Caption" and "Items_2.Caption" on a list view. A path that
/// cannot be followed, or a value that does not fit, is skipped.
class TComponentRead : public ILangRead {
public:
    /// A list is padded with empty lines up to at most this line; beyond it, only
    /// existing lines are set (a stray index must not grow a list without bound).
    static constexpr int MaxPaddedLine = 4095;

    TComponentRead(toolkit::Component* component, XmlElement element);

    toolkit::Component* component() const override { return m_component; }
    void setComponent(toolkit::Component* component) override { m_component = component; }
    XmlElement element() const override { return m_element; }
    void setElement(XmlElement element) override { m_element = element; }

    void ReadAttribute(int position) override;
    void ReadAttribute(std::string_view name) override;
    void ReadAll() override;

    /// Applies one attribute to a component; false when it was skipped.
    static bool ApplyAttribute(toolkit::Component& component, std::string_view path, std::string_view value);

private:
    toolkit::Component* m_component;
    XmlElement m_element;
};

} // namespace corvane::module
