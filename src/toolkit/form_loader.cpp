/*
 * Keeps a process-wide registry of form resources by lowercased class name, with Qt resources
 * under :/forms/ as the fallback, and applies parsed resource trees to a form. loadClassChain
 * gathers the resources of the form's class and its ancestors, with their parts, and orders them
 * base class first. A Session applies each root in turn, creating or finding components and
 * setting their properties, and records component references to resolve after all roots are
 * applied. Each component it touches stays in loading state until the end; loaded() then runs on
 * each one still alive, while on failure the loading state is cleared and the error passes on.
 */
#include "toolkit/form_loader.h"

#include "toolkit/component_registry.h"
#include "toolkit/form.h"
#include "platform/text.h"

#include <QFile>

#include <iterator>
#include <map>

namespace corvane::toolkit {

// FormResources -------------------------------------------------------------------------

namespace {

// One registration: text is used when path is empty; otherwise the file at path is read again on
// every lookup.
struct Registered {
    std::string text;
    std::string path;
    std::string fileName;
};

// A function-local static, so the map exists before the first registration; its keys are
// lowercased class names.
std::map<std::string, Registered>& registered()
{
    static std::map<std::string, Registered> map;
    return map;
}

// Gives nullopt only when the file cannot be opened.
std::optional<std::string> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // Text must be strictly longer than the suffix, so a path that is only ".Strings" does not
    // match.
    return text.size() > suffix.size() && platform::equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace

void FormResources::registerText(const std::string& className, std::string text, std::string fileName)
{
    // Registering again under the same name, in any letter case, replaces the earlier entry; a
    // text registration clears any path and a file registration clears any text.
    registered()[platform::lowered(className)] = Registered{std::move(text), {}, std::move(fileName)};
}

void FormResources::registerFile(const std::string& className, const std::string& path)
{
    registered()[platform::lowered(className)] = Registered{{}, path, path};
}

void FormResources::unregister(const std::string& className)
{
    registered().erase(platform::lowered(className));
}

std::optional<FormResources::Resource> FormResources::find(std::string_view className)
{
    auto it = registered().find(platform::lowered(className));
    if (it != registered().end()) {
        if (it->second.path.empty())
            return Resource{it->second.text, it->second.fileName};
        // A registered file that cannot be read is an error; the lookup does not fall back to the
        // built-in resource.
        auto text = readWhole(QString::fromStdString(it->second.path));
        if (!text)
            throw ResourceError(it->second.path, 0, "the resource of " + std::string(className) + " cannot be read");
        return Resource{*text, it->second.fileName};
    }
    // Unregistered classes fall back to Qt's resource system, keeping the name's case, e.g.
    // TfrmMain looks for ":/forms/TfrmMain.fmr"; with neither, the result is nullopt.
    const QString qrc = ":/forms/" + QString::fromUtf8(className.data(), qsizetype(className.size())) + ".fmr";
    if (auto text = readWhole(qrc))
        return Resource{*text, qrc.toStdString()};
    return std::nullopt;
}

// FormLoader ------------------------------------------------------------------------------

namespace {

class Session {
public:
    explicit Session(Form& form)
        : m_form(form)
    {
    }

    // Each pair is a parsed root node and the file name used in error messages.
    void run(const std::vector<std::pair<ResourceNode, std::string>>& resources)
    {
        // On any failure, everything marked so far leaves loading state and the error is rethrown;
        // loaded() is not called then.
        try {
            for (const auto& [node, file] : resources)
                applyRoot(node, file);
            resolveReferences();
        } catch (...) {
            for (Component* c : m_loaded)
                setLoading(c, false);
            throw;
        }
        // Weak references, because a loaded() handler may free other loaded components; the freed
        // ones are skipped.
        std::vector<ComponentRef<Component>> loaded(m_loaded.begin(), m_loaded.end());
        for (auto& ref : loaded) {
            if (!ref)
                continue;
            // Each component leaves loading state just before its own loaded(), so components
            // later in the list are still loading while earlier ones run loaded().
            setLoading(ref.get(), false);
            ref->loaded();
        }
    }

    static void setLoading(Component* c, bool loading);

private:
    // A reference property held back until all roots are applied, so it can name a component
    // created later; the holder is weak so a freed holder's fixup is skipped.
    struct Fixup {
        ComponentRef<Component> holder;
        Persistent* object;
        const PropertyInfo* property;
        std::string target;
        std::string path;
        std::string file;
        int line;
    };

    // A component already in loading state is not marked again, so it appears once in m_loaded and
    // gets loaded() once.
    void markLoading(Component* c)
    {
        if (c->isLoading())
            return;
        setLoading(c, true);
        m_loaded.push_back(c);
    }

