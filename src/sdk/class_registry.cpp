/*
 * Creates dispatch objects by class name. Factories registered in the process come first, and
 * after them a library named in the "Classes" registry key. Registered names are lowered before
 * storage and lookup. A mutex guards the factory map, and create copies the factory under the lock
 * but calls it after releasing it. createObject reaches the registry through the process-wide
 * instance and wraps the object in a Variant.
 */
#include <corvane/class_registry.h>

#include "platform/library.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <mutex>
#include <unordered_map>

namespace corvane {

namespace {

// "[Classes]" entry: "library;symbol" or just "library".
std::shared_ptr<Dispatch> createFromLibrary(std::string_view className, const std::string& entry)
{
    const auto semicolon = entry.find(';');
    const std::string library(platform::trimmed(std::string_view(entry).substr(0, semicolon)));
    // Without ';' the whole entry is the library and the symbol falls back to
    // DefaultFactorySymbol, as it also does for "lib;" with nothing after it.
    std::string symbol(semicolon == std::string::npos ? std::string_view() : platform::trimmed(std::string_view(entry).substr(semicolon + 1)));
    if (symbol.empty())
        symbol = DefaultFactorySymbol;
    auto loaded = platform::Library::load(library);
    if (!loaded)
        throw DispatchError("cannot create " + std::string(className) + ": cannot load " + library + " ("
                            + platform::Library::lastError() + ")");
    loaded->keepLoaded(); // objects it makes may outlive any handle we hold
    const auto factory = reinterpret_cast<CreateObjectFunction>(loaded->symbol(symbol.c_str()));
    if (!factory)
        throw DispatchError("cannot create " + std::string(className) + ": " + library + " has no " + symbol);
    // Copied so the factory gets a terminated C string, which a string_view need not be.
    const std::string name(className);
    Dispatch* object = factory(name.c_str());
    if (!object)
        throw DispatchError("cannot create " + name + ": " + library + " does not know the class");
    // The shared_ptr takes ownership and deletes the object with plain delete.
    return std::shared_ptr<Dispatch>(object);
}

} // namespace

struct ClassRegistry::State {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Factory> factories;
};

ClassRegistry::ClassRegistry() : m_state(std::make_unique<State>()) {}

ClassRegistry& ClassRegistry::instance()
{
    // Built on first use; C++ makes this initialization thread-safe.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(std::string_view className, Factory factory)
{
    const std::lock_guard lock(m_state->mutex);
    // Registering a name again replaces the earlier factory.
    m_state->factories[platform::lowered(className)] = std::move(factory);
}

void ClassRegistry::unregisterClass(std::string_view className)
{
    const std::lock_guard lock(m_state->mutex);
    // Erasing a name that is not registered does nothing.
    m_state->factories.erase(platform::lowered(className));
}

bool ClassRegistry::isRegistered(std::string_view className) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->factories.count(platform::lowered(className)) != 0;
}

std::shared_ptr<Dispatch> ClassRegistry::create(std::string_view className)
{
    Factory factory;
    {
        const std::lock_guard lock(m_state->mutex);
        if (const auto found = m_state->factories.find(platform::lowered(className)); found != m_state->factories.end())
            factory = found->second;
    }
    if (factory) {
        // A registered factory that returns null is an error; create does not then try the
        // registry key.
        if (auto object = factory())
            return object;
        throw DispatchError("the factory of " + std::string(className) + " made no object");
    }
    // A missing key or a blank entry ends in the unknown-class error below.
    if (const auto classes = platform::RegistryKey::open("Classes"))
        if (const auto entry = classes->readString(className); entry && !platform::trimmed(*entry).empty())
            return createFromLibrary(className, *entry);
    throw DispatchError("unknown class '" + std::string(className) + "'");
}

Variant createObject(std::string_view className)
{
    return Variant(ClassRegistry::instance().create(className));
}

} // namespace corvane
