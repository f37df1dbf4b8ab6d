/*
 * Implements the published-property metadata. A PropertyInfo holds type-erased getters and setters
 * for one property and converts its value to and from resource text and Variant, checking kind,
 * writability and range before it calls a stored setter. Text and Variant input for ordinal and
 * float kinds goes through setOrdinal and setFloat, so those checks apply however a value arrives.
 * A PropertyTable chains to its parent's table, and lookups of properties, handlers and fields
 * walk from the nearest table up. The free path functions walk class properties along
 * "Font.Name"-style paths to the object holding the last segment.
 */
#include "toolkit/property_table.h"

#include "platform/text.h"
#include "platform/unicode.h"
#include "toolkit/color.h"
#include "toolkit/component.h"

#include <QString>

#include <charconv>
#include <cmath>

namespace corvane::toolkit {

namespace detail {

std::string toUtf8(const std::u16string& text)
{
    return platform::utf16ToUtf8(text);
}

std::u16string toUtf16(std::string_view text)
{
    return platform::utf8ToUtf16(text);
}

} // namespace detail

namespace {

// A number as the old toolkit reads one; `hex` tells whether it was written in hexadecimal.
std::optional<std::int64_t> parseNumber(std::string_view text, bool& hex)
{
    // Sign and blanks are skipped only to see the prefix: "-$10" gives digits "$10" and sets hex,
    // yet the untrimmed text is what gets parsed.
    std::string_view digits = platform::trimmed(text);
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    hex = digits.starts_with('$') || digits.starts_with("0x") || digits.starts_with("0X");
    return platform::parseInteger(text);
}

} // namespace

const char* kindName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Integer: return "Integer";
    case PropertyKind::Char: return "Char";
    case PropertyKind::Enumeration: return "Enumeration";
    case PropertyKind::Set: return "Set";
    case PropertyKind::Float: return "Float";
    case PropertyKind::String: return "String";
    case PropertyKind::WideString: return "WideString";
    case PropertyKind::Class: return "Class";
    case PropertyKind::Method: return "Method";
    case PropertyKind::Variant: return "Variant";
    }
    return "?";
}

// PropertyInfo ------------------------------------------------------------------------

void PropertyInfo::fail(const Persistent& object, std::string_view what) const
{
    throw PropertyError(object.displayName() + ": property \"" + m_name + "\": " + std::string(what));
}

void PropertyInfo::requireKinds(const Persistent& object, std::initializer_list<PropertyKind> kinds, const char* access) const
{
    for (PropertyKind k : kinds)
        if (k == m_kind)
            return;
    fail(object, std::string("a ") + kindName(m_kind) + " property has no " + access);
}

void PropertyInfo::requireWritable(const Persistent& object) const
{
    if (m_readOnly)
        fail(object, "is read-only");
}

std::optional<std::int64_t> PropertyInfo::ordinalOf(std::string_view name) const
{
    name = platform::trimmed(name);
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (platform::equalsNoCase(m_names[i], name))
            return std::int64_t(i);
    return std::nullopt;
}

std::string PropertyInfo::nameOf(std::int64_t ordinal) const
{
    if (ordinal >= 0 && ordinal < std::int64_t(m_names.size()))
        return m_names[std::size_t(ordinal)];
    return std::to_string(ordinal);
}

std::int64_t PropertyInfo::parseInteger(const Persistent& object, std::string_view text) const
{
    bool hex = false;
    std::optional<std::int64_t> v = parseNumber(text, hex);
    if (!v && m_integerNames.fromName)
        v = m_integerNames.fromName(platform::trimmed(text));
    if (!v)
        fail(object, "\"" + std::string(text) + "\" is no Integer value");
    // "$80000005" names a system colour: hexadecimal texts wrap into 32 bits.
    if (hex && m_min == INT32_MIN && *v > INT32_MAX && *v <= std::int64_t(UINT32_MAX))
        v = std::int64_t(std::int32_t(std::uint32_t(*v)));
    return *v;
}

