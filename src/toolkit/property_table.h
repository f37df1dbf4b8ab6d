#pragma once

#include "toolkit/event.h"
#include "toolkit/export.h"
#include "toolkit/persistent.h"
#include "toolkit/types.h"

#include <corvane/variant.h>

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace corvane::toolkit {

class Component;

/// The kinds of published properties, as the old toolkit's type information has them.
enum class PropertyKind { Integer, Char, Enumeration, Set, Float, String, WideString, Class, Method, Variant };
CORVANE_TOOLKIT_API const char* kindName(PropertyKind kind);

/// Symbolic names of an integer property (colours such as clRed, modal results such as
/// mrOk, shortcuts such as "Ctrl+S"): both directions, either may give nothing.
struct IntegerNames {
    std::function<std::optional<std::string>(std::int64_t)> toName;
    std::function<std::optional<std::int64_t>(std::string_view)> fromName;
};

/// One published property: its name, kind and typed and text access. Every setter
/// reports a value that does not fit with a PropertyError naming the property.
class CORVANE_TOOLKIT_API PropertyInfo {
public:
    const std::string& name() const { return m_name; }
    PropertyKind kind() const { return m_kind; }
    bool isReadOnly() const { return m_readOnly; }
    /// A class property that refers to another component (FocusControl, ActivePage)
    /// rather than holding an object of its own (Font, Items).
    bool isReference() const { return m_reference; }
    bool isBoolean() const { return m_kind == PropertyKind::Enumeration && m_boolean; }
    /// An integer with symbolic names (colours, modal results, shortcuts).
    bool hasIntegerNames() const { return static_cast<bool>(m_integerNames.fromName); }
    /// Enumeration value names by ordinal, or set element names by bit.
    const std::vector<std::string>& valueNames() const { return m_names; }

    /// The value as text: decimal numbers (or a symbolic name), enumeration names, sets as
    /// "[akLeft,akTop]", a referenced component's name, an event's handler name.
    std::string text(const Persistent& object) const;
    /// Sets the value from text in the same notation. Method properties bind the handler
    /// of that name from the handler table of the object's root form.
    void setText(Persistent& object, std::string_view text) const;

    /// Integer, Char, Enumeration and Set properties: the ordinal value (a set's bit mask).
    std::int64_t ordinal(const Persistent& object) const;
    void setOrdinal(Persistent& object, std::int64_t value) const;
    double floatValue(const Persistent& object) const;
    void setFloat(Persistent& object, double value) const;
    corvane::Variant value(const Persistent& object) const;
    void setValue(Persistent& object, const corvane::Variant& value) const;

    /// Class properties: the nested object, or the referenced component (may be null).
    Persistent* object(const Persistent& object) const;
    void setReference(Persistent& object, Component* target) const;

    /// Method properties: the event (an Event<Sig> in a std::any) and its type.
    std::type_index eventType() const { return m_eventType; }
    std::any event(const Persistent& object) const;
    void setEvent(Persistent& object, const std::any& event) const;

    /// Name <-> ordinal of an enumeration value (names without case).
    std::optional<std::int64_t> ordinalOf(std::string_view name) const;
    std::string nameOf(std::int64_t ordinal) const;

private:
    friend class PropertyTable;
    [[noreturn]] void fail(const Persistent& object, std::string_view what) const;
    void requireKinds(const Persistent& object, std::initializer_list<PropertyKind> kinds, const char* access) const;
    void requireWritable(const Persistent& object) const;
    std::int64_t parseInteger(const Persistent& object, std::string_view text) const;
    std::int64_t parseSet(const Persistent& object, std::string_view text) const;

    std::string m_name;
    PropertyKind m_kind = PropertyKind::Integer;
    bool m_readOnly = false;
    bool m_reference = false;
    bool m_boolean = false;
    std::int64_t m_min = INT32_MIN, m_max = INT32_MAX;
    std::vector<std::string> m_names;
    IntegerNames m_integerNames;
    std::function<std::int64_t(const Persistent&)> m_getOrdinal;
    std::function<void(Persistent&, std::int64_t)> m_setOrdinal;
    std::function<double(const Persistent&)> m_getFloat;
    std::function<void(Persistent&, double)> m_setFloat;
    std::function<std::string(const Persistent&)> m_getString;
    std::function<void(Persistent&, const std::string&)> m_setString;
    std::function<std::u16string(const Persistent&)> m_getWide;
    std::function<void(Persistent&, const std::u16string&)> m_setWide;
    std::function<corvane::Variant(const Persistent&)> m_getVariant;
    std::function<void(Persistent&, const corvane::Variant&)> m_setVariant;
    std::function<Persistent*(const Persistent&)> m_getObject;
    std::function<void(Persistent&, Component*)> m_setReference;
    std::function<bool(Component*)> m_acceptsReference;
    std::function<std::string()> m_referenceType; // lazily: classes may refer to each other
    std::type_index m_eventType = typeid(void);
    std::function<std::any(const Persistent&)> m_getEvent;
    std::function<void(Persistent&, const std::any&)> m_setEvent;
};

/// A named event handler of a form class, bound from resources ("OnClick = btnOkClick").
struct CORVANE_TOOLKIT_API HandlerInfo {
    std::string name;
    std::type_index eventType = typeid(void);
    std::function<std::any(Persistent& root)> bind;
};

/// A form class's field that the resource loader sets to the component of that name.
struct CORVANE_TOOLKIT_API FieldInfo {
    std::string name;
    std::function<std::string()> typeName;
    std::function<bool(Persistent& root, Component* component)> assign;
};

/// The published properties of one class, derived from its parent's; names without
/// case; a class may redefine a parent's property. Form classes also list their named
/// handlers and component fields here. One static table per class:
///
///     const PropertyTable& Button::properties() {
///         static const PropertyTable table = PropertyTable::derive("TButton", Control::properties())
///             .add("Caption", &Button::caption, &Button::setCaption)
///             .addInt("ModalResult", &Button::modalResult, &Button::setModalResult, modalResultNames())
///             .addEvent("OnClick", &Button::onClick);
///         return table;
///     }
class CORVANE_TOOLKIT_API PropertyTable {
public:
    static PropertyTable root(std::string className);
    static PropertyTable derive(std::string className, const PropertyTable& parent);

    const std::string& className() const { return m_className; }
    const PropertyTable* parent() const { return m_parent; }
    bool inheritsFrom(std::string_view className) const;

    /// The property of that name here or in an ancestor (without case), or nullptr.
    const PropertyInfo* find(std::string_view name) const;
    /// Every property, ancestors' first, redefinitions in place of the original.
    std::vector<const PropertyInfo*> all() const;
    const HandlerInfo* findHandler(std::string_view name) const;
    const FieldInfo* findField(std::string_view name) const;

    // Builders -----------------------------------------------------------------------

    /// A property whose kind follows from the getter's type: bool (an enumeration
    /// False/True), integers, char16_t, double, std::string, std::u16string, Variant, Color.
    template <class T, class R, class P>
    PropertyTable& add(std::string name, R (T::*get)() const, void (T::*set)(P));
    template <class T, class R>
    PropertyTable& add(std::string name, R (T::*get)() const);
    /// An integer with symbolic names (mrOk, "Ctrl+S").
    template <class T, class R, class P>
    PropertyTable& addInt(std::string name, R (T::*get)() const, void (T::*set)(P), IntegerNames names);
    /// An enumeration; names[i] names the value i.
    template <class T, class E>
    PropertyTable& addEnum(std::string name, E (T::*get)() const, void (T::*set)(E), std::vector<std::string> names);
    /// A set; names[i] names the element i.
    template <class T, class E>
    PropertyTable& addSet(std::string name, EnumSet<E> (T::*get)() const, void (T::*set)(EnumSet<E>),
                          std::vector<std::string> names);
    /// A nested object (Font, Items, Lines, Columns): reached by dotted path.
    template <class T, class X>
    PropertyTable& addObject(std::string name, X& (T::*get)());
    /// A reference to another component of type C, resolved by name.
    template <class T, class C>
    PropertyTable& addReference(std::string name, C* (T::*get)() const, void (T::*set)(C*));
    /// An event member.
    template <class T, class Sig>
    PropertyTable& addEvent(std::string name, Event<Sig> T::*member);
    /// A named handler of a form class.
    template <class T, class... Args>
    PropertyTable& handler(std::string name, void (T::*method)(Args...));
    /// A component field of a form class, set when the resource names that component.
    template <class T, class C>
    PropertyTable& field(std::string name, C* T::*member);

private:
    PropertyTable& insert(PropertyInfo info);
    template <class T, class R>
    static void setGetter(PropertyInfo& info, R (T::*get)() const);
    template <class T, class R, class P>
    static void setSetter(PropertyInfo& info, void (T::*set)(P));

    std::string m_className;
    const PropertyTable* m_parent = nullptr;
    std::vector<PropertyInfo> m_properties;
    std::unordered_map<std::string, std::size_t> m_index;
    std::vector<HandlerInfo> m_handlers;
    std::vector<FieldInfo> m_fields;
};

/// The symbolic names of colours (clRed, clBtnFace, ...), for Color properties.
CORVANE_TOOLKIT_API const IntegerNames& colorNames();
/// mrNone .. mrYesToAll.
CORVANE_TOOLKIT_API const IntegerNames& modalResultNames();

// Dotted paths ("Font.Name", "Items.Text") ------------------------------------------

/// The property of that name on the object, or nullptr.
CORVANE_TOOLKIT_API const PropertyInfo* findProperty(const Persistent& object, std::string_view name);
/// Follows a dotted path through class properties to the object holding the last
/// property; raises PropertyError naming the segment that cannot be followed.
struct ResolvedProperty {
    Persistent* object = nullptr;
    const PropertyInfo* property = nullptr;
};
CORVANE_TOOLKIT_API ResolvedProperty resolvePropertyPath(Persistent& root, std::string_view path);
CORVANE_TOOLKIT_API std::string propertyText(Persistent& root, std::string_view path);
CORVANE_TOOLKIT_API void setPropertyText(Persistent& root, std::string_view path, std::string_view text);
CORVANE_TOOLKIT_API corvane::Variant propertyValue(Persistent& root, std::string_view path);
CORVANE_TOOLKIT_API void setPropertyValue(Persistent& root, std::string_view path, const corvane::Variant& value);

// Template definitions ---------------------------------------------------------------

namespace detail {
template <class R>
using Plain = std::remove_cv_t<std::remove_reference_t<R>>;
template <class>
inline constexpr bool alwaysFalse = false;
CORVANE_TOOLKIT_API std::string toUtf8(const std::u16string& text);
CORVANE_TOOLKIT_API std::u16string toUtf16(std::string_view text);
} // namespace detail

template <class T, class R>
void PropertyTable::setGetter(PropertyInfo& info, R (T::*get)() const)
{
    using V = detail::Plain<R>;
    static_assert(std::is_base_of_v<Persistent, T>);
    if constexpr (std::is_same_v<V, bool>) {
        info.m_kind = PropertyKind::Enumeration;
        info.m_boolean = true;
        info.m_names = {"False", "True"};
        info.m_getOrdinal = [get](const Persistent& o) { return std::int64_t((static_cast<const T&>(o).*get)() ? 1 : 0); };
    } else if constexpr (std::is_same_v<V, char16_t>) {
        info.m_kind = PropertyKind::Char;
        info.m_min = 0;
        info.m_max = 0xFFFF;
        info.m_getOrdinal = [get](const Persistent& o) { return std::int64_t((static_cast<const T&>(o).*get)()); };
    } else if constexpr (std::is_same_v<V, Color>) {
        info.m_kind = PropertyKind::Integer;
        info.m_integerNames = colorNames();
        info.m_getOrdinal = [get](const Persistent& o) { return std::int64_t(static_cast<std::int32_t>((static_cast<const T&>(o).*get)())); };
    } else if constexpr (std::is_integral_v<V>) {
        info.m_kind = PropertyKind::Integer;
        if constexpr (std::is_unsigned_v<V> && sizeof(V) < 4) {
            info.m_min = 0;
            info.m_max = std::int64_t(V(~V(0)));
        }
        info.m_getOrdinal = [get](const Persistent& o) { return std::int64_t((static_cast<const T&>(o).*get)()); };
    } else if constexpr (std::is_floating_point_v<V>) {
        info.m_kind = PropertyKind::Float;
        info.m_getFloat = [get](const Persistent& o) { return double((static_cast<const T&>(o).*get)()); };
    } else if constexpr (std::is_same_v<V, std::string>) {
        info.m_kind = PropertyKind::String;
        info.m_getString = [get](const Persistent& o) { return std::string((static_cast<const T&>(o).*get)()); };
    } else if constexpr (std::is_same_v<V, std::u16string>) {
        info.m_kind = PropertyKind::WideString;
        info.m_getWide = [get](const Persistent& o) { return std::u16string((static_cast<const T&>(o).*get)()); };
    } else if constexpr (std::is_same_v<V, corvane::Variant>) {
        info.m_kind = PropertyKind::Variant;
        info.m_getVariant = [get](const Persistent& o) { return corvane::Variant((static_cast<const T&>(o).*get)()); };
    } else {
        static_assert(detail::alwaysFalse<V>, "use addEnum, addSet, addObject or addReference for this type");
    }
}

template <class T, class R, class P>
void PropertyTable::setSetter(PropertyInfo& info, void (T::*set)(P))
{
    using V = detail::Plain<P>;
    if constexpr (std::is_same_v<V, bool>) {
        info.m_setOrdinal = [set](Persistent& o, std::int64_t v) { (static_cast<T&>(o).*set)(v != 0); };
    } else if constexpr (std::is_same_v<V, Color>) {
        info.m_setOrdinal = [set](Persistent& o, std::int64_t v) { (static_cast<T&>(o).*set)(Color(std::int32_t(v))); };
    } else if constexpr (std::is_integral_v<V>) {
        info.m_setOrdinal = [set](Persistent& o, std::int64_t v) { (static_cast<T&>(o).*set)(V(v)); };
    } else if constexpr (std::is_floating_point_v<V>) {
        info.m_setFloat = [set](Persistent& o, double v) { (static_cast<T&>(o).*set)(V(v)); };
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        info.m_setString = [set](Persistent& o, const std::string& v) { (static_cast<T&>(o).*set)(v); };
    } else if constexpr (std::is_same_v<V, std::u16string>) {
        info.m_setWide = [set](Persistent& o, const std::u16string& v) { (static_cast<T&>(o).*set)(v); };
    } else if constexpr (std::is_same_v<V, corvane::Variant>) {
        info.m_setVariant = [set](Persistent& o, const corvane::Variant& v) { (static_cast<T&>(o).*set)(v); };
    } else {
        static_assert(detail::alwaysFalse<V>, "unsupported setter type");
    }
}

template <class T, class R, class P>
PropertyTable& PropertyTable::add(std::string name, R (T::*get)() const, void (T::*set)(P))
{
    PropertyInfo info;
    info.m_name = std::move(name);
    setGetter(info, get);
    setSetter<T, R, P>(info, set);
    return insert(std::move(info));
}

template <class T, class R>
PropertyTable& PropertyTable::add(std::string name, R (T::*get)() const)
{
    PropertyInfo info;
    info.m_name = std::move(name);
    setGetter(info, get);
    info.m_readOnly = true;
    return insert(std::move(info));
}

template <class T, class R, class P>
PropertyTable& PropertyTable::addInt(std::string name, R (T::*get)() const, void (T::*set)(P), IntegerNames names)
{
    PropertyInfo info;
    info.m_name = std::move(name);
    setGetter(info, get);
    setSetter<T, R, P>(info, set);
    info.m_integerNames = std::move(names);
    return insert(std::move(info));
}

template <class T, class E>
PropertyTable& PropertyTable::addEnum(std::string name, E (T::*get)() const, void (T::*set)(E), std::vector<std::string> names)
{
    PropertyInfo info;
    info.m_name = std::move(name);
    info.m_kind = PropertyKind::Enumeration;
    info.m_names = std::move(names);
    info.m_min = 0;
    info.m_max = std::int64_t(info.m_names.size()) - 1;
    info.m_getOrdinal = [get](const Persistent& o) { return std::int64_t((static_cast<const T&>(o).*get)()); };
    if (set)
        info.m_setOrdinal = [set](Persistent& o, std::int64_t v) { (static_cast<T&>(o).*set)(static_cast<E>(v)); };
    else
        info.m_readOnly = true;
    return insert(std::move(info));
}

template <class T, class E>
PropertyTable& PropertyTable::addSet(std::string name, EnumSet<E> (T::*get)() const, void (T::*set)(EnumSet<E>),
                                     std::vector<std::string> names)
{
    PropertyInfo info;
    info.m_name = std::move(name);
    info.m_kind = PropertyKind::Set;
    info.m_names = std::move(names);
    info.m_min = 0;
    info.m_max = (std::int64_t(1) << info.m_names.size()) - 1;
    info.m_getOrdinal = [get](const Persistent& o) { return std::int64_t((static_cast<const T&>(o).*get)().bits()); };
    info.m_setOrdinal = [set](Persistent& o, std::int64_t v) {
        (static_cast<T&>(o).*set)(EnumSet<E>::fromBits(std::uint32_t(v)));
    };
    return insert(std::move(info));
}

template <class T, class X>
PropertyTable& PropertyTable::addObject(std::string name, X& (T::*get)())
{
    static_assert(std::is_base_of_v<Persistent, X>);
    PropertyInfo info;
    info.m_name = std::move(name);
    info.m_kind = PropertyKind::Class;
    info.m_getObject = [get](const Persistent& o) -> Persistent* {
        return &(const_cast<T&>(static_cast<const T&>(o)).*get)();
    };
    return insert(std::move(info));
}

template <class T, class C>
PropertyTable& PropertyTable::addReference(std::string name, C* (T::*get)() const, void (T::*set)(C*))
{
    PropertyInfo info;
    info.m_name = std::move(name);
    info.m_kind = PropertyKind::Class;
    info.m_reference = true;
    info.m_referenceType = [] { return C::properties().className(); };
    info.m_getObject = [get](const Persistent& o) -> Persistent* { return (static_cast<const T&>(o).*get)(); };
    info.m_acceptsReference = [](Component* c) { return c == nullptr || dynamic_cast<C*>(c) != nullptr; };
    if (set)
        info.m_setReference = [set](Persistent& o, Component* c) { (static_cast<T&>(o).*set)(dynamic_cast<C*>(c)); };
    else
        info.m_readOnly = true;
    return insert(std::move(info));
}

template <class T, class Sig>
PropertyTable& PropertyTable::addEvent(std::string name, Event<Sig> T::*member)
{
    PropertyInfo info;
    info.m_name = std::move(name);
    info.m_kind = PropertyKind::Method;
    info.m_eventType = typeid(Event<Sig>);
    info.m_getEvent = [member](const Persistent& o) { return std::any(static_cast<const T&>(o).*member); };
    info.m_setEvent = [member](Persistent& o, const std::any& e) {
        if (e.has_value())
            static_cast<T&>(o).*member = std::any_cast<const Event<Sig>&>(e);
        else
            (static_cast<T&>(o).*member).reset();
    };
    // The text of an event is its handler's name, as resources store it.
    info.m_getString = [member](const Persistent& o) {
        const Event<Sig>& e = static_cast<const T&>(o).*member;
        return e ? (e.name().empty() ? std::string("(handler)") : e.name()) : std::string();
    };
    return insert(std::move(info));
}

template <class T, class... Args>
PropertyTable& PropertyTable::handler(std::string name, void (T::*method)(Args...))
{
    HandlerInfo h;
    h.name = name;
    h.eventType = typeid(Event<void(Args...)>);
    h.bind = [method, name](Persistent& root) {
        return std::any(Event<void(Args...)>::bind(&static_cast<T&>(root), method, name));
    };
    m_handlers.push_back(std::move(h));
    return *this;
}

template <class T, class C>
PropertyTable& PropertyTable::field(std::string name, C* T::*member)
{
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = [] { return C::properties().className(); };
    f.assign = [member](Persistent& root, Component* c) {
        C* typed = dynamic_cast<C*>(c);
        if (c && !typed)
            return false;
        static_cast<T&>(root).*member = typed;
        return true;
    };
    m_fields.push_back(std::move(f));
    return *this;
}

} // namespace corvane::toolkit