    void applyRoot(const ResourceNode& node, const std::string& file)
    {
        // Each root must describe the form's class or an ancestor; every root also sets the form's
        // name.
        if (!m_form.inheritsFrom(node.className))
            throw ResourceError(file, node.line, "the resource describes " + node.className + ", and "
                                                     + m_form.className() + " does not derive from it");
        markLoading(&m_form);
        try {
            m_form.setName(node.name);
        } catch (const PropertyError& e) {
            throw ResourceError(file, node.line, e.what());
        }
        applyNode(m_form, node, file);
    }

    void applyNode(Component& component, const ResourceNode& node, const std::string& file)
    {
        for (const ResourceProperty& p : node.properties)
            applyProperty(component, component, p, file);
        for (const ResourceNode& child : node.children)
            applyChild(component, child, file);
    }

    void applyChild(Component& enclosing, const ResourceNode& node, const std::string& file)
    {
        Component* c = nullptr;
        // An inherited block must find an existing component, made by an earlier resource, of the
        // stated class or a class derived from it.
        if (node.inherited) {
            c = m_form.findComponent(node.name);
            if (!c)
                throw ResourceError(file, node.line, "inherited component " + node.name
                                                         + " does not exist (no ancestor's resource creates it)");
            if (!c->inheritsFrom(node.className))
                throw ResourceError(file, node.line, "inherited component " + node.name + " is a " + c->className()
                                                         + ", not a " + node.className);
        } else {
            // A new component's name must not already be taken in the form.
            if (m_form.findComponent(node.name))
                throw ResourceError(file, node.line, "a component named " + node.name + " already exists");
            // The form owns every new component whatever block encloses it; only the parent comes
            // from the enclosing node.
            c = m_form.componentClasses().create(node.className, &m_form);
            if (!c)
                throw ResourceError(file, node.line, "unknown class " + node.className + " (component " + node.name + ")");
            markLoading(c);
            try {
                c->setName(node.name);
            } catch (const PropertyError& e) {
                throw ResourceError(file, node.line, e.what());
            }
            // Non-visual components directly under the root get no parent; any other component
            // must accept the enclosing one as parent, e.g. a control inside a panel's block.
            const bool rootLevelNonVisual = &enclosing == &m_form && !dynamic_cast<Control*>(c);
            if (!rootLevelNonVisual && !c->setParentComponent(enclosing))
                throw ResourceError(file, node.line, "a " + c->className() + " (" + node.name + ") cannot be placed in "
                                                         + enclosing.displayName());
        }
        // Needed for inherited components not yet marked in this session; for a new one it does
        // nothing, as it was marked at creation.
        markLoading(c);
        // A form field with the component's name is set to it; a field of an unfitting type is an
        // error.
        if (const FieldInfo* field = m_form.propertyTable().findField(node.name))
            if (!field->assign(m_form, c))
                throw ResourceError(file, node.line, "field " + node.name + " of " + m_form.className() + " is a "
                                                         + field->typeName() + ", and the resource makes a " + c->className());
        applyNode(*c, node, file);
    }

