#include "toolkit/control.h"

#include "toolkit/application.h"
#include "toolkit/color.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/widget_bridge.h"
#include "platform/text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace corvane::toolkit {

namespace {

std::unordered_map<const QWidget*, Control*>& widgetControls()
{
    static std::unordered_map<const QWidget*, Control*> map;
    return map;
}

MouseButton mouseButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Left;
    }
}

struct CursorName {
    const char* name;
    int value;
    Qt::CursorShape shape;
};

constexpr CursorName cursors[] = {
    {"crDefault", 0, Qt::ArrowCursor},        {"crNone", -1, Qt::BlankCursor},
    {"crArrow", -2, Qt::ArrowCursor},         {"crCross", -3, Qt::CrossCursor},
    {"crIBeam", -4, Qt::IBeamCursor},         {"crSizeNESW", -6, Qt::SizeBDiagCursor},
    {"crSizeNS", -7, Qt::SizeVerCursor},      {"crSizeNWSE", -8, Qt::SizeFDiagCursor},
    {"crSizeWE", -9, Qt::SizeHorCursor},      {"crUpArrow", -10, Qt::UpArrowCursor},
    {"crHourGlass", -11, Qt::WaitCursor},     {"crDrag", -12, Qt::DragMoveCursor},
    {"crNoDrop", -13, Qt::ForbiddenCursor},   {"crHSplit", -14, Qt::SplitHCursor},
    {"crVSplit", -15, Qt::SplitVCursor},      {"crMultiDrag", -16, Qt::DragCopyCursor},
    {"crSQLWait", -17, Qt::WaitCursor},       {"crNo", -18, Qt::ForbiddenCursor},
    {"crAppStart", -19, Qt::BusyCursor},      {"crHelp", -20, Qt::WhatsThisCursor},
    {"crHandPoint", -21, Qt::PointingHandCursor}, {"crSizeAll", -22, Qt::SizeAllCursor},
};

} // namespace

// Helpers ------------------------------------------------------------------------------

const IntegerNames& cursorNames()
{
    static const IntegerNames names{
        [](std::int64_t v) -> std::optional<std::string> {
            for (const CursorName& c : cursors)
                if (c.value == v)
                    return std::string(c.name);
            return std::nullopt;
        },
        [](std::string_view name) -> std::optional<std::int64_t> {
            for (const CursorName& c : cursors)
                if (platform::equalsNoCase(c.name, name))
                    return c.value;
            return std::nullopt;
        }};
    return names;
}

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    ShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s += Shift::Shift;
    if (modifiers & Qt::AltModifier)
        s += Shift::Alt;
    if (modifiers & Qt::ControlModifier)
        s += Shift::Ctrl;
    if (buttons & Qt::LeftButton)
        s += Shift::Left;
    if (buttons & Qt::RightButton)
        s += Shift::Right;
    if (buttons & Qt::MiddleButton)
        s += Shift::Middle;
    return s;
}

int virtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return Key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return Key::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control: return Key::Control;
    case Qt::Key_Alt: return Key::Menu;
    case Qt::Key_Pause: return Key::Pause;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::Prior;
    case Qt::Key_PageDown: return Key::Next;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_Semicolon: return 186;
    default: return 0;
    }
}

std::string shortHint(const std::string& hint)
{
    const std::size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

bool detail::ControlBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_control || !watched->isWidgetType())
        return false;
    return m_control->handleWidgetEvent(static_cast<QWidget*>(watched), event);
}

// Control ------------------------------------------------------------------------------

