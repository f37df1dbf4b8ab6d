#pragma once

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/export.h"
#include "toolkit/font.h"
#include "toolkit/types.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEvent;
class QPainter;
class QWidget;

namespace corvane::toolkit {

class Form;
class PopupMenu;
namespace detail {
class ControlBridge;
}

/// A visible component: it holds a QWidget, is drawn inside its Parent, and has the old
/// toolkit's geometry, Align/Anchors layout, font and colour inheritance, hints, tab
/// order and events. Geometry is our own: Left/Top are relative to the parent's widget,
/// and Align/Anchors are applied by this class on every resize (Qt layouts are not used).
///
/// A subclass passes its widget to the constructor and publishes its properties in its
/// own table; it overrides the dynamic methods (click(), doExit(), keyPress(), ...) to
/// change behaviour, calling the base to raise the event.
class CORVANE_TOOLKIT_API Control : public Component {
public:
    /// Takes the widget (freed with the control).
    Control(Component* owner, QWidget* widget);
    ~Control() override;

    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    QWidget* widget() const { return m_widget; }
    /// Where the widgets of child controls go (the form's client area, a tab sheet's page).
    virtual QWidget* containerWidget() const { return m_widget; }
    /// The control that a widget belongs to (the nearest ancestor widget of a control).
    static Control* controlOf(const QWidget* widget);

    // Parent and children -----------------------------------------------------------
    Control* parent() const { return m_parent; }
    virtual void setParent(Control* parent);
    /// Child controls in the order they were placed in this one.
    const std::vector<Control*>& controls() const { return m_controls; }
    int controlCount() const { return static_cast<int>(m_controls.size()); }
    /// True for this control and every control inside it.
    bool containsControl(const Control* control) const;
    /// The form at the top of the parent chain, or nullptr.
    Form* parentForm() const;
    bool setParentComponent(Component& parent) override;
    /// Whether the control can hold child controls (panels, group boxes, forms).
    virtual bool acceptsControls() const { return false; }

    // Geometry ------------------------------------------------------------------------
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setLeft(int v) { setBounds(v, m_top, m_width, m_height); }
    void setTop(int v) { setBounds(m_left, v, m_width, m_height); }
    void setWidth(int v) { setBounds(m_left, m_top, v, m_height); }
    void setHeight(int v) { setBounds(m_left, m_top, m_width, v); }
    virtual void setBounds(int left, int top, int width, int height);
    QRect boundsRect() const { return QRect(m_left, m_top, m_width, m_height); }
    virtual int clientWidth() const { return m_width; }
    virtual int clientHeight() const { return m_height; }
    /// The area, in the control's own coordinates, that aligned children share.
    virtual QRect clientRect() const;
    Align align() const { return m_align; }
    void setAlign(Align align);
    Anchors anchors() const { return m_anchors; }
    void setAnchors(Anchors anchors);
    /// Lays the aligned and anchored children out again (held while loading or disabled).
    void realign();
    void disableAlign() { ++m_alignDisabled; }
    void enableAlign();
    void bringToFront();
    void sendToBack();

    // State ---------------------------------------------------------------------------
    bool visible() const { return m_visible; }
    virtual void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    /// Visible, with every parent visible, inside a shown form.
    bool showing() const;
    bool enabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    const std::string& hint() const { return m_hint; }
    void setHint(const std::string& hint);
    bool showHint() const { return m_showHint; }
    void setShowHint(bool show);
    bool parentShowHint() const { return m_parentShowHint; }
    void setParentShowHint(bool parent);
    Font& font() { return m_font; }
    const Font& font() const { return m_font; }
    bool parentFont() const { return m_parentFont; }
    void setParentFont(bool parent);
    Color color() const { return m_color; }
    void setColor(Color color);
    bool parentColor() const { return m_parentColor; }
    void setParentColor(bool parent);
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool ctl3D);
    int cursor() const { return m_cursor; }
    void setCursor(int cursor);
    BiDiMode biDiMode() const { return m_biDiMode; }
    void setBiDiMode(BiDiMode mode) { m_biDiMode = mode; }
    bool useRightToLeftAlignment() const { return m_biDiMode == BiDiMode::RightToLeft; }
    PopupMenu* popupMenu() const;
    void setPopupMenu(PopupMenu* menu);