    void applyProperty(Component& holder, Persistent& object, const ResourceProperty& p, const std::string& file)
    {
        const ResourceValue& v = p.value;
        try {
            // String lists as the old format writes them: Items.Strings = ('a' 'b').
            if (v.kind == ResourceValue::Kind::List && endsWithNoCase(p.path, ".Strings")) {
                const std::string prefix = p.path.substr(0, p.path.size() - 8);
                ResolvedProperty r = resolvePropertyPath(object, prefix);
                // Only an owned object property, not a reference, can take a list.
                if (r.property->kind() != PropertyKind::Class || r.property->isReference())
                    wrongKind(object, p, file, *r.property);
                Persistent* list = r.property->object(*r.object);
                if (!list)
                    throw ResourceError(file, p.line, "property \"" + prefix + "\" of " + object.displayName() + " is empty");
                list->assignList(texts(v, p, file));
                return;
            }
            ResolvedProperty r = resolvePropertyPath(object, p.path);
            const PropertyInfo& info = *r.property;
            Persistent& target = *r.object;
            using K = ResourceValue::Kind;
            // Each property kind accepts only some value kinds; any other pairing ends in
            // wrongKind, which throws.
            switch (info.kind()) {
            case PropertyKind::Integer:
                // A number sets the ordinal; an identifier, or a string when the property has
                // integer names, goes through the property's text form.
                if (v.kind == K::Integer)
                    info.setOrdinal(target, v.integer);
                else if (v.kind == K::Identifier || (v.kind == K::String && info.hasIntegerNames()))
                    info.setText(target, v.text); // clRed, mrOk, 'Ctrl+S'
                else
                    wrongKind(object, p, file, info);
                return;
            case PropertyKind::Char:
                if (v.kind == K::Integer)
                    info.setOrdinal(target, v.integer);
                else if (v.kind == K::String)
                    info.setText(target, v.text);
                else
                    wrongKind(object, p, file, info);
                return;
            case PropertyKind::Enumeration:
                if (v.kind != K::Identifier)
                    wrongKind(object, p, file, info);
                info.setText(target, v.text);
                return;
            case PropertyKind::Set: {
                if (v.kind != K::Set)
                    wrongKind(object, p, file, info);
                // The set's members are joined back into text for setText, e.g. akLeft and akTop
                // give "[akLeft,akTop]".
                std::string text = "[";
                for (std::size_t i = 0; i < v.set.size(); ++i)
                    text += (i ? "," : "") + v.set[i];
                info.setText(target, text + "]");
                return;
            }
            case PropertyKind::Float:
                if (v.kind == K::Integer)
                    info.setFloat(target, double(v.integer));
                else if (v.kind == K::Float)
                    info.setFloat(target, v.number);
                else
                    wrongKind(object, p, file, info);
                return;
            case PropertyKind::String:
            case PropertyKind::WideString:
                if (v.kind != K::String)
                    wrongKind(object, p, file, info);
                info.setText(target, v.text);
                return;
            case PropertyKind::Variant:
                switch (v.kind) {
                case K::Integer: info.setValue(target, corvane::Variant(v.integer)); return;
                case K::Float: info.setValue(target, corvane::Variant(v.number)); return;
                case K::String: info.setValue(target, corvane::Variant(v.text)); return;
                case K::Identifier:
                    // Only a True or False identifier, in any case, becomes a Variant (a boolean);
                    // any other identifier falls to wrongKind.
                    if (platform::equalsNoCase(v.text, "True") || platform::equalsNoCase(v.text, "False")) {
                        info.setValue(target, corvane::Variant(platform::equalsNoCase(v.text, "True")));
                        return;
                    }
                    break;
                default: break;
                }
                wrongKind(object, p, file, info);
                return;
            // A handler is named by an identifier and passed on as text.
            case PropertyKind::Method:
                if (v.kind != K::Identifier)
                    wrongKind(object, p, file, info);
                info.setText(target, v.text);
                return;
            case PropertyKind::Class:
                applyClass(holder, object, target, info, p, file);
                return;
            }
        } catch (const PropertyError& e) {
            // Property and out-of-range errors are rethrown as ResourceError carrying this file
            // and line.
            throw ResourceError(file, p.line, e.what());
        } catch (const std::out_of_range& e) {
            throw ResourceError(file, p.line, "property \"" + p.path + "\" of " + object.displayName() + ": " + e.what());
        }
    }

    void applyClass(Component& holder, Persistent& object, Persistent& target, const PropertyInfo& info,
                    const ResourceProperty& p, const std::string& file)
    {
        const ResourceValue& v = p.value;
        using K = ResourceValue::Kind;
        // References are recorded as fixups rather than set now, since they may name a component
        // that a later block or root creates.
        if (info.isReference()) {
            if (v.kind != K::Identifier)
                wrongKind(object, p, file, info);
            if (info.isReadOnly())
                throw ResourceError(file, p.line, "property \"" + p.path + "\" of " + object.displayName() + " is read-only");
            m_fixups.push_back(Fixup{ComponentRef<Component>(&holder), &target, &info, v.text, p.path, file, p.line});
            return;
        }
        // An owned nested object is filled in place; it must exist already.
        Persistent* nested = info.object(target);
        if (!nested)
            throw ResourceError(file, p.line, "property \"" + p.path + "\" of " + object.displayName() + " is empty");
        switch (v.kind) {
        case K::List: nested->assignList(texts(v, p, file)); return;
        case K::Collection:
            // A collection is cleared first, so the resource gives its whole content; each item's
            // properties go to a freshly added element.
            nested->clearCollection();
            for (const auto& item : v.items) {
                Persistent* element = nested->addCollectionItem();
                for (const ResourceProperty& ip : item)
                    applyProperty(holder, *element, ip, file);
            }
            return;
        case K::Binary: nested->assignBinary(v.text); return;
        case K::String:
            // A string fits only objects that take text of their own; otherwise it ends in
            // wrongKind.
            if (nested->hasObjectText()) {
                nested->setObjectText(v.text);
                return;
            }
            break;
        default: break;
        }
        wrongKind(object, p, file, info);
    }