std::int64_t PropertyInfo::parseSet(const Persistent& object, std::string_view text) const
{
    std::string_view t = platform::trimmed(text);
    // Brackets are optional, but an opening one needs a closing one; "[" alone fails because its
    // last character is "[".
    if (!t.empty() && t.front() == '[') {
        if (t.back() != ']')
            fail(object, "\"" + std::string(text) + "\" is no set (missing \"]\")");
        t = t.substr(1, t.size() - 2);
    }
    std::int64_t bits = 0;
    // Empty input, "[]" included, yields 0. With names akLeft, akTop, akRight, akBottom, "[akTop,
    // akBottom]" gives 2|8 = 10; a repeated element just sets its bit again.
    while (!platform::trimmed(t).empty()) {
        std::size_t comma = t.find(',');
        std::string_view element = platform::trimmed(t.substr(0, comma));
        std::optional<std::int64_t> bit = ordinalOf(element);
        if (!bit)
            fail(object, "\"" + std::string(element) + "\" is no element of this set");
        bits |= std::int64_t(1) << *bit;
        if (comma == std::string_view::npos)
            break;
        t.remove_prefix(comma + 1);
        // A comma must be followed by an element, so "[akLeft,]" fails; a leading comma fails
        // earlier as an empty element.
        if (platform::trimmed(t).empty())
            fail(object, "\"" + std::string(text) + "\" ends with a comma");
    }
    return bits;
}

