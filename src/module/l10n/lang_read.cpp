/*
 * Applies language-file attributes to a component, treating each attribute name as a dot-separated
 * property path. ApplyAttribute splits the path, walks every segment but the last through class
 * properties or indexed Items and Columns, then sets the last one as a string-list line or through
 * SetPropertyByPath. ReadAttribute and ReadAll only choose which attributes of the stored element
 * go through it, and do nothing without a component.
 */
#include "module/l10n/lang_read.h"

#include "module/l10n/set_property_by_path.h"
#include "platform/text.h"
#include "toolkit/collection.h"
#include "toolkit/component.h"
#include "toolkit/list_items.h"
#include "toolkit/list_view.h"
#include "toolkit/property_table.h"
#include "toolkit/strings.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace corvane::module {

using toolkit::Persistent;

namespace {

// A path segment: a name, and the n of "name_n" (n a whole number from 0).
struct Segment {
    std::string_view text; // the segment as written, trimmed
    std::string_view name;
    std::optional<long long> index;
};

Segment parseSegment(std::string_view text)
{
    Segment s;
    s.text = platform::trimmed(text);
    s.name = s.text;
    // Only the last underscore counts, and it must sit between characters: "Items_3" gives name
    // Items and index 3, while "_3", "Items_" and "Font_Name" keep the whole text as the name.
    const auto underscore = s.text.rfind('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == s.text.size())
        return s;
    const std::string_view digits = s.text.substr(underscore + 1);
    long long n = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Trailing text such as "Items_3a" also leaves the segment unindexed.
    if (end != digits.data() + digits.size() || digits.front() == '-' || digits.front() == '+')
        return s; // "Items_-1" is a plain (and unknown) name
    // A number too large for any list is still an index, just one that finds nothing.
    s.index = error == std::errc() ? n : std::numeric_limits<long long>::max();
    s.name = s.text.substr(0, underscore);
    return s;
}

Persistent* objectProperty(Persistent& object, std::string_view name)
{
    const toolkit::PropertyInfo* property = toolkit::findProperty(object, name);
    if (!property || property->kind() != toolkit::PropertyKind::Class)
        return nullptr;
    return property->object(object);
}

bool fitsIn(long long index, int count)
{
    return index >= 0 && index < count;
}

// One indexed segment inside a path.
Persistent* stepIndexed(Persistent& object, const Segment& s)
{
    // Only Items and Columns take an index mid-path; "Font_2.Size" fails the walk.
    if (!platform::equalsNoCase(s.name, "Items") && !platform::equalsNoCase(s.name, "Columns"))
        return nullptr;
    const long long n = *s.index;
    if (auto* collection = dynamic_cast<toolkit::Collection*>(&object))
        return fitsIn(n, collection->count()) ? collection->item(int(n)) : nullptr;
    // A list view keeps the two apart, checking each index against its own count; a plain
    // collection takes either name.
    if (auto* view = dynamic_cast<toolkit::ListView*>(&object)) {
        if (platform::equalsNoCase(s.name, "Columns"))
            return fitsIn(n, view->columns().count()) ? view->columns().item(int(n)) : nullptr;
        return fitsIn(n, view->items().count()) ? view->items().item(int(n)) : nullptr;
    }
    if (dynamic_cast<toolkit::ListItems*>(&object))
        return &object;
    // Any other object gets the plain property of that name, the index dropped.
    return objectProperty(object, s.name);
}

bool setLine(toolkit::Strings& lines, long long n, std::string_view value)
{
    if (n < 0 || (n >= lines.count() && n > TComponentRead::MaxPaddedLine))
        return false;
    while (lines.count() <= n)
        lines.add(std::string());
    lines.put(int(n), std::string(value));
    return true;
}

} // namespace

TComponentRead::TComponentRead(toolkit::Component* component, XmlElement element)
    : m_component(component)
    , m_element(element)
{
}

void TComponentRead::ReadAttribute(int position)
{
    if (!m_component || position < 0)
        return;
    const auto attributes = m_element.attributes();
    if (position < int(attributes.size()))
        ApplyAttribute(*m_component, attributes[std::size_t(position)].first, attributes[std::size_t(position)].second);
}

void TComponentRead::ReadAttribute(std::string_view name)
{
    if (!m_component)
        return;
    if (auto value = m_element.attribute(name))
        ApplyAttribute(*m_component, name, *value);
}

void TComponentRead::ReadAll()
{
    if (!m_component)
        return;
    for (const auto& [name, value] : m_element.attributes())
        ApplyAttribute(*m_component, name, value);
}

bool TComponentRead::ApplyAttribute(toolkit::Component& component, std::string_view path, std::string_view value)
{
    try {
        std::vector<Segment> segments;
        std::string_view rest = path;
        // Splits on every dot, so "Columns_1.Caption" gives two segments and a dotless path one.
        for (auto dot = rest.find('.');; dot = rest.find('.')) {
            segments.push_back(parseSegment(rest.substr(0, dot)));
            if (dot == std::string_view::npos)
                break;
            rest = rest.substr(dot + 1);
        }
        Persistent* object = &component;
        for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
            const Segment& s = segments[i];
            object = s.index ? stepIndexed(*object, s) : objectProperty(*object, s.name);
            if (!object)
                return false;
        }

        const Segment& last = segments.back();
        // Once the walk has reached a string list, only the last segment's index matters; without
        // one the attribute is skipped.
        if (auto* lines = dynamic_cast<toolkit::Strings*>(object))
            return last.index && setLine(*lines, *last.index, value);
        // An indexed last segment such as "Items_3" names a string-list property; if it is no
        // list, the full text, index included, goes to SetPropertyByPath.
        if (last.index) {
            if (auto* lines = dynamic_cast<toolkit::Strings*>(objectProperty(*object, last.name)))
                return setLine(*lines, *last.index, value);
        }
        return SetPropertyByPath(*object, last.text, value);
    } catch (const std::exception&) {
        return false; // a setter that refuses the value: the attribute is skipped
    }
}

} // namespace corvane::module