    // Strings and identifiers keep their text and integers become decimal text, e.g. 12 gives
    // "12"; any other element is an error reported at its own line or, when it has none, at the
    // property's.
    static std::vector<std::string> texts(const ResourceValue& v, const ResourceProperty& p, const std::string& file)
    {
        std::vector<std::string> out;
        for (const ResourceValue& e : v.list) {
            switch (e.kind) {
            case ResourceValue::Kind::String:
            case ResourceValue::Kind::Identifier: out.push_back(e.text); break;
            case ResourceValue::Kind::Integer: out.push_back(std::to_string(e.integer)); break;
            default:
                throw ResourceError(file, e.line ? e.line : p.line,
                                    "property \"" + p.path + "\": a list of texts cannot hold " + e.describe());
            }
        }
        return out;
    }

    [[noreturn]] static void wrongKind(const Persistent& object, const ResourceProperty& p, const std::string& file,
                                       const PropertyInfo& info)
    {
        throw ResourceError(file, p.line, "property \"" + p.path + "\" of " + object.displayName() + ": "
                                              + p.value.describe() + " does not fit a " + kindName(info.kind())
                                              + " property");
    }

    void resolveReferences()
    {
        // Runs after all roots, in the order the fixups were recorded, so a reference may name any
        // component of the form.
        for (const Fixup& f : m_fixups) {
            if (!f.holder)
                continue;
            // The form's own name, compared without case, resolves to the form itself.
            Component* target = platform::equalsNoCase(m_form.name(), f.target) ? &m_form : m_form.findComponent(f.target);
            if (!target)
                throw ResourceError(f.file, f.line, "property \"" + f.path + "\" of " + f.holder->displayName()
                                                        + ": no component named " + f.target);
            try {
                f.property->setReference(*f.object, target);
            } catch (const PropertyError& e) {
                throw ResourceError(f.file, f.line, e.what());
            }
        }
    }

    Form& m_form;
    std::vector<Component*> m_loaded;
    std::vector<Fixup> m_fixups;
};

} // namespace

void Session::setLoading(Component* c, bool loading)
{
    FormLoader::setLoading(*c, loading);
}

void FormLoader::setLoading(Component& component, bool loading)
{
    component.setLoading(loading);
}

void FormLoader::apply(Form& form, const std::vector<std::pair<ResourceNode, std::string>>& resources)
{
    // The session lives only for this call; its fixups and its list of loaded components are not
    // kept.
    Session(form).run(resources);
}

void FormLoader::loadText(Form& form, std::string_view text, const std::string& fileName)
{
    std::vector<std::pair<ResourceNode, std::string>> list;
    list.emplace_back(ResourceReader::parse(text, fileName), fileName);
    apply(form, list);
}

void FormLoader::loadFile(Form& form, const std::string& path)
{
    std::vector<std::pair<ResourceNode, std::string>> list;
    list.emplace_back(ResourceReader::readFile(path), path);
    apply(form, list);
}

void FormLoader::loadClassChain(Form& form)
{
    std::vector<std::pair<ResourceNode, std::string>> chain;
    // Walks from the form's most derived class toward Form; Form's own class and its ancestors
    // contribute no resource.
    for (const PropertyTable* t = &form.propertyTable(); t; t = t->parent()) {
        if (platform::equalsNoCase(t->className(), Form::properties().className()))
            break;
        auto resource = FormResources::find(t->className());
        // Classes without a resource are skipped, so a class with none of its own still gets its
        // ancestors' resources.
        if (!resource)
            continue;
        std::vector<std::pair<ResourceNode, std::string>> level;
        level.emplace_back(ResourceReader::parse(resource->text, resource->fileName), resource->fileName);
        // Parts follow their class's main resource, in the order resourceParts gives; a missing
        // part is an error.
        for (const std::string& partName : form.resourceParts(t->className())) {
            auto part = FormResources::find(partName);
            if (!part)
                throw ResourceError(partName + ".fmr", 0, "the resource part " + partName + " of " + t->className()
                                                              + " does not exist");
            level.emplace_back(ResourceReader::parse(part->text, part->fileName), part->fileName);
        }
        // Only the main resource decides whether the walk goes on: an inherited one needs an
        // ancestor's resource before it.
        const bool inherited = level.front().first.inherited;
        // Inserting each level at the front puts base classes first, e.g. the base class's
        // resource and its parts, then the derived class's.
        chain.insert(chain.begin(), std::make_move_iterator(level.begin()), std::make_move_iterator(level.end()));
        if (!inherited)
            break;
    }
    // An inherited resource still at the front means no ancestor supplied the resource it builds
    // on.
    if (!chain.empty() && chain.front().first.inherited)
        throw ResourceError(chain.front().second, chain.front().first.line,
                            "an inherited resource, and no ancestor of " + form.className() + " has a resource");
    // With no resource anywhere in the chain nothing is applied, and no loaded() runs.
    if (!chain.empty())
        apply(form, chain);
}

} // namespace corvane::toolkit