Control::Control(Component* owner, QWidget* widget)
    : Component(owner)
    , m_widget(widget)
    , m_bridge(std::make_unique<detail::ControlBridge>(*this))
{
    detail::installApplicationHooks();
    widgetControls()[widget] = this;
    widget->installEventFilter(m_bridge.get());
    // The mouse events of a control are its own: one its widget leaves unhandled does not
    // reach the parent control too.
    widget->setAttribute(Qt::WA_NoMousePropagation);
    if (auto* target = dynamic_cast<detail::PaintOverTarget*>(widget))
        target->paintControl = this;
    widget->hide();
    m_font.onChange = [this](Font&) {
        if (!m_settingFont)
            m_parentFont = false;
        applyFont();
        for (Control* child : m_controls)
            child->parentFontChanged();
        fontChanged();
    };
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
    destroyComponents();
    // Child controls owned by someone else stay alive, without a parent.
    while (!m_controls.empty())
        m_controls.back()->setParent(nullptr);
    if (m_parent)
        m_parent->removeChild(this);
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
    if (parent && (parent == this || containsControl(parent)))
        throw PropertyError(displayName() + ": a control cannot be placed inside itself");
    Control* old = m_parent;
    if (old)
        old->removeChild(this);
    m_parent = parent;
    if (m_widget) {
        m_widget->setParent(parent ? parent->containerWidget() : nullptr);
        if (auto* target = dynamic_cast<detail::PaintOverTarget*>(m_widget.data()))
            target->paintControl = this;
    }
    if (parent) {
        parent->insertChild(this);
        parentFontChanged();
        parentColorChanged();
        parentShowHintChanged();
        recordAnchorOrigin();
    }
    applyGeometry();
    applyVisibility();
    if (old && m_align != Align::None)
        old->realign();
    if (parent && m_align != Align::None)
        parent->realign();
}

bool Control::containsControl(const Control* control) const
{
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
    if (!isDestroying())
        controlsChanged();
}

// Geometry -----------------------------------------------------------------------------

void Control::setBounds(int left, int top, int width, int height)
{
    setBoundsInternal(left, top, width, height, false);
}

void Control::setBoundsInternal(int left, int top, int width, int height, bool fromLayout)
{
    width = std::max(0, width);
    height = std::max(0, height);
    const bool resized = width != m_width || height != m_height;
    const bool moved = left != m_left || top != m_top;
    if (moved || resized) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        applyGeometry();
    }
    if (!fromLayout)
        recordAnchorOrigin();
    if (resized) {
        realign();
        this->resized();
    }
    if ((moved || resized) && !fromLayout && m_parent && m_align != Align::None)
        m_parent->realign();
}

void Control::applyGeometry()
{
    if (m_widget)
        m_widget->setGeometry(m_left, m_top, m_width, m_height);
}

QRect Control::clientRect() const
{
    return QRect(0, 0, clientWidth(), clientHeight());
}

void Control::setAlign(Align align)
{
    if (align == m_align)
        return;
    m_align = align;
    if (m_parent)
        m_parent->realign();
}

void Control::setAnchors(Anchors anchors)
{
    m_anchors = anchors;
    recordAnchorOrigin();
}

void Control::recordAnchorOrigin()
{
    if (!m_parent) {
        m_anchorValid = false;
        return;
    }
    m_anchorRect = boundsRect();
    m_anchorParentSize = QSize(m_parent->clientWidth(), m_parent->clientHeight());
    m_anchorValid = true;
}

void Control::applyAnchors()
{
    if (!m_parent || m_align != Align::None)
        return;
    if (!m_anchorValid) {
        recordAnchorOrigin();
        return;
    }
    const QSize now(m_parent->clientWidth(), m_parent->clientHeight());
    auto axis = [](bool low, bool high, int pos, int size, int oldParent, int newParent, int& outPos, int& outSize) {
        outPos = pos;
        outSize = size;
        const int delta = newParent - oldParent;
        if (high) {
            if (low)
                outSize = size + delta;
            else
                outPos = pos + delta;
        } else if (!low && oldParent > 0) {
            const int centre = pos + size / 2;
            outPos = int(std::lround(double(centre) * newParent / oldParent)) - size / 2;
        }
    };
    int l, w, t, h;
    axis(m_anchors.has(Anchor::Left), m_anchors.has(Anchor::Right), m_anchorRect.x(), m_anchorRect.width(),
         m_anchorParentSize.width(), now.width(), l, w);
    axis(m_anchors.has(Anchor::Top), m_anchors.has(Anchor::Bottom), m_anchorRect.y(), m_anchorRect.height(),
         m_anchorParentSize.height(), now.height(), t, h);
    setBoundsInternal(l, t, w, h, true);
}

