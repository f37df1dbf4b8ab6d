#pragma once

#include "toolkit/export.h"
#include "toolkit/persistent.h"
#include "toolkit/property_table.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

class Component;

/// A reference to a component that turns null when the component is freed (the old
/// toolkit's free notification, without the bookkeeping).
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component);
    T* get() const { return m_cell && *m_cell ? static_cast<T*>(*m_cell) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

private:
    std::shared_ptr<Component*> m_cell;
};

/// Something with a Name, an owner that frees it, and the components it owns in
/// creation order. Components are made with `new X(owner)`; the owner frees what it owns
/// (last created first). An ownerless component belongs to whoever made it.
class CORVANE_TOOLKIT_API Component : public Persistent {
public:
    explicit Component(Component* owner = nullptr);
    ~Component() override;

    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }
    std::string displayName() const override;

    /// Runs the last work that needs the whole object (a form's OnDestroy), then deletes
    /// it. Owners free their components this way; prefer it to a plain delete.
    void free();

    const std::string& name() const { return m_name; }
    /// Raises PropertyError for a name that is no identifier or that another component of
    /// the same owner already has (compared without case).
    void setName(const std::string& name);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    Component* owner() const { return m_owner; }
    /// The top of the owner chain (the form, for a form's components).
    Component* root();
    const std::vector<Component*>& components() const { return m_components; }
    int componentCount() const { return static_cast<int>(m_components.size()); }
    Component* component(int index) const;
    int componentIndex() const;
    /// An owned component by name, without case; nullptr when there is none.
    Component* findComponent(std::string_view name) const;
    template <class T>
    T* findComponent(std::string_view name) const { return dynamic_cast<T*>(findComponent(name)); }
    /// Moves an owned component to another owner (or none).
    void insertComponent(Component* component);
    void removeComponent(Component* component);

    /// True while the component is being loaded from a form resource.
    bool isLoading() const { return m_loading; }
    bool isDestroying() const { return m_destroying; }

    /// Called once the resource that created or changed the component has been loaded and
    /// every reference in it resolved; overrides call the base first.
    virtual void loaded();
    /// Where a component nested in a resource goes: a control takes the enclosing control
    /// as Parent, a menu item joins the enclosing menu. False when it cannot go there.
    virtual bool setParentComponent(Component& parent);

    /// Internal: the cell that ComponentRef shares.
    const std::shared_ptr<Component*>& liveness() const { return m_self; }

protected:
    /// Called by free() before the destructors run; overrides call the base last.
    virtual void beforeDestruction();
    /// Marks the component as going away: references to it turn null. Destructors of
    /// classes with teardown work call it first; it runs once.
    void beginDestroy();
    /// Frees the owned components, last created first.
    void destroyComponents();

private:
    friend class FormLoader;
    void setLoading(bool loading) { m_loading = loading; }

    std::string m_name;
    int m_tag = 0;
    Component* m_owner = nullptr;
    std::vector<Component*> m_components;
    std::shared_ptr<Component*> m_self;
    bool m_loading = false;
    bool m_destroying = false;
    bool m_beforeDestructionDone = false;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component)
{
    if (component)
        m_cell = static_cast<const Component*>(component)->liveness();
}

/// A component name: a letter or "_" followed by letters, digits and "_".
CORVANE_TOOLKIT_API bool isValidIdentifier(std::string_view name);

} // namespace corvane::toolkit
