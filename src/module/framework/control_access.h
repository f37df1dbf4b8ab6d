#pragma once

#include "platform/text.h"

#include <corvane/variant.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::toolkit {
class Component;
class Control;
class SpeedButton;
} // namespace corvane::toolkit

namespace corvane::module {

// What the condition form needs to know of its controls by kind and by published
// property, and small value helpers for texts from outside (host arrays, records).

/// Membership in a name-list text: a plain substring test of the name, as the forms'
/// lists (date fields, required fields) have always been read.
bool inListText(const std::string& list, const std::string& name);

/// A scalar as text; an array or an object raises VariantError (they are no text).
std::string scalarText(const Variant& value);
/// A scalar as an integer; raises VariantError for anything else.
std::int64_t scalarInteger(const Variant& value);

bool isSelectPanel(const toolkit::Component& component);
/// The begin or final edit or the value list of a selection panel.
bool isSelectPanelPart(const toolkit::Control& control);
/// The selection panel a part belongs to, or nullptr.
toolkit::Control* owningSelectPanel(const toolkit::Control& control);
/// A panel's BeginEdit, FinalEdit and ValueList (by published property), or nullptr.
toolkit::Control* panelPart(const toolkit::Control& panel, const char* part);
bool panelRangeMode(const toolkit::Control& panel);
/// What focusing the control means: a panel's BeginEdit in range mode, else its
/// ValueList; nullptr for any other control.
toolkit::Control* panelFocusTarget(toolkit::Control& control);
bool isLookupButton(const toolkit::SpeedButton& button);

/// The control's "Text" property, when it has one.
std::optional<std::string> controlText(toolkit::Control& control);
bool setControlText(toolkit::Control& control, const std::string& text);

} // namespace corvane::module