void Control::realign()
{
    if (m_alignDisabled > 0 || isLoading()) {
        m_realignPending = true;
        return;
    }
    if (m_aligning)
        return;
    m_aligning = true;
    m_realignPending = false;
    QRect rect = clientRect();
    alignControls(rect);
    for (Control* child : m_controls)
        if (child->m_align == Align::None)
            child->applyAnchors();
    m_aligning = false;
}

void Control::enableAlign()
{
    if (m_alignDisabled > 0 && --m_alignDisabled == 0 && m_realignPending)
        realign();
}

void Control::alignControls(QRect& rect)
{
    int x0 = rect.left(), y0 = rect.top(), x1 = rect.left() + rect.width(), y1 = rect.top() + rect.height();
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align a : order) {
        std::vector<Control*> list;
        for (Control* c : m_controls)
            if (c->m_align == a && c->m_visible)
                list.push_back(c);
        auto key = [a](const Control* c) {
            switch (a) {
            case Align::Top: return c->m_top;
            case Align::Bottom: return -(c->m_top + c->m_height);
            case Align::Left: return c->m_left;
            case Align::Right: return -(c->m_left + c->m_width);
            default: return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](const Control* p, const Control* q) { return key(p) < key(q); });
        for (Control* c : list) {
            const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
            switch (a) {
            case Align::Top:
                c->setBoundsInternal(x0, y0, w, c->m_height, true);
                y0 += c->m_height;
                break;
            case Align::Bottom:
                c->setBoundsInternal(x0, y1 - c->m_height, w, c->m_height, true);
                y1 -= c->m_height;
                break;
            case Align::Left:
                c->setBoundsInternal(x0, y0, c->m_width, h, true);
                x0 += c->m_width;
                break;
            case Align::Right:
                c->setBoundsInternal(x1 - c->m_width, y0, c->m_width, h, true);
                x1 -= c->m_width;
                break;
            case Align::Client: c->setBoundsInternal(x0, y0, w, h, true); break;
            case Align::None: break;
            }
        }
    }
    rect = QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Control::bringToFront()
{
    if (m_widget)
        m_widget->raise();
    if (m_parent) {
        auto& list = m_parent->m_controls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.push_back(this);
    }
}

void Control::sendToBack()
{
    if (m_widget)
        m_widget->lower();
    if (m_parent) {
        auto& list = m_parent->m_controls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        list.insert(list.begin(), this);
    }
}

// State ------------------------------------------------------------------------------------

void Control::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    applyVisibility();
    visibleChanged();
    if (m_parent && m_align != Align::None)
        m_parent->realign();
}

void Control::applyVisibility()
{
    if (m_widget)
        m_widget->setVisible(m_visible && m_parent != nullptr);
}

bool Control::showing() const
{
    return m_widget && m_widget->isVisible();
}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_widget)
        m_widget->setEnabled(enabled);
    enabledChanged();
    invalidate();
}

void Control::setHint(const std::string& hint)
{
    m_hint = hint;
    applyHint();
}

void Control::setShowHint(bool show)
{
    m_parentShowHint = false;
    if (show == m_showHint)
        return;
    m_showHint = show;
    applyHint();
    for (Control* child : m_controls)
        child->parentShowHintChanged();
}

void Control::setParentShowHint(bool parent)
{
    m_parentShowHint = parent;
    parentShowHintChanged();
}

void Control::parentShowHintChanged()
{
    if (!m_parentShowHint || !m_parent || m_parent->m_showHint == m_showHint)
        return;
    m_showHint = m_parent->m_showHint;
    applyHint();
    for (Control* child : m_controls)
        child->parentShowHintChanged();
}

