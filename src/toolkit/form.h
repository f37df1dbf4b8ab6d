#pragma once

#include "toolkit/control.h"
#include "toolkit/export.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;
class QKeyEvent;

namespace corvane::toolkit {

class ComponentRegistry;
class MainMenu;

enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin }; // bsNone ...
enum class BorderIcon { SystemMenu, Minimize, Maximize, Help };                      // biSystemMenu ...
using BorderIcons = EnumSet<BorderIcon>;
enum class FormPosition { Designed, Default, DefaultPosOnly, DefaultSizeOnly, ScreenCenter, DesktopCenter,
                          MainFormCenter, OwnerFormCenter };                          // poDesigned ...
enum class FormStyle { Normal, MDIChild, MDIForm, StayOnTop };                        // fsNormal ...
enum class WindowState { Normal, Minimized, Maximized };                              // wsNormal ...

/// A top-level window: the old toolkit's form with key preview, tab order and Enter
/// navigation, the focus order with OnExit up to the common ancestor and OnEnter down,
/// modal results, close queries and actions, posted closes, and the synchronous
/// OpenWindowRequest. Width and Height are the window's client size.
///
/// Forms are made with Form::create<TfrmX>(owner): it constructs the form, loads the
/// resources of its class chain (base class first), then runs created() (each class's
/// own creation code, base first) and OnCreate. Free a form with free() or release(),
/// never with a plain delete, so that OnDestroy runs while the whole form exists.
class CORVANE_TOOLKIT_API Form : public Control {
public:
    explicit Form(Component* owner = nullptr);
    ~Form() override;

    template <class F, class... Args>
    static F* create(Args&&... args)
    {
        F* form = new F(std::forward<Args>(args)...);
        try {
            form->initialize();
        } catch (...) {
            form->free();
            throw;
        }
        return form;
    }
    /// Loads the class chain's resources, then created() and OnCreate (once).
    void initialize();

    static const PropertyTable& properties();
    const PropertyTable& propertyTable() const override { return properties(); }

    QWidget* containerWidget() const override;
    bool acceptsControls() const override { return true; }
    int clientWidth() const override;
    int clientHeight() const override;
    void setClientWidth(int width);
    void setClientHeight(int height);

    const std::string& caption() const { return m_caption; }
    void setCaption(const std::string& caption);
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool preview) { m_keyPreview = preview; }
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    BorderIcons borderIcons() const { return m_borderIcons; }
    void setBorderIcons(BorderIcons icons);
    FormPosition position() const { return m_position; }
    void setPosition(FormPosition position) { m_position = position; }
    FormStyle formStyle() const { return m_formStyle; }
    void setFormStyle(FormStyle style);
    WindowState windowState() const;
    void setWindowState(WindowState state);
    bool scaled() const { return m_scaled; }
    void setScaled(bool scaled) { m_scaled = scaled; }
    MainMenu* menu() const;
    void setMenu(MainMenu* menu);

    // Showing and closing ------------------------------------------------------------------
    /// Showing raises OnShow, shows and activates the window and focuses ActiveControl (or
    /// the first control in tab order); hiding raises OnHide.
    void setVisible(bool visible) override;
    /// Shows the form modally through the process's dialog service; the modal result.
    int showModal();
    /// The real modal loop: runs events until ModalResult is set, then closes the form
    /// (OnCloseQuery, OnClose); the dialog service for real windows calls this.
    int runModal();
    /// A modal showing driven by a script instead of the user (the scripted dialog
    /// service): the form is shown, the script runs and gives a result unless it set
    /// ModalResult itself, then the form closes as after the loop.
    int runModalScripted(const std::function<int(Form&)>& script);
    bool isModal() const { return m_modal; }
    int modalResult() const { return m_modalResult; }
    void setModalResult(int result);
    /// Modal: sets ModalResult to mrCancel. Otherwise asks OnCloseQuery, then OnClose
    /// decides: caHide hides, caFree releases, caMinimize minimises, caNone keeps it open.
    void close();
    /// Frees the form once the current event is done (a queued call); while a FreeGuard of
    /// the form lives, once the last one ends.
    void release();
    /// A close request handled once the current event is done (a queued call).
    void postClose();
    virtual bool closeQuery();
    virtual void doClose(CloseAction& action);

    // Focus --------------------------------------------------------------------------------
    Control* activeControl() const;
    void setActiveControl(Control* control);
    /// Makes the control the active one and gives it the focus when the form is active.
    void focusControl(Control* control);
    /// The next control after current in tab order that can take the focus (and has
    /// TabStop, when asked), wrapping around; nullptr when there is none.
    Control* findNextControl(Control* current, bool forward = true, bool checkTabStop = true) const;
    /// Focuses the next control; this is also what Enter does when a form asks for it.
    bool selectNext(Control* current, bool forward = true, bool checkTabStop = true);
    void selectFirst();

    /// The classes this form's resources may name: the toolkit's, unless a library adds
    /// its own in a registry of its own.
    virtual const ComponentRegistry& componentClasses() const;
    /// Further resources that complete the resource of `className` in this form, applied
    /// right after it, in order (each describes the same class with "inherited" blocks).
    /// A library built in several variants keeps what differs in such parts, since one
    /// process shares the resources of all its libraries. None by default.
    virtual std::vector<std::string> resourceParts(std::string_view className) const;

    // Requests -----------------------------------------------------------------------------
    /// A control asks the form to open the lookup window of target (see
    /// sendOpenWindowRequest). Raises OnOpenWindowRequest.
    virtual void openWindowRequest(Control& target);

    Event<void(Component& sender)> onCreate;
    Event<void(Component& sender)> onDestroy;
    Event<void(Component& sender)> onShow;
    Event<void(Component& sender)> onHide;
    Event<void(Component& sender)> onActivate;
    Event<void(Component& sender)> onDeactivate;
    Event<void(Component& sender)> onPaint;
    Event<void(Component& sender, CloseAction& action)> onClose;
    Event<void(Component& sender, bool& canClose)> onCloseQuery;
    Event<void(Component& sender, Control& target)> onOpenWindowRequest;

    /// Internal: the key pipeline for a key event of a control of this form; true when
    /// the event is consumed.
    bool handleKeyEvent(Control& target, QWidget* receiver, QKeyEvent* event);
    /// Internal: Qt moved the focus to control (the old SetFocusedControl).
    void focusChanged(Control* control);
    /// Internal: a control is taken out of the form.
    void defocusControl(Control* removed);