    // Focus and tab order ---------------------------------------------------------------
    /// Windowed controls take the focus and have a tab order; labels, speed buttons and
    /// other graphic controls do not (their TabOrder reads -1).
    bool isWindowed() const { return m_windowed; }
    int tabOrder() const;
    void setTabOrder(int order);
    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool tabStop) { m_tabStop = tabStop; }
    /// Windowed, and this control and its parents up to the form visible and enabled.
    bool canFocus() const;
    bool focused() const;
    /// Focuses the control (or, while its form is not active, makes it the form's
    /// ActiveControl). False, doing nothing, when the control cannot take the focus.
    bool setFocus();
    /// The windowed child controls in tab order.
    const std::vector<Control*>& tabList() const { return m_tabList; }
    /// This control's tab list and, after each entry, that entry's own list (the order
    /// Tab walks through a form).
    void collectTabOrder(std::vector<Control*>& out) const;

    // Painting ----------------------------------------------------------------------------
    /// The control as it looks now, painted offscreen (children included).
    QImage renderToImage();
    void invalidate();
    /// Called after Qt painted the widget; draw over it (bridged widgets only).
    virtual void paintOver(QPainter& painter);

    // Events --------------------------------------------------------------------------------
    Event<void(Component& sender)> onClick;
    Event<void(Component& sender)> onDblClick;
    Event<void(Component& sender)> onEnter;
    Event<void(Component& sender)> onExit;
    Event<void(Component& sender)> onResize;
    Event<void(Component& sender, int& key, ShiftState shift)> onKeyDown;
    Event<void(Component& sender, int& key, ShiftState shift)> onKeyUp;
    Event<void(Component& sender, char16_t& key)> onKeyPress;
    Event<void(Component& sender, MouseButton button, ShiftState shift, int x, int y)> onMouseDown;
    Event<void(Component& sender, MouseButton button, ShiftState shift, int x, int y)> onMouseUp;
    Event<void(Component& sender, ShiftState shift, int x, int y)> onMouseMove;

    // Dynamic methods: each raises its event; override to add behaviour.
    virtual void click();
    virtual void dblClick();
    virtual void doEnter();
    virtual void doExit();
    virtual void keyDown(int& key, ShiftState shift);
    virtual void keyUp(int& key, ShiftState shift);
    virtual void keyPress(char16_t& key);
    virtual void mouseDown(MouseButton button, ShiftState shift, int x, int y);
    virtual void mouseUp(MouseButton button, ShiftState shift, int x, int y);
    virtual void mouseMove(ShiftState shift, int x, int y);
    virtual void resized();
    /// True when the control handles this key itself, so that the form must not take it as
    /// a dialog key (Tab, Enter, Esc).
    virtual bool wantsKey(int key, ShiftState shift) const;

    void loaded() override;

protected:
    /// Every event of the widget and of bridged inner widgets, before the standard
    /// handling; return true to stop it.
    virtual bool widgetEvent(QWidget* watched, QEvent* event);
    /// Routes the events of an inner widget (a view's viewport) through widgetEvent.
    void bridgeWidget(QWidget* inner);
    /// For graphic controls: no focus, no tab order.
    void setWindowed(bool windowed);
    /// Raise OnClick from mouse releases (panels, labels); buttons raise it from Qt.
    void setClickOnMouseUp(bool on) { m_clickOnMouseUp = on; }
    /// Fill the background with Color (panels, forms, painted controls).
    void setFillsBackground(bool fill);
    virtual void fontChanged();
    virtual void colorChanged();
    /// Gives Color to the widget; edits paint it as their base colour.
    virtual void applyColor();
    /// Paints Color as the base colour of an editing widget (its text area).
    void applyBaseColor(QWidget* editor) const;
    virtual void enabledChanged() { }
    virtual void visibleChanged() { }
    /// Lays out the aligned children inside rect, in the old order: top, bottom, left,
    /// right, client.
    virtual void alignControls(QRect& rect);
    /// Called when a child is placed in or taken out of this control.
    virtual void controlsChanged() { }
    /// Moves the widget where setBounds put the control.
    virtual void applyGeometry();
    virtual void applyVisibility();
    void beforeDestruction() override;

private:
    friend class detail::ControlBridge;
    friend class Form;
    bool handleWidgetEvent(QWidget* watched, QEvent* event);
    void setBoundsInternal(int left, int top, int width, int height, bool fromLayout);
    void recordAnchorOrigin();
    void applyAnchors();
    void insertChild(Control* child);
    void removeChild(Control* child);
    void parentFontChanged();
    void parentColorChanged();
    void parentShowHintChanged();
    void applyFont();
    void applyHint();
    void fixupTabList();

    QPointer<QWidget> m_widget;
    std::unique_ptr<detail::ControlBridge> m_bridge;
    Control* m_parent = nullptr;
    std::vector<Control*> m_controls;
    std::vector<Control*> m_tabList;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    Align m_align = Align::None;
    Anchors m_anchors{Anchor::Left, Anchor::Top};
    QRect m_anchorRect;
    QSize m_anchorParentSize;
    bool m_anchorValid = false;
    int m_alignDisabled = 0;
    bool m_realignPending = false;
    bool m_aligning = false;
    bool m_visible = true;
    bool m_enabled = true;
    std::string m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    Font m_font;
    bool m_parentFont = true;
    bool m_settingFont = false;
    std::optional<Color> m_paletteTextColor; ///< the font colour applyFont last put in the palette
    Color m_color = Color(0x8000000F);
    bool m_parentColor = false;
    bool m_ctl3D = true;
    int m_cursor = 0;
    BiDiMode m_biDiMode = BiDiMode::LeftToRight;
    ComponentRef<PopupMenu> m_popupMenu;
    bool m_windowed = true;
    bool m_tabStop = false;
    int m_pendingTabOrder = -1;
    bool m_clickOnMouseUp = false;
    bool m_pressed = false;
    bool m_fillsBackground = false;
};

/// Cursor values (crDefault 0, crArrow -2, crIBeam -4, crHourGlass -11, crHandPoint -21, ...).
CORVANE_TOOLKIT_API const IntegerNames& cursorNames();
/// Qt modifiers and buttons as the old shift state.
CORVANE_TOOLKIT_API ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
/// A Qt key as the old virtual key code (0 for keys without one).
CORVANE_TOOLKIT_API int virtualKeyOf(int qtKey);
/// The text before "|" of a hint (the part shown in the tooltip).
CORVANE_TOOLKIT_API std::string shortHint(const std::string& hint);

} // namespace corvane::toolkit
