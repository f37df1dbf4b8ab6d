/*
 * Ties each Control to the QWidget it is drawn as and keeps the control tree. A static map from
 * widget to control lets controlOf find the control behind any widget; the constructor registers
 * the widget and routes its events through a bridge, and the destructor undoes those steps before
 * deleting the widget. setParent moves the control and its widget together, keeps m_controls and
 * the windowed-only m_tabList in step through insertChild and removeChild, re-inherits font,
 * colour and hints, and realigns both parents of an aligned control.
 */
#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/color.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/widget_bridge.h"

#include <QWidget>

#include <unordered_map>

// A control's place in the tree (owner, parent, children, the widget it is drawn as)
// and its published properties. Geometry, appearance and input live in control_*.cpp.

namespace corvane::toolkit {

namespace {

// Function-local static, so the map exists before the first Control is built; the constructor
// fills it and the destructor erases the entry.
std::unordered_map<const QWidget*, Control*>& widgetControls()
{
    static std::unordered_map<const QWidget*, Control*> map;
    return map;
}

} // namespace

// Control ------------------------------------------------------------------------------

Control::Control(Component* owner, QWidget* widget)
    : Component(owner)
    , m_widget(widget)
    , m_bridge(std::make_unique<detail::ControlBridge>(*this))
{
    detail::installApplicationHooks();
    // Registering the widget lets controlOf map it, and any inner widget with no control of its
    // own, back to this control.
    widgetControls()[widget] = this;
    // The bridge sees each widget event before the widget handles it; the destructor removes it
    // again before deleting the widget.
    widget->installEventFilter(m_bridge.get());
    // The mouse events of a control are its own: one its widget leaves unhandled does not
    // reach the parent control too.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    // A paint-over widget gets a back-pointer to this control, cleared in the destructor and set
    // again by setParent.
    if (auto* target = dynamic_cast<detail::PaintOverTarget*>(widget))
        target->paintControl = this;
    // Starts hidden; applyVisibility shows it only once the control is visible and has a parent.
    widget->hide();
    // Runs on each change of m_font. A change from outside turns ParentFont off, while one made by
    // parentFontChanged (with m_settingFont set) keeps it on; the widget is updated and each child
    // re-inherits if it still follows its parent.
    m_font.onChange = [this](Font&) {
        if (!m_settingFont)
            m_parentFont = false;
        applyFont();
        for (Control* child : m_controls)
            child->parentFontChanged();
        fontChanged();
    };
    // The handler is installed after m_font is built, so the starting font is applied by hand
    // here.
    applyFont();
}

Control::~Control()
{
    beginDestroy();
    if (m_widget) {
        m_widget->removeEventFilter(m_bridge.get());
        if (auto* target = dynamic_cast<detail::PaintOverTarget*>(m_widget.data()))
            target->paintControl = nullptr;
    }
    m_bridge->detach();
    // Owned child controls are destroyed here, and each one's destructor calls removeChild, so
    // only children owned elsewhere are left for the loop below.
    destroyComponents();
    // Child controls owned by someone else stay alive, without a parent.
    while (!m_controls.empty())
        m_controls.back()->setParent(nullptr);
    if (m_parent)
        m_parent->removeChild(this);
    // m_widget is a QPointer: if Qt already deleted the widget, both calls get nullptr and do
    // nothing.
    widgetControls().erase(m_widget.data());
    delete m_widget.data();
}

void Control::beforeDestruction()
{
    Component::beforeDestruction();
}

const PropertyTable& Control::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TControl", Component::properties())
            .add("Left", &Control::left, &Control::setLeft)
            .add("Top", &Control::top, &Control::setTop)
            .add("Width", &Control::width, &Control::setWidth)
            .add("Height", &Control::height, &Control::setHeight)
            .addEnum("Align", &Control::align, &Control::setAlign,
                     {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"})
            .addSet("Anchors", &Control::anchors, &Control::setAnchors, {"akLeft", "akTop", "akRight", "akBottom"})
            .add("Visible", &Control::visible, &Control::setVisible)
            .add("Enabled", &Control::enabled, &Control::setEnabled)
            .add("Hint", &Control::hint, &Control::setHint)
            .add("ShowHint", &Control::showHint, &Control::setShowHint)
            .add("ParentShowHint", &Control::parentShowHint, &Control::setParentShowHint)
            .addObject("Font", static_cast<Font& (Control::*)()>(&Control::font))
            .add("ParentFont", &Control::parentFont, &Control::setParentFont)
            .add("Color", &Control::color, &Control::setColor)
            .add("ParentColor", &Control::parentColor, &Control::setParentColor)
            .add("Ctl3D", &Control::ctl3D, &Control::setCtl3D)
            .addInt("Cursor", &Control::cursor, &Control::setCursor, cursorNames())
            .addEnum("BiDiMode", &Control::biDiMode, &Control::setBiDiMode,
                     {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"})
            .addReference("PopupMenu", &Control::popupMenu, &Control::setPopupMenu)
            .add("TabOrder", &Control::tabOrder, &Control::setTabOrder)
            .add("TabStop", &Control::tabStop, &Control::setTabStop)
            .addEvent("OnClick", &Control::onClick)
            .addEvent("OnDblClick", &Control::onDblClick)
            .addEvent("OnEnter", &Control::onEnter)
            .addEvent("OnExit", &Control::onExit)
            .addEvent("OnResize", &Control::onResize)
            .addEvent("OnKeyDown", &Control::onKeyDown)
            .addEvent("OnKeyUp", &Control::onKeyUp)
            .addEvent("OnKeyPress", &Control::onKeyPress)
            .addEvent("OnMouseDown", &Control::onMouseDown)
            .addEvent("OnMouseUp", &Control::onMouseUp)
            .addEvent("OnMouseMove", &Control::onMouseMove);
    return table;
}

Control* Control::controlOf(const QWidget* widget)
{
    auto& map = widgetControls();
    // Walks up Qt's widget parents to the first registered widget, so a viewport inside a view
    // resolves to the view's control; nullptr if none is found.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = map.find(w);
        if (it != map.end())
            return it->second;
    }
    return nullptr;
}

// Parent and children --------------------------------------------------------------------

void Control::setParent(Control* parent)
{
    if (parent == m_parent)
        return;
    // containsControl(parent) is true when parent lies inside this control, so the move would make
    // a cycle.
    if (parent && (parent == this || containsControl(parent)))
        throw PropertyError(displayName() + ": a control cannot be placed inside itself");
    Control* old = m_parent;
    if (old)
        old->removeChild(this);
    m_parent = parent;
    if (m_widget) {
        // Child widgets go into the parent's container widget, which may differ from its main
        // widget.
        m_widget->setParent(parent ? parent->containerWidget() : nullptr);
        if (auto* target = dynamic_cast<detail::PaintOverTarget*>(m_widget.data()))
            target->paintControl = this;
    }
    if (parent) {
        parent->insertChild(this);
        // These run after m_parent is set because each reads it; each does nothing when its Parent
        // flag is off.
        parentFontChanged();
        parentColorChanged();
        parentShowHintChanged();
        recordAnchorOrigin();
    }
    applyGeometry();
    applyVisibility();
    // An aligned control frees space in the old parent and takes space in the new one, so both lay
    // out again.
    if (old && m_align != Align::None)
        old->realign();
    if (parent && m_align != Align::None)
        parent->realign();
}

bool Control::containsControl(const Control* control) const
{
    // With form > panel > button, form->containsControl(button) is true and
    // button->containsControl(form) is false.
    for (const Control* c = control; c; c = c->m_parent)
        if (c == this)
            return true;
    return false;
}

Form* Control::parentForm() const
{
    const Control* c = this;
    while (c->m_parent)
        c = c->m_parent;
    // The root of the chain, or nullptr when that root is not a Form.
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

bool Control::setParentComponent(Component& parent)
{
    auto* control = dynamic_cast<Control*>(&parent);
    if (!control || !control->acceptsControls())
        return false;
    setParent(control);
    return true;
}

void Control::insertChild(Control* child)
{
    m_controls.push_back(child);
    // Only windowed children join the tab list.
    if (child->m_windowed)
        m_tabList.push_back(child);
    controlsChanged();
}

void Control::removeChild(Control* child)
{
    if (Form* form = parentForm())
        form->defocusControl(child);
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), child), m_controls.end());
    m_tabList.erase(std::remove(m_tabList.begin(), m_tabList.end(), child), m_tabList.end());
    // Skipped while this control is being destroyed, so the subclass hook never runs on a
    // half-destroyed parent.
    if (!isDestroying())
        controlsChanged();
}

void Control::loaded()
{
    Component::loaded();
    // realign is held while loading, so the layout is done once here, after the tab list is fixed
    // up.
    fixupTabList();
    realign();
}

} // namespace corvane::toolkit