std::string PropertyInfo::text(const Persistent& object) const
{
    switch (m_kind) {
    case PropertyKind::Integer: {
        const std::int64_t v = m_getOrdinal(object);
        if (m_integerNames.toName)
            if (auto name = m_integerNames.toName(v))
                return *name;
        return std::to_string(v);
    }
    case PropertyKind::Char: {
        const std::int64_t v = m_getOrdinal(object);
        // Code 0 reads as empty text, matching setText, which stores 0 for empty text; other codes
        // are one UTF-16 unit turned into UTF-8.
        return v == 0 ? std::string() : detail::toUtf8(std::u16string(1, char16_t(v)));
    }
    case PropertyKind::Enumeration: return nameOf(m_getOrdinal(object));
    case PropertyKind::Set: {
        const std::int64_t bits = m_getOrdinal(object);
        std::string out = "[";
        // Names of set bits in name order, joined without spaces: bits 10 gives
        // "[akTop,akBottom]"; bits beyond the name list are dropped.
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (bits & (std::int64_t(1) << i)) {
                if (out.size() > 1)
                    out += ',';
                out += m_names[i];
            }
        return out + "]";
    }
    case PropertyKind::Float: {
        char buffer[64];
        // to_chars without a format writes the shortest text that reads back to the same double,
        // so 0.1 gives "0.1"; an error yields empty text.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, m_getFloat(object));
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    case PropertyKind::String: return m_getString(object);
    case PropertyKind::WideString: return detail::toUtf8(m_getWide(object));
    case PropertyKind::Class: {
        Persistent* p = m_getObject(object);
        // A reference holds a component, so the pointer is read as a Component to give its name;
        // an empty reference prints as empty text.
        if (m_reference)
            return p ? static_cast<Component*>(p)->name() : std::string();
        if (p && p->hasObjectText())
            return p->objectText();
        return p ? "(" + p->className() + ")" : std::string();
    }
    case PropertyKind::Method: return m_getString(object);
    case PropertyKind::Variant: return m_getVariant(object).toText();
    }
    return {};
}

void PropertyInfo::setText(Persistent& object, std::string_view text) const
{
    // Writability is checked before the kind switch, so a read-only property fails the same way
    // for every notation.
    requireWritable(object);
    switch (m_kind) {
    case PropertyKind::Integer:
        setOrdinal(object, parseInteger(object, text));
        return;
    case PropertyKind::Char: {
        std::u16string wide = detail::toUtf16(text);
        // A "#" with more text is a character code: "#65" and "#$41" both give 65, while a lone
        // "#" is the character itself. Other text must be at most one UTF-16 unit: empty text
        // stores 0, and a character outside the BMP, being two units, fails.
        if (text.size() > 1 && text.front() == '#') {
            bool hex = false;
            auto code = parseNumber(text.substr(1), hex);
            if (!code || *code < 0 || *code > 0xFFFF)
                fail(object, "\"" + std::string(text) + "\" is no character code");
            setOrdinal(object, *code);
        } else if (wide.size() <= 1) {
            setOrdinal(object, wide.empty() ? 0 : wide.front());
        } else {
            fail(object, "\"" + std::string(text) + "\" is more than one character");
        }
        return;
    }
    case PropertyKind::Enumeration: {
        // Only names are accepted, not ordinals: "1" fails unless a value is named so; Boolean
        // properties take False or True in any case.
        auto v = ordinalOf(text);
        if (!v)
            fail(object, "\"" + std::string(text) + "\" is no value of this enumeration");
        setOrdinal(object, *v);
        return;
    }
    case PropertyKind::Set:
        setOrdinal(object, parseSet(object, text));
        return;
    case PropertyKind::Float: {
        std::string_view t = platform::trimmed(text);
        double v = 0;
        // The whole trimmed text must be consumed: "1.5" passes, "1.5x" and "" fail. from_chars
        // also reads "inf" and "nan", which setFloat then rejects.
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size())
            fail(object, "\"" + std::string(text) + "\" is no Float value");
        setFloat(object, v);
        return;
    }
    case PropertyKind::String:
        m_setString(object, std::string(text));
        return;
    case PropertyKind::WideString:
        m_setWide(object, detail::toUtf16(text));
        return;
    case PropertyKind::Class: {
        // An owned object is set from text only when it has object text; otherwise its properties
        // must be set by path.
        if (!m_reference) {
            Persistent* p = m_getObject(object);
            if (!p || !p->hasObjectText())
                fail(object, "is an object; set its properties by path (\"" + m_name + ".Name\")");
            p->setObjectText(text);
            return;
        }
        std::string_view name = platform::trimmed(text);
        if (name.empty()) {
            setReference(object, nullptr);
            return;
        }
        // Names resolve within the holder's root: the root itself when the name matches, else a
        // component found from it. An object that is not a Component has no root, so any non-empty
        // name fails.
        auto* holder = dynamic_cast<Component*>(&object);
        Component* root = holder ? holder->root() : nullptr;
        Component* target = nullptr;
        if (root)
            target = platform::equalsNoCase(root->name(), name) ? root : root->findComponent(name);
        if (!target)
            fail(object, "no component named \"" + std::string(name) + "\"");
        setReference(object, target);
        return;
    }
    case PropertyKind::Method: {
        std::string_view name = platform::trimmed(text);
        if (name.empty()) {
            m_setEvent(object, std::any());
            return;
        }
        auto* holder = dynamic_cast<Component*>(&object);
        Component* root = holder ? holder->root() : nullptr;
        // The handler is looked up case-free in the root's table and its ancestors, and must have
        // exactly this property's Event type.
        const HandlerInfo* h = root ? root->propertyTable().findHandler(name) : nullptr;
        if (!h)
            fail(object, "no handler named \"" + std::string(name) + "\" in " + (root ? root->className() : "(no form)"));
        if (h->eventType != m_eventType)
            fail(object, "handler \"" + std::string(name) + "\" does not fit this event");
        m_setEvent(object, h->bind(*root));
        return;
    }
    case PropertyKind::Variant:
        m_setVariant(object, corvane::Variant(std::string(text)));
        return;
    }
}

