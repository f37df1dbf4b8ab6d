/*
 * Maps the old toolkit's form onto a top-level Qt window. The FormWindow widget holds an optional
 * QMenuBar at the top and a client widget below it, which receives the child controls. Showing
 * runs OnShow, applies the window flags, centres the window, presets focus and then shows it.
 * Closing asks OnCloseQuery, then OnClose, and acts on the CloseAction it returns; modal use goes
 * beginModal, then a nested QEventLoop that setModalResult quits, then endModal. Freeing is queued
 * and held back while FreeGuards exist. Steps that call handlers keep a ComponentRef to the form
 * and check it afterwards, because a handler may destroy the form.
 */
#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/component_registry.h"
#include "toolkit/button.h"
#include "toolkit/color.h"
#include "toolkit/dialog_service.h"
#include "toolkit/form_loader.h"
#include "toolkit/menu.h"
#include "toolkit/widget_bridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvane::toolkit {

namespace {

// The old system's WM_USER + 10, as a synchronous Qt event.
const QEvent::Type OpenWindowRequestType = QEvent::Type(QEvent::User + 10);

// Carries the target control. sendOpenWindowRequest delivers it synchronously, so a
// stack-allocated event is enough.
class OpenWindowRequestEvent : public QEvent {
public:
    explicit OpenWindowRequestEvent(Control& target)
        : QEvent(OpenWindowRequestType)
        , target(&target)
    {
    }
    Control* target;
};

// The form's top-level widget. The Form constructor sets form, and setMenu creates or deletes
// menuBar.
class FormWindow : public detail::Bridged<QWidget> {
public:
    Form* form = nullptr;
    QMenuBar* menuBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The window system asks to close: the form decides (OnCloseQuery, OnClose).
        event->ignore();
        // Nothing is done while the form is being destroyed, so the destructor's hide runs no
        // OnCloseQuery.
        if (form && !form->isDestroying())
            form->close();
    }
    bool event(QEvent* event) override
    {
        // This event is consumed even when no form is attached.
        if (event->type() == OpenWindowRequestType) {
            if (form)
                form->openWindowRequest(*static_cast<OpenWindowRequestEvent*>(event)->target);
            return true;
        }
        return Bridged<QWidget>::event(event);
    }
};

} // namespace

Form::Form(Component* owner)
    : Control(owner, new FormWindow)
{
    // The static_cast holds because the constructor above passed a FormWindow to Control.
    auto* window = static_cast<FormWindow*>(widget());
    window->form = this;
    window->setWindowFlags(Qt::Window);
    m_client = new QWidget(window);
    // The client is shown inside the still hidden window, so it appears together with the window.
    m_client->show();
    m_visible = false;
    setFillsBackground(true);
    applyColor();
    setBounds(0, 0, 320, 240);
    Application::instance().m_forms.push_back(this);
}

Form::~Form()
{
    // Marked as destroying first, so Move and close events raised by hiding are ignored.
    beginDestroy();
    auto& forms = Application::instance().m_forms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // Ends a running runModal loop. runModal then finds its reference empty and returns Cancel
    // without touching the freed form.
    if (m_modalLoop)
        m_modalLoop->quit();
    if (widget())
        widget()->hide();
    destroyComponents();
}

