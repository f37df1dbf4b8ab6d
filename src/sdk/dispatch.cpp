/*
 * Gives automation objects late-bound access by name. A DispatchObject keeps a table of named
 * methods and a table of properties, each property with an optional getter and setter; addMethod
 * and addProperty fill these tables. It resolves invoke, getProperty and setProperty against them,
 * and throws DispatchError when a name or accessor is missing. Every name passes through
 * platform::lowered, both when stored and when looked up. The free functions invokeMember,
 * getMember and setMember take any Variant, require it to hold an automation object, and keep that
 * object owned for the length of the call.
 */
#include <corvane/dispatch.h>

#include "platform/text.h"

#include <unordered_map>

namespace corvane {

Dispatch::~Dispatch() = default;

struct DispatchObject::Members {
    struct Property {
        Getter getter;
        Setter setter;
    };
    // Methods and properties live in separate maps, so one name may appear in both. In that case
    // invoke picks the method, while getProperty and setProperty see only the property.
    std::unordered_map<std::string, Method> methods;
    std::unordered_map<std::string, Property> properties;
};

DispatchObject::DispatchObject(std::string className)
    : m_className(std::move(className)), m_members(std::make_unique<Members>())
{
}

DispatchObject::~DispatchObject() = default;

std::string DispatchObject::className() const { return m_className; }

void DispatchObject::addMethod(std::string name, Method method)
{
    // Registering an existing name replaces the earlier entry.
    m_members->methods[platform::lowered(name)] = std::move(method);
}

void DispatchObject::addProperty(std::string name, Getter getter, Setter setter)
{
    // Either accessor may be empty: getProperty refuses a property without a getter, and
    // setProperty refuses one without a setter.
    m_members->properties[platform::lowered(name)] = {std::move(getter), std::move(setter)};
}

bool DispatchObject::hasMember(std::string_view name) const
{
    const std::string key = platform::lowered(name);
    return m_members->methods.count(key) || m_members->properties.count(key);
}

Variant DispatchObject::invoke(std::string_view member, std::vector<Variant>& args)
{
    const std::string key = platform::lowered(member);
    if (const auto method = m_members->methods.find(key); method != m_members->methods.end())
        return method->second(args);
    // Late binding lets a caller read a property with a call that has no arguments.
    if (const auto property = m_members->properties.find(key);
        property != m_members->properties.end() && property->second.getter && args.empty())
        return property->second.getter();
    // Also reached for a property called with arguments or one without a getter, so the message
    // names a method even then.
    throw DispatchError(m_className + " has no method '" + std::string(member) + "'");
}

Variant DispatchObject::getProperty(std::string_view name)
{
    const auto property = m_members->properties.find(platform::lowered(name));
    if (property == m_members->properties.end() || !property->second.getter)
        throw DispatchError(m_className + " has no readable property '" + std::string(name) + "'");
    return property->second.getter();
}

void DispatchObject::setProperty(std::string_view name, const Variant& value)
{
    const auto property = m_members->properties.find(platform::lowered(name));
    if (property == m_members->properties.end() || !property->second.setter)
        throw DispatchError(m_className + " has no writable property '" + std::string(name) + "'");
    property->second.setter(value);
}

// Helper for method bodies: throws unless exactly count arguments were passed, for example when
// two are expected and three are given.
void DispatchObject::expectArgs(std::string_view member, const std::vector<Variant>& args, std::size_t count) const
{
    if (args.size() != count)
        throw DispatchError(m_className + "." + std::string(member) + " takes " + std::to_string(count)
                            + " argument(s), not " + std::to_string(args.size()));
}

namespace {

Dispatch& target(const Variant& object, std::string_view member)
{
    // asDispatch yields null for every kind other than Dispatch, so Empty, numbers, texts and
    // arrays all end in the error below.
    const auto dispatch = object.asDispatch();
    if (!dispatch)
        throw DispatchError("cannot reach '" + std::string(member) + "': the value is " + kindName(object.kind())
                            + ", not an automation object");
    return *dispatch;
}

} // namespace

Variant invokeMember(const Variant& object, std::string_view member, std::vector<Variant>& args)
{
    // Hold a reference for the call, so that a callee that drops its last owner survives it.
    const auto keep = object.asDispatch();
    return target(object, member).invoke(member, args);
}

Variant invokeMember(const Variant& object, std::string_view member, std::initializer_list<Variant> args)
{
    // invoke needs a mutable vector, so the braced arguments are copied into one.
    std::vector<Variant> copy(args);
    return invokeMember(object, member, copy);
}

Variant getMember(const Variant& object, std::string_view name)
{
    const auto keep = object.asDispatch();
    return target(object, name).getProperty(name);
}

void setMember(const Variant& object, std::string_view name, const Variant& value)
{
    const auto keep = object.asDispatch();
    target(object, name).setProperty(name, value);
}

} // namespace corvane