std::int64_t PropertyInfo::ordinal(const Persistent& object) const
{
    requireKinds(object, {PropertyKind::Integer, PropertyKind::Char, PropertyKind::Enumeration, PropertyKind::Set},
                 "ordinal value");
    return m_getOrdinal(object);
}

void PropertyInfo::setOrdinal(Persistent& object, std::int64_t value) const
{
    requireKinds(object, {PropertyKind::Integer, PropertyKind::Char, PropertyKind::Enumeration, PropertyKind::Set},
                 "ordinal value");
    requireWritable(object);
    // Ranges come from the builders: 32-bit bounds by default, 0..0xFFFF for char16_t, full range
    // for unsigned types under four bytes, 0..n-1 for an n-name enumeration and 0..2^n-1 for an
    // n-element set. E.g. 3 on a three-name enumeration fails with "3 is out of range (0..2)".
    if (value < m_min || value > m_max)
        fail(object, std::to_string(value) + " is out of range (" + std::to_string(m_min) + ".." + std::to_string(m_max) + ")");
    m_setOrdinal(object, value);
}

double PropertyInfo::floatValue(const Persistent& object) const
{
    requireKinds(object, {PropertyKind::Float}, "float value");
    return m_getFloat(object);
}

void PropertyInfo::setFloat(Persistent& object, double value) const
{
    requireKinds(object, {PropertyKind::Float}, "float value");
    requireWritable(object);
    if (!std::isfinite(value))
        fail(object, "the value is not a finite number");
    m_setFloat(object, value);
}

corvane::Variant PropertyInfo::value(const Persistent& object) const
{
    switch (m_kind) {
    case PropertyKind::Integer:
    case PropertyKind::Char:
    case PropertyKind::Set: return corvane::Variant(m_getOrdinal(object));
    case PropertyKind::Enumeration:
        // Boolean enumerations give a Bool Variant; other enumerations give the value's name as
        // text, not its ordinal.
        if (m_boolean)
            return corvane::Variant(m_getOrdinal(object) != 0);
        return corvane::Variant(nameOf(m_getOrdinal(object)));
    case PropertyKind::Float: return corvane::Variant(m_getFloat(object));
    case PropertyKind::String: return corvane::Variant(m_getString(object));
    case PropertyKind::WideString: return corvane::Variant(m_getWide(object));
    case PropertyKind::Variant: return m_getVariant(object);
    case PropertyKind::Class:
    case PropertyKind::Method: fail(object, std::string("a ") + kindName(m_kind) + " property has no Variant value");
    }
    return {};
}

void PropertyInfo::setValue(Persistent& object, const corvane::Variant& value) const
{
    requireWritable(object);
    try {
        switch (m_kind) {
        case PropertyKind::Integer:
        case PropertyKind::Set:
            // Text Variants go through setText, so symbolic names, set brackets and hex work as in
            // resources; other Variants convert with toInteger.
            if (value.isText())
                setText(object, value.toText());
            else
                setOrdinal(object, value.toInteger());
            return;
        case PropertyKind::Char:
            if (value.isText())
                setText(object, value.toText());
            else
                setOrdinal(object, value.toInteger());
            return;
        case PropertyKind::Enumeration:
            // A Bool Variant sets a Boolean enumeration directly; text such as "True" goes by
            // name, and anything else by ordinal through toInteger.
            if (m_boolean && value.kind() == corvane::Variant::Kind::Bool)
                setOrdinal(object, value.toBool() ? 1 : 0);
            else if (value.isText())
                setText(object, value.toText());
            else
                setOrdinal(object, value.toInteger());
            return;
        case PropertyKind::Float: setFloat(object, value.toDouble()); return;
        case PropertyKind::String: m_setString(object, value.toText()); return;
        case PropertyKind::WideString: m_setWide(object, value.toWideText()); return;
        case PropertyKind::Variant: m_setVariant(object, value); return;
        case PropertyKind::Class:
        case PropertyKind::Method: fail(object, std::string("a ") + kindName(m_kind) + " property takes no Variant value");
        }
    } catch (const corvane::VariantError& e) {
        fail(object, e.what());
    }
}