void Control::applyHint()
{
    if (!m_widget)
        return;
    m_widget->setToolTip(m_showHint ? QString::fromStdString(shortHint(m_hint)) : QString());
    m_widget->setToolTipDuration(Application::instance().hintHidePause());
}

void Control::setParentFont(bool parent)
{
    m_parentFont = parent;
    parentFontChanged();
}

void Control::parentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    m_settingFont = true;
    m_font.assign(m_parent->m_font);
    m_settingFont = false;
}

void Control::applyFont()
{
    if (!m_widget)
        return;
    m_widget->setFont(m_font.toQFont());
    QPalette palette = m_widget->palette();
    const QColor text = toQColor(m_font.color());
    if (text.isValid()) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    m_widget->setPalette(palette);
}

void Control::fontChanged()
{
    realign();
    invalidate();
}

void Control::setColor(Color color)
{
    m_parentColor = false;
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
    for (Control* child : m_controls)
        child->parentColorChanged();
    colorChanged();
}

void Control::setParentColor(bool parent)
{
    m_parentColor = parent;
    parentColorChanged();
}

void Control::parentColorChanged()
{
    if (!m_parentColor || !m_parent || m_parent->m_color == m_color)
        return;
    m_color = m_parent->m_color;
    applyColor();
    for (Control* child : m_controls)
        child->parentColorChanged();
    colorChanged();
}

void Control::setFillsBackground(bool fill)
{
    m_fillsBackground = fill;
    applyColor();
}

void Control::applyBaseColor(QWidget* editor) const
{
    const QColor c = toQColor(m_color);
    if (!editor || !c.isValid())
        return;
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, c);
    editor->setPalette(palette);
}

void Control::applyColor()
{
    if (!m_widget)
        return;
    const QColor c = toQColor(m_color);
    if (c.isValid()) {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::Window, c);
        palette.setColor(QPalette::Button, c);
        m_widget->setPalette(palette);
    }
    m_widget->setAutoFillBackground(m_fillsBackground && c.isValid());
}

void Control::colorChanged()
{
    invalidate();
}

void Control::setCtl3D(bool ctl3D)
{
    m_ctl3D = ctl3D;
    invalidate();
}

void Control::setCursor(int cursor)
{
    m_cursor = cursor;
    if (!m_widget)
        return;
    if (cursor == 0) {
        m_widget->unsetCursor();
        return;
    }
    for (const CursorName& c : cursors)
        if (c.value == cursor)
            m_widget->setCursor(c.shape);
}

PopupMenu* Control::popupMenu() const
{
    return m_popupMenu.get();
}

void Control::setPopupMenu(PopupMenu* menu)
{
    m_popupMenu = ComponentRef<PopupMenu>(menu);
}

// Focus and tab order ----------------------------------------------------------------------

void Control::setWindowed(bool windowed)
{
    m_windowed = windowed;
    if (!windowed && m_widget)
        m_widget->setFocusPolicy(Qt::NoFocus);
}

int Control::tabOrder() const
{
    if (!m_windowed || !m_parent)
        return -1;
    const auto& list = m_parent->m_tabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void Control::setTabOrder(int order)
{
    if (isLoading()) {
        m_pendingTabOrder = order;
        return;
    }
    if (!m_windowed || !m_parent)
        return;
    auto& list = m_parent->m_tabList;
    const int count = int(list.size());
    order = std::clamp(order, 0, count - 1);
    const int current = tabOrder();
    if (current < 0 || current == order)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + order, this);
}

void Control::fixupTabList()
{
    const int count = int(m_tabList.size());
    std::vector<Control*> wanted(std::size_t(count), nullptr);
    for (Control* c : m_tabList) {
        const int order = c->m_pendingTabOrder;
        if (order >= 0 && order < count)
            wanted[std::size_t(order)] = c;
        c->m_pendingTabOrder = -1;
    }
    for (int i = 0; i < count; ++i) {
        Control* c = wanted[std::size_t(i)];
        if (!c)
            continue;
        auto it = std::find(m_tabList.begin(), m_tabList.end(), c);
        m_tabList.erase(it);
        m_tabList.insert(m_tabList.begin() + i, c);
    }
}

