#pragma once

#include "toolkit/export.h"
#include "toolkit/resource_reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvane::toolkit {

class Component;
class Form;

/// Where the resource of a form class comes from. A resource registered here wins;
/// otherwise the Qt resource ":/forms/<ClassName>.fmr" is used, so a library keeps its
/// forms' .fmr files next to their code and compiles them in with qt_add_resources(...
/// PREFIX "/forms"). Tests and tools may register texts or files directly.
class CORVANE_TOOLKIT_API FormResources {
public:
    struct Resource {
        std::string text;
        std::string fileName; ///< for error messages
    };
    static void registerText(const std::string& className, std::string text, std::string fileName);
    static void registerFile(const std::string& className, const std::string& path);
    static void unregister(const std::string& className);
    static std::optional<Resource> find(std::string_view className);
};

/// Applies form resources to forms: sets published properties by name in their stored
/// order, creates the components that "object" blocks name (through the
/// ComponentRegistry, owned by the form, placed in the enclosing control), changes the
/// ones that "inherited" blocks name, binds events to the form class's named handlers
/// and its fields to the components of the same name. While a load runs, every
/// component it touches is loading (isLoading()); references (FocusControl = edName) are
/// resolved at the end, then loaded() runs for each component in the order they were
/// read. Errors name the resource file, the line and the property or class.
class CORVANE_TOOLKIT_API FormLoader {
public:
    /// Loads the resources of the form's class chain, base class first, down to the
    /// form's own class. A class without a resource is skipped; the chain starts at the
    /// nearest "object" (non-inherited) resource.
    static void loadClassChain(Form& form);
    static void loadText(Form& form, std::string_view text, const std::string& fileName);
    static void loadFile(Form& form, const std::string& path);
    /// Loads several parsed resources as one load (base first).
    static void apply(Form& form, const std::vector<std::pair<ResourceNode, std::string>>& resources);
    /// Puts a component into or out of the loading state (for code that builds forms
    /// from other sources).
    static void setLoading(Component& component, bool loading);
};

} // namespace corvane::toolkit