Persistent* PropertyInfo::object(const Persistent& object) const
{
    // For an owned object this is the address of the member the getter returns; for a reference it
    // is whatever the getter holds, possibly null.
    requireKinds(object, {PropertyKind::Class}, "object");
    return m_getObject(object);
}

void PropertyInfo::setReference(Persistent& object, Component* target) const
{
    requireKinds(object, {PropertyKind::Class}, "reference");
    if (!m_reference)
        fail(object, "is an object of its own, not a reference");
    requireWritable(object);
    if (!m_acceptsReference(target))
        fail(object, target->displayName() + " is no " + m_referenceType());
    m_setReference(object, target);
}

std::any PropertyInfo::event(const Persistent& object) const
{
    requireKinds(object, {PropertyKind::Method}, "event");
    return m_getEvent(object);
}

void PropertyInfo::setEvent(Persistent& object, const std::any& event) const
{
    requireKinds(object, {PropertyKind::Method}, "event");
    // An empty std::any clears the event; a filled one must hold exactly the Event type recorded
    // for this property.
    if (event.has_value() && std::type_index(event.type()) != m_eventType)
        fail(object, "the handler does not fit this event");
    m_setEvent(object, event);
}

// PropertyTable -------------------------------------------------------------------------

PropertyTable PropertyTable::root(std::string className)
{
    PropertyTable t;
    t.m_className = std::move(className);
    return t;
}

PropertyTable PropertyTable::derive(std::string className, const PropertyTable& parent)
{
    PropertyTable t;
    t.m_className = std::move(className);
    // Only a pointer to the parent is kept, so the parent table must outlive this one.
    t.m_parent = &parent;
    return t;
}

bool PropertyTable::inheritsFrom(std::string_view className) const
{
    for (const PropertyTable* t = this; t; t = t->m_parent)
        if (platform::equalsNoCase(t->m_className, className))
            return true;
    return false;
}

PropertyTable& PropertyTable::insert(PropertyInfo info)
{
    // Names are keyed in lower case. A name already in this table, in any case, is replaced in its
    // slot, keeping its position; an ancestor's property of that name is shadowed, not replaced.
    const std::string key = platform::lowered(info.m_name);
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_properties[it->second] = std::move(info);
    } else {
        m_index.emplace(key, m_properties.size());
        m_properties.push_back(std::move(info));
    }
    return *this;
}

const PropertyInfo* PropertyTable::find(std::string_view name) const
{
    const std::string key = platform::lowered(name);
    // The nearest table wins, so a redefinition in a derived table hides the ancestor's entry.
    for (const PropertyTable* t = this; t; t = t->m_parent) {
        auto it = t->m_index.find(key);
        if (it != t->m_index.end())
            return &t->m_properties[it->second];
    }
    return nullptr;
}

std::vector<const PropertyInfo*> PropertyTable::all() const
{
    std::vector<const PropertyTable*> chain;
    for (const PropertyTable* t = this; t; t = t->m_parent)
        chain.insert(chain.begin(), t);
    std::vector<const PropertyInfo*> out;
    for (const PropertyTable* t : chain)
        for (const PropertyInfo& p : t->m_properties) {
            // An entry is kept only if a lookup from this table lands on it, so each name appears
            // once, at the slot of its latest definition: parent [Left, Caption] and child
            // [Caption, Kind] give Left, the child's Caption, Kind.
            const PropertyInfo* effective = find(p.name());
            if (effective == &p)
                out.push_back(&p);
        }
    return out;
}

const HandlerInfo* PropertyTable::findHandler(std::string_view name) const
{
    for (const PropertyTable* t = this; t; t = t->m_parent)
        for (const HandlerInfo& h : t->m_handlers)
            if (platform::equalsNoCase(h.name, name))
                return &h;
    return nullptr;
}