void Control::collectTabOrder(std::vector<Control*>& out) const
{
    for (Control* c : m_tabList) {
        out.push_back(c);
        c->collectTabOrder(out);
    }
}

bool Control::canFocus() const
{
    if (!m_windowed)
        return false;
    const Form* form = parentForm();
    if (!form)
        return false;
    for (const Control* c = this; c && c != form; c = c->m_parent)
        if (!c->m_visible || !c->m_enabled)
            return false;
    return true;
}

bool Control::focused() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && controlOf(focus) == this;
}

bool Control::setFocus()
{
    if (!canFocus())
        return false;
    parentForm()->focusControl(this);
    return true;
}

// Painting -----------------------------------------------------------------------------------

QImage Control::renderToImage()
{
    if (!m_widget)
        return QImage();
    m_widget->ensurePolished();
    return m_widget->grab().toImage();
}

void Control::invalidate()
{
    if (m_widget)
        m_widget->update();
}

void Control::paintOver(QPainter&) { }

// Events ---------------------------------------------------------------------------------------

void Control::click() { onClick(*this); }
void Control::dblClick() { onDblClick(*this); }
void Control::doEnter() { onEnter(*this); }
void Control::doExit() { onExit(*this); }
void Control::keyDown(int& key, ShiftState shift) { onKeyDown(*this, key, shift); }
void Control::keyUp(int& key, ShiftState shift) { onKeyUp(*this, key, shift); }
void Control::keyPress(char16_t& key) { onKeyPress(*this, key); }
void Control::mouseDown(MouseButton b, ShiftState s, int x, int y) { onMouseDown(*this, b, s, x, y); }
void Control::mouseUp(MouseButton b, ShiftState s, int x, int y) { onMouseUp(*this, b, s, x, y); }
void Control::mouseMove(ShiftState s, int x, int y) { onMouseMove(*this, s, x, y); }
void Control::resized() { onResize(*this); }
bool Control::wantsKey(int, ShiftState) const { return false; }

void Control::loaded()
{
    Component::loaded();
    fixupTabList();
    realign();
}

bool Control::widgetEvent(QWidget*, QEvent*)
{
    return false;
}

void Control::bridgeWidget(QWidget* inner)
{
    if (inner)
        inner->installEventFilter(m_bridge.get());
}

bool Control::handleWidgetEvent(QWidget* watched, QEvent* event)
{
    if (isDestroying())
        return false;
    if (widgetEvent(watched, event))
        return true;
    auto local = [&](const QPointF& p) {
        QPoint pt = p.toPoint();
        if (watched != m_widget && m_widget)
            pt = watched->mapTo(m_widget.data(), pt);
        return pt;
    };
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_widget && (m_widget->width() != m_width || m_widget->height() != m_height)) {
            // Qt sized the widget (a page inside a tab widget, a form resized by the user).
            m_width = m_widget->width();
            m_height = m_widget->height();
            recordAnchorOrigin();
            realign();
            resized();
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = local(e->position());
        m_pressed = e->button() == Qt::LeftButton;
        mouseDown(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = local(e->position());
        ComponentRef<Control> self(this);
        mouseUp(mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        if (self && m_clickOnMouseUp && m_pressed && e->button() == Qt::LeftButton
            && QRect(0, 0, m_width, m_height).contains(p))
            click();
        if (self)
            m_pressed = false;
        break;
    }
    case QEvent::MouseButtonDblClick: dblClick(); break;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = local(e->position());
        mouseMove(shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
        break;
    }
    case QEvent::ContextMenu:
        if (PopupMenu* menu = popupMenu(); menu && menu->autoPopup()) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            menu->popup(e->globalPos().x(), e->globalPos().y());
            return true;
        }
        break;
    default: break;
    }
    return false;
}

} // namespace corvane::toolkit