const PropertyTable& Form::properties()
{
    static const PropertyTable table =
        PropertyTable::derive("TForm", Control::properties())
            .add("Caption", &Form::caption, &Form::setCaption)
            .add("ClientWidth", &Form::clientWidth, &Form::setClientWidth)
            .add("ClientHeight", &Form::clientHeight, &Form::setClientHeight)
            .add("KeyPreview", &Form::keyPreview, &Form::setKeyPreview)
            .addEnum("BorderStyle", &Form::borderStyle, &Form::setBorderStyle,
                     {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"})
            .addSet("BorderIcons", &Form::borderIcons, &Form::setBorderIcons,
                    {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"})
            .addEnum("Position", &Form::position, &Form::setPosition,
                     {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                      "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"})
            .addEnum("FormStyle", &Form::formStyle, &Form::setFormStyle,
                     {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"})
            .addEnum("WindowState", &Form::windowState, &Form::setWindowState,
                     {"wsNormal", "wsMinimized", "wsMaximized"})
            .add("Scaled", &Form::scaled, &Form::setScaled)
            .addReference("ActiveControl", &Form::activeControl, &Form::setActiveControl)
            .addReference("Menu", &Form::menu, &Form::setMenu)
            .addEvent("OnCreate", &Form::onCreate)
            .addEvent("OnDestroy", &Form::onDestroy)
            .addEvent("OnShow", &Form::onShow)
            .addEvent("OnHide", &Form::onHide)
            .addEvent("OnActivate", &Form::onActivate)
            .addEvent("OnDeactivate", &Form::onDeactivate)
            .addEvent("OnPaint", &Form::onPaint)
            .addEvent("OnClose", &Form::onClose)
            .addEvent("OnCloseQuery", &Form::onCloseQuery)
            .addEvent("OnOpenWindowRequest", &Form::onOpenWindowRequest);
    return table;
}

void Form::initialize()
{
    // Runs only once. Properties from the resource chain are loaded before created() and OnCreate
    // see the form.
    if (m_initialized)
        return;
    m_initialized = true;
    FormLoader::loadClassChain(*this);
    created();
    onCreate(*this);
}

void Form::created() { }

void Form::moved() { }

void Form::controlFocused(Control&) { }

std::vector<std::string> Form::resourceParts(std::string_view) const
{
    return {};
}

const ComponentRegistry& Form::componentClasses() const
{
    return ComponentRegistry::instance();
}

QWidget* Form::containerWidget() const
{
    return m_client;
}

int Form::clientWidth() const
{
    return width();
}

// Subtracts the menu bar's preferred height and never goes below zero: a height of 240 with a
// 22-pixel menu gives 218.
int Form::clientHeight() const
{
    auto* window = static_cast<FormWindow*>(widget());
    const int menu = window && window->menuBar ? window->menuBar->sizeHint().height() : 0;
    return std::max(0, height() - menu);
}

void Form::setClientWidth(int w)
{
    setWidth(w);
}

void Form::setClientHeight(int h)
{
    // Adds back the current menu height, so with a 22-pixel menu setClientHeight(200) sets a
    // height of 222.
    setHeight(h + (height() - clientHeight()));
}

void Form::layoutClient()
{
    auto* window = static_cast<FormWindow*>(widget());
    if (!window || !m_client)
        return;
    const int menu = window->menuBar ? window->menuBar->sizeHint().height() : 0;
    if (window->menuBar)
        window->menuBar->setGeometry(0, 0, window->width(), menu);
    // The menu bar spans the full width at the top, and the client fills the rest of the height.
    m_client->setGeometry(0, menu, window->width(), std::max(0, window->height() - menu));
}

void Form::applyGeometry()
{
    if (!widget())
        return;
    widget()->move(left(), top());
    widget()->resize(width(), height());
    if (!widget()->isVisible()) {
        // Hidden windows get their resize event only when shown; lay the client out now.
        auto* window = static_cast<FormWindow*>(widget());
        const int menu = window->menuBar ? window->menuBar->sizeHint().height() : 0;
        if (window->menuBar)
            window->menuBar->setGeometry(0, 0, width(), menu);
        m_client->setGeometry(0, menu, width(), std::max(0, height() - menu));
    } else {
        layoutClient();
    }
}

void Form::applyVisibility()
{
    // A form's window is shown and hidden by setVisible only.
}

void Form::setCaption(const std::string& caption)
{
    m_caption = caption;
    widget()->setWindowTitle(QString::fromStdString(caption));
}

void Form::setBorderStyle(BorderStyle style)
{
    // Border style, border icons and form style are only stored here. They take effect at the next
    // show, through applyWindowFlags.
    m_borderStyle = style;
}

void Form::setBorderIcons(BorderIcons icons)
{
    m_borderIcons = icons;
}

void Form::setFormStyle(FormStyle style)
{
    m_formStyle = style;
}

WindowState Form::windowState() const
{
    // Read from the widget rather than stored. Minimized wins when both flags are set.
    const Qt::WindowStates s = widget()->windowState();
    if (s & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (s & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::setWindowState(WindowState state)
{
    switch (state) {
    case WindowState::Normal: widget()->setWindowState(Qt::WindowNoState); break;
    case WindowState::Minimized: widget()->setWindowState(Qt::WindowMinimized); break;
    case WindowState::Maximized: widget()->setWindowState(Qt::WindowMaximized); break;
    }
}

MainMenu* Form::menu() const
{
    return m_menu.get();
}

void Form::setMenu(MainMenu* menu)
{
    auto* window = static_cast<FormWindow*>(widget());
    // The old menu loses its bar pointer. The bar is created on first use and deleted when the
    // menu is cleared; after that the client height changes, so geometry and alignment are redone.
    if (MainMenu* old = m_menu.get())
        old->m_bar = nullptr;
    m_menu = ComponentRef<MainMenu>(menu);
    if (menu) {
        if (!window->menuBar)
            window->menuBar = new QMenuBar(window);
        menu->fillMenuBar(window->menuBar);
        window->menuBar->show();
    } else if (window->menuBar) {
        delete window->menuBar;
        window->menuBar = nullptr;
    }
    applyGeometry();
    realign();
}

void Form::applyWindowFlags()
{
    // Built fresh on each call. Dialog and tool styles replace the plain window base, and None
    // adds a frameless window with no title or buttons. For example, bsSingle with biSystemMenu
    // and biMinimize gives Window, CustomizeWindowHint, WindowTitleHint, SystemMenu, CloseButton
    // and MinimizeButton.
    Qt::WindowFlags flags = Qt::Window;
    switch (m_borderStyle) {
    case BorderStyle::None: flags |= Qt::FramelessWindowHint; break;
    case BorderStyle::Dialog: flags = Qt::Dialog; break;
    case BorderStyle::ToolWindow:
    case BorderStyle::SizeToolWin: flags = Qt::Tool; break;
    default: break;
    }
    if (m_borderStyle != BorderStyle::None) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_borderIcons.has(BorderIcon::SystemMenu))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // Dialogs never get minimize or maximize buttons, whatever the icon set says.
        if (m_borderIcons.has(BorderIcon::Minimize) && m_borderStyle != BorderStyle::Dialog)
            flags |= Qt::WindowMinimizeButtonHint;
        if (m_borderIcons.has(BorderIcon::Maximize) && m_borderStyle != BorderStyle::Dialog)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (m_formStyle == FormStyle::StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt's setWindowFlags reparents and hides the widget, so it is called only when the flags
    // differ.
    if (widget()->windowFlags() != flags)
        widget()->setWindowFlags(flags);
    // Single, Dialog and ToolWindow fix the window at its current size. The other styles drop any
    // earlier size limit.
    const bool fixed = m_borderStyle == BorderStyle::Single || m_borderStyle == BorderStyle::Dialog
        || m_borderStyle == BorderStyle::ToolWindow;
    if (fixed)
        widget()->setFixedSize(width(), height());
    else {
        widget()->setMinimumSize(0, 0);
        widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// Showing and closing ----------------------------------------------------------------------

void Form::setVisible(bool visible)
{
    if (!visible) {
        // Hiding runs only from the visible state; the widget is hidden before OnHide runs.
        if (!m_visible)
            return;
        m_visible = false;
        widget()->hide();
        doHide();
        return;
    }
    // m_showingNow stops a show from inside OnShow from running this sequence a second time.
    if (m_showingNow || (m_visible && widget()->isVisible()))
        return;
    m_visible = true;
    m_showingNow = true;
    ComponentRef<Form> self(this);
    doShow();
    // OnShow may have freed the form.
    if (!self)
        return;
    applyWindowFlags();
    // Every centring position uses the primary screen's available area: on an area of 1920x1040 at
    // 0,0, a form of 320x240 goes to 800,400.
    if (m_position == FormPosition::ScreenCenter || m_position == FormPosition::DesktopCenter
        || m_position == FormPosition::MainFormCenter || m_position == FormPosition::OwnerFormCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            setBounds(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2, width(),
                      height());
        }
    }
    // Give Qt the control to focus before the window appears, so that activation focuses
    // it directly and no other control sees an enter and exit first.
    Control* target = activeControl();
    // Falls back to the first control findNextControl returns when started from none.
    if (!target || !target->canFocus())
        target = findNextControl(nullptr, true, true);
    if (target) {
        m_activeControl = ComponentRef<Control>(target);
        target->widget()->setFocus(Qt::OtherFocusReason);
    }
    widget()->show();
    layoutClient();
    realign();
    // Shows the window, lays out the client, realigns the controls and then activates the window.
    QApplication::setActiveWindow(widget());
    m_showingNow = false;
}

void Form::doShow()
{
    onShow(*this);
}

void Form::doHide()
{
    onHide(*this);
}

// Delegates to the current DialogService.
int Form::showModal()
{
    return DialogService::current().showModal(*this);
}

void Form::beginModal()
{
    // Throws when the form is visible or already modal. The result is reset and application
    // modality is set before the window is shown.
    if (m_visible || m_modal)
        throw std::logic_error("cannot make a visible window modal");
    m_modal = true;
    m_modalResult = ModalResult::None;
    widget()->setWindowModality(Qt::ApplicationModal);
    setVisible(true);
}

int Form::endModal()
{
    // Takes the result before hiding, then restores non-modal behaviour.
    const int result = m_modalResult;
    setVisible(false);
    widget()->setWindowModality(Qt::NonModal);
    m_modal = false;
    return result;
}

// A modal session where closing can be refused. loop.exec runs until setModalResult quits it with
// a result. closeModal then asks the close handlers: a refusal resets the result to None and the
// loop runs again, and an accepted close keeps the result and ends the session. If the form is
// destroyed meanwhile, Cancel is returned.
int Form::runModal()
{
    ComponentRef<Form> self(this);
    beginModal();
    QEventLoop loop;
    m_modalLoop = &loop;
    while (self) {
        // exec is skipped when a result was already set before the loop started.
        if (m_modalResult == ModalResult::None)
            loop.exec();
        if (!self)
            break;
        if (m_modalResult != ModalResult::None) {
            closeModal();
            if (!self || m_modalResult != ModalResult::None)
                break;
        }
    }
    if (!self)
        return ModalResult::Cancel;
    m_modalLoop = nullptr;
    return endModal();
}

// The script stands in for the user. Its answer is used only when nothing set a modal result, and
// a missing script answers Cancel. If the form was freed, the answer is returned directly.
int Form::runModalScripted(const std::function<int(Form&)>& script)
{
    ComponentRef<Form> self(this);
    beginModal();
    const int answer = script ? script(*this) : ModalResult::Cancel;
    if (!self)
        return answer;
    if (m_modalResult == ModalResult::None)
        m_modalResult = answer;
    if (m_modalResult != ModalResult::None)
        closeModal();
    if (!self)
        return answer;
    return endModal();
}

void Form::closeModal()
{
    // The action starts as Hide, and OnClose may change it. None cancels the close by clearing the
    // result, and Free queues a release. Hide and Minimize leave hiding to endModal.
    CloseAction action = CloseAction::None;
    if (closeQuery()) {
        action = CloseAction::Hide;
        doClose(action);
    }
    switch (action) {
    case CloseAction::None: m_modalResult = ModalResult::None; break;
    case CloseAction::Free: release(); break;
    default: break;
    }
}

void Form::setModalResult(int result)
{
    m_modalResult = result;
    // Only a result other than None ends the loop, so setting None keeps the form modal.
    if (m_modalLoop && result != ModalResult::None)
        m_modalLoop->quit();
}

void Form::close()
{
    // A modal form just records Cancel, and runModal then runs the close query through closeModal.
    if (m_modal) {
        setModalResult(ModalResult::Cancel);
        return;
    }
    if (!closeQuery())
        return;
    CloseAction action = CloseAction::Hide;
    ComponentRef<Form> self(this);
    doClose(action);
    if (!self)
        return;
    // OnClose's action picks the outcome, with Hide as the default.
    switch (action) {
    case CloseAction::None: break;
    case CloseAction::Hide: hide(); break;
    case CloseAction::Minimize: setWindowState(WindowState::Minimized); break;
    case CloseAction::Free: release(); break;
    }
}

bool Form::closeQuery()
{
    bool canClose = true;
    onCloseQuery(*this, canClose);
    return canClose;
}

void Form::doClose(CloseAction& action)
{
    onClose(*this, action);
}

// Frees the form later through a queued call on qApp, so the current handler finishes first. While
// FreeGuards are alive, only a pending flag is set.
void Form::release()
{
    ComponentRef<Form> self(this);
    QMetaObject::invokeMethod(
        qApp,
        [self] {
            if (!self)
                return;
            if (self->m_freeGuards > 0)
                self->m_freePending = true;
            else
                self->free();
        },
        Qt::QueuedConnection);
}

FreeGuard::FreeGuard(Form& form) : m_form(&form)
{
    ++form.m_freeGuards;
}

FreeGuard::~FreeGuard()
{
    if (!m_form)
        return;
    // The last guard to go re-issues the pending release.
    if (--m_form->m_freeGuards == 0 && m_form->m_freePending) {
        m_form->m_freePending = false;
        m_form->release();
    }
}

// Queues a close, and does nothing if the form is gone by then.
void Form::postClose()
{
    ComponentRef<Form> self(this);
    QMetaObject::invokeMethod(
        qApp, [self] { if (self) self->close(); }, Qt::QueuedConnection);
}

void Form::beforeDestruction()
{
    // Quits a running modal loop, then raises OnDestroy before the base class tears down.
    if (m_modalLoop)
        m_modalLoop->quit();
    onDestroy(*this);
    Control::beforeDestruction();
}

// Requests and painting -------------------------------------------------------------------------

void Form::openWindowRequest(Control& target)
{
    onOpenWindowRequest(*this, target);
}

bool Form::widgetEvent(QWidget* watched, QEvent* event)
{
    // Reacts only to the form's own window and always returns false, so Qt goes on handling the
    // event.
    if (watched != widget())
        return false;
    switch (event->type()) {
    case QEvent::Resize: layoutClient(); break;
    case QEvent::Move:
        // Left and Top are written directly so that no geometry is applied back to the window.
        if (!isDestroying()) {
            // The window system moved the window; keep Left/Top in step without a relayout.
            m_left = widget()->x();
            m_top = widget()->y();
            moved();
        }
        break;
    case QEvent::WindowActivate: onActivate(*this); break;
    case QEvent::WindowDeactivate: onDeactivate(*this); break;
    default: break;
    }
    return false;
}

void Form::paintOver(QPainter&)
{
    // The painter is not passed on, and OnPaint receives only the form.
    onPaint(*this);
}

void sendOpenWindowRequest(Form& form, Control& target)
{
    // sendEvent dispatches at once to FormWindow::event, which calls openWindowRequest and so
    // OnOpenWindowRequest.
    OpenWindowRequestEvent event(target);
    QCoreApplication::sendEvent(form.widget(), &event);
}

Form* ownerForm(Component& component)
{
    // Starts from the component itself, so a form returns itself; returns nullptr when no form is
    // found in the owner chain.
    for (Component* c = &component; c; c = c->owner())
        if (auto* form = dynamic_cast<Form*>(c))
            return form;
    return nullptr;
}

} // namespace corvane::toolkit
