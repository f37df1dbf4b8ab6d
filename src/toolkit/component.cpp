/*
 * Implements the ownership tree. Each component registers with its owner on construction. The
 * owner keeps m_components in creation order and frees them last first. m_self is a shared cell
 * holding this, which every ComponentRef copies; beginDestroy nulls it once, so all those
 * references read null together. free() runs beforeDestruction once and then deletes the object.
 * The destructor marks the component as destroying, frees what it owns, and finally detaches it
 * from its owner.
 */
#include "toolkit/component.h"

#include "platform/text.h"

#include <algorithm>

namespace corvane::toolkit {

bool isValidIdentifier(std::string_view name)
{
    if (name.empty())
        return false;
    // Only ASCII letters and "_" count as letters, so any non-ASCII byte makes a name invalid.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

Component::Component(Component* owner)
    : m_self(std::make_shared<Component*>(this))
{
    if (owner)
        owner->insertComponent(this);
}

Component::~Component()
{
    // References turn null before the owned components go, so their teardown sees this component
    // as already gone.
    beginDestroy();
    destroyComponents();
    // m_owner is null when the owner's destroyComponents is freeing this object, so it does not
    // search a list that no longer holds it.
    if (m_owner)
        m_owner->removeComponent(this);
}

const PropertyTable& Component::properties()
{
    static const PropertyTable table = PropertyTable::derive("TComponent", Persistent::properties())
                                           .add("Name", &Component::name, &Component::setName)
                                           .add("Tag", &Component::tag, &Component::setTag);
    return table;
}

std::string Component::displayName() const
{
    return m_name.empty() ? className() : className() + " " + m_name;
}

void Component::free()
{
    // The flag keeps beforeDestruction to a single run.
    if (!m_beforeDestructionDone) {
        m_beforeDestructionDone = true;
        beforeDestruction();
    }
    delete this;
}

void Component::beforeDestruction() { }

void Component::beginDestroy()
{
    if (m_destroying)
        return;
    m_destroying = true;
    *m_self = nullptr;
}

void Component::destroyComponents()
{
    // Each component is popped and unlinked before it is freed, so its destructor's
    // removeComponent step is skipped and the loop never revisits it.
    while (!m_components.empty()) {
        Component* c = m_components.back();
        m_components.pop_back();
        c->m_owner = nullptr;
        c->free();
    }
}

void Component::setName(const std::string& name)
{
    if (name == m_name)
        return;
    // An empty name is always accepted and skips the uniqueness check.
    if (!name.empty() && !isValidIdentifier(name))
        throw PropertyError("\"" + name + "\" is not a valid component name");
    if (!name.empty() && m_owner) {
        Component* other = m_owner->findComponent(name);
        // The comparison ignores case, so "Button1" clashes with "button1" under the same owner.
        if (other && other != this)
            throw PropertyError("a component named " + name + " already exists");
    }
    m_name = name;
}

Component* Component::root()
{
    Component* c = this;
    while (c->m_owner)
        c = c->m_owner;
    return c;
}

Component* Component::component(int index) const
{
    if (index < 0 || index >= componentCount())
        throw PropertyError(displayName() + ": component index " + std::to_string(index) + " out of bounds");
    return m_components[std::size_t(index)];
}

int Component::componentIndex() const
{
    // An ownerless component has no index and gives -1.
    if (!m_owner)
        return -1;
    auto& list = m_owner->m_components;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

Component* Component::findComponent(std::string_view name) const
{
    // An empty name never matches, so unnamed components never clash with each other.
    if (name.empty())
        return nullptr;
    for (Component* c : m_components)
        if (platform::equalsNoCase(c->m_name, name))
            return c;
    return nullptr;
}

void Component::insertComponent(Component* component)
{
    // Inserting a component into the owner it already has does nothing.
    if (!component || component->m_owner == this)
        return;
    // The duplicate check runs before the component is detached, so a throw leaves it with its old
    // owner.
    if (!component->m_name.empty() && findComponent(component->m_name))
        throw PropertyError("a component named " + component->m_name + " already exists");
    if (component->m_owner)
        component->m_owner->removeComponent(component);
    m_components.push_back(component);
    component->m_owner = this;
}

void Component::removeComponent(Component* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    // A component this object does not own is ignored.
    if (it == m_components.end())
        return;
    m_components.erase(it);
    component->m_owner = nullptr;
}

void Component::loaded() { }

bool Component::setParentComponent(Component&)
{
    // The base class accepts no nesting.
    return false;
}

} // namespace corvane::toolkit
