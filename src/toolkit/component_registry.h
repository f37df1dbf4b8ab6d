#pragma once

#include "toolkit/export.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::toolkit {

class Component;

/// Component classes by their old class name ("TPanel", "TMaskEdit"), so that form
/// resources can create them. The toolkit's own classes are registered from the start;
/// a library adds its classes once, before it loads a form that uses them:
///
///     ComponentRegistry::instance().add<TSelectPanel>();   // under "TSelectPanel"
class CORVANE_TOOLKIT_API ComponentRegistry {
public:
    using Factory = std::function<Component*(Component* owner)>;

    static ComponentRegistry& instance();

    /// Registers (or replaces) a class; names compare without case.
    void add(const std::string& className, Factory factory);
    template <class T>
    void add()
    {
        add(T::properties().className(), [](Component* owner) -> Component* { return new T(owner); });
    }
    bool contains(std::string_view className) const;
    /// A new component of that class owned by owner, or nullptr for an unknown class.
    Component* create(std::string_view className, Component* owner) const;
    std::vector<std::string> classNames() const;

private:
    ComponentRegistry();
    struct Entry {
        std::string name;
        Factory factory;
    };
    std::vector<Entry> m_entries;
};

} // namespace corvane::toolkit