protected:
    /// Forms are freed with free() or release(), never with a plain delete (which would
    /// skip OnDestroy while the whole form still exists): delete is not open to callers.
    static void operator delete(void* form) { ::operator delete(form); }

    /// Each form class's own creation code, after the resources are loaded; overrides
    /// call the base first.
    virtual void created();
    virtual void doShow();
    virtual void doHide();
    /// The window system moved the window.
    virtual void moved();
    /// The focus has settled on control: its enter events ran and none moved it on.
    virtual void controlFocused(Control& control);
    /// Menu shortcuts of the focused control's pop-up menus and of the main menu.
    virtual bool isShortCut(Control& target, int key, ShiftState shift);
    /// Tab, Enter (the focused or default button), Esc (the cancel button).
    virtual bool dialogKey(Control& target, int key, ShiftState shift);
    void beforeDestruction() override;
    bool widgetEvent(QWidget* watched, QEvent* event) override;
    void applyGeometry() override;
    void applyVisibility() override;
    void paintOver(QPainter& painter) override;

private:
    void closeModal();
    void beginModal();
    int endModal();
    void applyWindowFlags();
    void layoutClient();

    QWidget* m_client = nullptr;
    std::string m_caption;
    bool m_keyPreview = false;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    BorderIcons m_borderIcons{BorderIcon::SystemMenu, BorderIcon::Minimize, BorderIcon::Maximize};
    FormPosition m_position = FormPosition::Designed;
    FormStyle m_formStyle = FormStyle::Normal;
    bool m_scaled = true;
    ComponentRef<MainMenu> m_menu;
    ComponentRef<Control> m_activeControl;
    ComponentRef<Control> m_focusedControl;
    int m_focusCount = 0;
    std::vector<Control*> m_focusing;
    bool m_modal = false;
    int m_modalResult = 0;
    QEventLoop* m_modalLoop = nullptr;
    bool m_initialized = false;
    bool m_showingNow = false;
    int m_freeGuards = 0;
    bool m_freePending = false;

    friend class FreeGuard;
};

/// Keeps a form from being freed by a queued release while it lives: a handler that lets
/// pending messages through (where a close request may be waiting) holds one, so that
/// the form it runs in outlives it. A release asked for meanwhile happens afterwards.
class CORVANE_TOOLKIT_API FreeGuard {
public:
    explicit FreeGuard(Form& form);
    ~FreeGuard();
    FreeGuard(const FreeGuard&) = delete;
    FreeGuard& operator=(const FreeGuard&) = delete;

private:
    ComponentRef<Form> m_form;
};

/// Sends OpenWindowRequest(target) to the form synchronously (the old WM_USER + 10).
CORVANE_TOOLKIT_API void sendOpenWindowRequest(Form& form, Control& target);
/// The form at the top of the owner chain of a component, or nullptr.
CORVANE_TOOLKIT_API Form* ownerForm(Component& component);

} // namespace corvane::toolkit