const FieldInfo* PropertyTable::findField(std::string_view name) const
{
    for (const PropertyTable* t = this; t; t = t->m_parent)
        for (const FieldInfo& f : t->m_fields)
            if (platform::equalsNoCase(f.name, name))
                return &f;
    return nullptr;
}

const IntegerNames& modalResultNames()
{
    // The index is the modal result value, mrNone 0 up to mrYesToAll 10; values outside that range
    // have no name, so text() prints them as decimals.
    static const char* const names[] = {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore",
                                        "mrYes", "mrNo", "mrAll", "mrNoToAll", "mrYesToAll"};
    static const IntegerNames table{
        [](std::int64_t v) -> std::optional<std::string> {
            if (v >= 0 && v < std::int64_t(std::size(names)))
                return names[v];
            return std::nullopt;
        },
        [](std::string_view name) -> std::optional<std::int64_t> {
            for (std::size_t i = 0; i < std::size(names); ++i)
                if (platform::equalsNoCase(names[i], name))
                    return std::int64_t(i);
            return std::nullopt;
        }};
    return table;
}

// Dotted paths ------------------------------------------------------------------------

const PropertyInfo* findProperty(const Persistent& object, std::string_view name)
{
    return object.propertyTable().find(name);
}

ResolvedProperty resolvePropertyPath(Persistent& root, std::string_view path)
{
    // Each pass takes the segment before the next dot: "Font.Name" first resolves Font on root,
    // moves to the font object, then returns it with its Name property.
    Persistent* object = &root;
    std::string_view rest = path;
    while (true) {
        std::size_t dot = rest.find('.');
        std::string_view segment = platform::trimmed(rest.substr(0, dot));
        // A leading, doubled or trailing dot leaves an empty segment, so "Font." fails after Font
        // is followed.
        if (segment.empty())
            throw PropertyError(root.displayName() + ": property path \"" + std::string(path) + "\" has an empty segment");
        const PropertyInfo* info = findProperty(*object, segment);
        // The path is added to the message only once the walk has left the root object.
        if (!info)
            throw PropertyError(object->displayName() + ": no property \"" + std::string(segment) + "\""
                                + (object == &root ? std::string() : " (in path \"" + std::string(path) + "\")"));
        if (dot == std::string_view::npos)
            return {object, info};
        // Inner segments must be Class properties; reference properties count, so a path can
        // continue into a referenced component.
        if (info->kind() != PropertyKind::Class)
            throw PropertyError(object->displayName() + ": property \"" + std::string(segment) + "\" is a "
                                + kindName(info->kind()) + " and has no properties (path \"" + std::string(path) + "\")");
        Persistent* next = info->object(*object);
        if (!next)
            throw PropertyError(object->displayName() + ": property \"" + std::string(segment) + "\" is empty (path \""
                                + std::string(path) + "\")");
        object = next;
        rest.remove_prefix(dot + 1);
    }
}

std::string propertyText(Persistent& root, std::string_view path)
{
    // Each path function resolves first and then uses the single-property accessor, so path errors
    // come before value errors.
    ResolvedProperty r = resolvePropertyPath(root, path);
    return r.property->text(*r.object);
}

void setPropertyText(Persistent& root, std::string_view path, std::string_view text)
{
    ResolvedProperty r = resolvePropertyPath(root, path);
    r.property->setText(*r.object, text);
}

corvane::Variant propertyValue(Persistent& root, std::string_view path)
{
    ResolvedProperty r = resolvePropertyPath(root, path);
    return r.property->value(*r.object);
}

void setPropertyValue(Persistent& root, std::string_view path, const corvane::Variant& value)
{
    ResolvedProperty r = resolvePropertyPath(root, path);
    r.property->setValue(*r.object, value);
}

} // namespace corvane::toolkit
