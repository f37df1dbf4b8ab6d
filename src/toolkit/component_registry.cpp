/*
 * Maps class names to factories, comparing names without case, with an optional fallback registry.
 * Lookups search this registry's own entries first and then the fallback chain, so a local entry
 * shadows a fallback class of the same name. instance() builds the toolkit's registry with no
 * fallback, while every other registry falls back on it by default.
 */
#include "toolkit/component_registry.h"

#include "toolkit/animate.h"
#include "toolkit/bit_btn.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/custom_control.h"
#include "toolkit/edit.h"
#include "toolkit/group_box.h"
#include "toolkit/label.h"
#include "toolkit/list_view.h"
#include "toolkit/mask_edit.h"
#include "toolkit/memo.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/panel.h"
#include "toolkit/radio_button.h"
#include "toolkit/speed_button.h"
#include "toolkit/spin_edit.h"
#include "toolkit/splitter.h"
#include "toolkit/string_grid.h"
#include "toolkit/tab_sheet.h"
#include "toolkit/tool_bar.h"
#include "toolkit/tool_button.h"
#include "platform/text.h"

#include <algorithm>

namespace corvane::toolkit {

ComponentRegistry::ComponentRegistry(const ComponentRegistry* fallback)
    : m_fallback(fallback)
{
}

// This constructor leaves m_fallback null. Each name comes from that class's property table, for
// example "TComboBox".
ComponentRegistry::ComponentRegistry(ToolkitClasses)
{
    add<Animate>();
    add<BitBtn>();
    add<Button>();
    add<CheckBox>();
    add<ComboBox>();
    add<Edit>();
    add<GroupBox>();
    add<Label>();
    add<ListView>();
    add<MainMenu>();
    add<MaskEdit>();
    add<Memo>();
    add<MenuItem>();
    add<PageControl>();
    add<Panel>();
    add<PopupMenu>();
    add<RadioButton>();
    add<SpeedButton>();
    add<SpinEdit>();
    add<Splitter>();
    add<StringGrid>();
    add<TabSheet>();
    add<ToolBar>();
    add<ToolButton>();
}

ComponentRegistry& ComponentRegistry::instance()
{
    // Allocated on the first call and never deleted, so references to it stay valid during static
    // destruction.
    static ComponentRegistry* registry = new ComponentRegistry(ToolkitClasses{});
    return *registry;
}

void ComponentRegistry::add(const std::string& className, Factory factory)
{
    // Replacing an entry keeps its place and its original spelling, and changes only the factory.
    for (Entry& e : m_entries)
        if (platform::equalsNoCase(e.name, className)) {
            e.factory = std::move(factory);
            return;
        }
    m_entries.push_back(Entry{className, std::move(factory)});
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::string_view className) const
{
    for (const Entry& e : m_entries)
        if (platform::equalsNoCase(e.name, className))
            return &e;
    return nullptr;
}

bool ComponentRegistry::contains(std::string_view className) const
{
    // Recurses down the fallback chain.
    return find(className) || (m_fallback && m_fallback->contains(className));
}

Component* ComponentRegistry::create(std::string_view className, Component* owner) const
{
    // A local entry is always preferred over the fallback, even when the fallback knows the same
    // name.
    if (const Entry* e = find(className))
        return e->factory(owner);
    // Gives nullptr only when no registry in the chain knows the class.
    return m_fallback ? m_fallback->create(className, owner) : nullptr;
}

std::vector<std::string> ComponentRegistry::classNames() const
{
    // The fallback's names come first. A local name is added only if no name already there matches
    // it without case, so a shadowing class is listed once, in the fallback's spelling.
    std::vector<std::string> out = m_fallback ? m_fallback->classNames() : std::vector<std::string>{};
    for (const Entry& e : m_entries)
        if (std::none_of(out.begin(), out.end(), [&](const std::string& name) { return platform::equalsNoCase(name, e.name); }))
            out.push_back(e.name);
    return out;
}

} // namespace corvane::toolkit
