/*
 * Follows a dotted property path through the published-property tables and writes the last
 * property from text. Each segment is trimmed and looked up on the current target. Each segment
 * before the last must be an object (Class) property and moves the target to that object. The last
 * segment is written according to its kind, and any exception becomes false.
 */
#include "module/l10n/set_property_by_path.h"

#include "platform/text.h"
#include "toolkit/component.h"
#include "toolkit/property_table.h"

#include <exception>
#include <string>

namespace corvane::module {

using toolkit::PropertyKind;

bool SetPropertyByPath(toolkit::Persistent& object, std::string_view path, std::string_view text)
{
    try {
        toolkit::Persistent* target = &object;
        std::string_view rest = path;
        while (true) {
            const auto dot = rest.find('.');
            // A trimmed empty segment fails, as in "Font..Name", a trailing "." or an empty path.
            const std::string_view name = platform::trimmed(rest.substr(0, dot));
            if (name.empty())
                return false;
            const toolkit::PropertyInfo* property = toolkit::findProperty(*target, name);
            if (!property)
                return false;
            if (dot != std::string_view::npos) {
                // For "Font.Name", "Font" must be a Class property; the target becomes that Font
                // object and rest becomes "Name".
                if (property->kind() != PropertyKind::Class)
                    return false;
                target = property->object(*target);
                if (!target)
                    return false;
                rest = rest.substr(dot + 1);
                continue;
            }
            // A component's Name is its identity in schemes and captions, not a text.
            if (platform::equalsNoCase(name, "Name") && dynamic_cast<toolkit::Component*>(target))
                return false;
            switch (property->kind()) {
            case PropertyKind::Method:
            case PropertyKind::Class:
                return false;
            // Enumeration and set texts are matched as identifiers, so surrounding spaces are
            // trimmed. Strings below keep the text exactly, spaces included.
            case PropertyKind::Enumeration:
            case PropertyKind::Set:
                property->setText(*target, platform::trimmed(text));
                return true;
            case PropertyKind::Integer:
                // An integer with symbolic names (clRed) is trimmed like an enumeration. A plain
                // integer gets the raw text, and setText does the conversion.
                if (property->hasIntegerNames())
                    property->setText(*target, platform::trimmed(text));
                else
                    property->setText(*target, text);
                return true;
            case PropertyKind::Char:
            case PropertyKind::Float:
            case PropertyKind::String:
            case PropertyKind::WideString:
            case PropertyKind::Variant:
                property->setText(*target, text);
                return true;
            }
            // Reached only for a property kind that the switch does not list.
            return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace corvane::module
