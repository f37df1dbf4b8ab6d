/*
 * Helpers that reach into toolkit controls by published property name and class name rather than
 * by C++ type. They find the TSelectPanel above a control, its BeginEdit or ValueList part and its
 * range mode, and they read or write a control's Text property. Property lookups that throw are
 * treated as absent, so these callers get null or false instead of an exception. scalarText and
 * scalarInteger throw VariantError for arrays and dispatch objects instead of converting them.
 */
#include "module/framework/control_access.h"

#include "platform/text.h"
#include "toolkit/control.h"
#include "toolkit/property_table.h"
#include "toolkit/speed_button.h"

#include <exception>

namespace corvane::module {

using toolkit::Component;
using toolkit::Control;

// Substring match: an empty name never matches, and a name that is part of a longer entry in the
// list does.
bool inListText(const std::string& list, const std::string& name)
{
    return !name.empty() && list.find(name) != std::string::npos;
}

std::string scalarText(const Variant& value)
{
    if (value.isArray() || value.kind() == Variant::Kind::Dispatch)
        throw VariantError("a text was expected, not " + value.debugString());
    return value.toText();
}

std::int64_t scalarInteger(const Variant& value)
{
    if (value.isArray() || value.kind() == Variant::Kind::Dispatch)
        throw VariantError("a number was expected, not " + value.debugString());
    return value.toInteger();
}

bool isSelectPanel(const Component& component)
{
    // Checks by class name, so descendants of TSelectPanel count too.
    return component.inheritsFrom("TSelectPanel");
}

// Returns the control held by a class-typed published property of the panel. A missing property,
// another property kind, a non-control object or a lookup that throws gives null.
Control* panelPart(const Control& panel, const char* part)
{
    try {
        const toolkit::PropertyInfo* property = toolkit::findProperty(panel, part);
        if (property && property->kind() == toolkit::PropertyKind::Class)
            return dynamic_cast<Control*>(property->object(panel));
    } catch (const std::exception&) {
    }
    return nullptr;
}

Control* owningSelectPanel(const Control& control)
{
    // The search starts at the parent, so a panel is not its own owner, and the nearest enclosing
    // panel wins.
    for (Control* parent = control.parent(); parent; parent = parent->parent())
        if (isSelectPanel(*parent))
            return parent;
    return nullptr;
}

bool isSelectPanelPart(const Control& control)
{
    return owningSelectPanel(control) != nullptr;
}

// Compares the IsRangeMode property's text to "True", ignoring case. A missing property or a
// lookup that throws counts as not in range mode.
bool panelRangeMode(const Control& panel)
{
    try {
        // A user-choice panel with its box ticked is in range mode too.
        if (const auto* property = toolkit::findProperty(panel, "IsRangeMode"))
            return platform::equalsNoCase(property->text(panel), "True");
    } catch (const std::exception&) {
    }
    return false;
}

// Picks where focus goes in a panel: BeginEdit in range mode, else ValueList. A control that is
// not a panel gives null.
Control* panelFocusTarget(Control& control)
{
    if (!isSelectPanel(control))
        return nullptr;
    return panelPart(control, panelRangeMode(control) ? "BeginEdit" : "ValueList");
}

bool isLookupButton(const toolkit::SpeedButton& button)
{
    return button.inheritsFrom("TF2Button");
}

// Reads Text only when it is a string or wide-string property; otherwise returns an empty
// optional.
std::optional<std::string> controlText(Control& control)
{
    const toolkit::PropertyInfo* property = toolkit::findProperty(control, "Text");
    if (!property || (property->kind() != toolkit::PropertyKind::String && property->kind() != toolkit::PropertyKind::WideString))
        return std::nullopt;
    return property->text(control);
}

// Writes Text when the property exists and is writable, and returns whether it did.
bool setControlText(Control& control, const std::string& text)
{
    const toolkit::PropertyInfo* property = toolkit::findProperty(control, "Text");
    if (!property || property->isReadOnly())
        return false;
    property->setText(control, text);
    return true;
}

} // namespace corvane::module
