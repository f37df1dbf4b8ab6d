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
/// resources can create them. The process-wide registry holds the toolkit's own classes.
/// A library with classes of its own keeps them in a registry of its own that falls
/// back on the toolkit's, and its forms name it (Form::componentClasses), so that two
/// plug-ins in one process never replace each other's classes:
///
///     static ComponentRegistry classes;          // falls back on instance()
///     classes.add<TSelectPanel>();               // under "TSelectPanel"
class CORVANE_TOOLKIT_API ComponentRegistry {
public:
    using Factory = std::function<Component*(Component* owner)>;

    /// The toolkit's classes.
    static ComponentRegistry& instance();
    /// An empty registry that falls back on `fallback` (by default the toolkit's).
    explicit ComponentRegistry(const ComponentRegistry* fallback = &instance());

    /// Registers (or replaces) a class; names compare without case.
    void add(const std::string& className, Factory factory);
    template <class T>
    void add()
    {
        add(T::properties().className(), [](Component* owner) -> Component* { return new T(owner); });
    }
    /// Known here or in the fallback.
    bool contains(std::string_view className) const;
    /// A new component of that class owned by owner, or nullptr for an unknown class.
    Component* create(std::string_view className, Component* owner) const;
    /// The classes registered here and in the fallback.
    std::vector<std::string> classNames() const;

private:
    struct ToolkitClasses {};
    struct Entry {
        std::string name;
        Factory factory;
    };
    explicit ComponentRegistry(ToolkitClasses);
    const Entry* find(std::string_view className) const;

    std::vector<Entry> m_entries;
    const ComponentRegistry* m_fallback = nullptr;
};

} // namespace corvane::toolkit
