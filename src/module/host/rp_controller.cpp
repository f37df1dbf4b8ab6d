/*
 * Implements the host-facing controller that owns one condition form. Each host operation that can
 * fail runs inside guarded, which turns an exception into that operation's failure value, stores
 * the text as the last error and writes it to the alert log. CreateForm builds the form once
 * through frmBaseGeneClass and hooks its show, hide and destroy events to DoShow, DoHide and
 * DoDestroy. Those handlers call the form's previous handlers and then raise the host's events.
 * DoDestroy also copies the form's result and clears m_form, so later calls see no form.
 */
#include "module/host/rp_controller.h"

#include "config/alert_log.h"
#include "module/framework/base_gene.h"
#include "module/host/class_variables.h"

#include "toolkit/form.h"

#include <QWidget>

#include <dlfcn.h>

#include <exception>
#include <stdexcept>

namespace corvane::module {

namespace {

// The full path of the file this code was loaded from: the plug-in, or the standalone
// executable when it is linked in.
std::string moduleFileName()
{
    // dladdr maps the address of this function to the file it was loaded from, and the name is cut
    // to 260 characters. A failed lookup gives an empty name.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&moduleFileName), &info) && info.dli_fname) {
        std::string name = info.dli_fname;
        if (name.size() > 260)
            name.resize(260);
        return name;
    }
    return {};
}

std::u16string widen(const std::string& text)
{
    return Variant(text).toWideText();
}

// The host knows the sender only as an opaque pointer; it is the form's component.
FormObject* asFormObject(toolkit::Component& component)
{
    // The two casts are inverses, so the pointer handed to the host as a FormObject comes back as
    // the same component.
    return reinterpret_cast<FormObject*>(&component);
}

toolkit::Component* asComponent(FormObject* object)
{
    return reinterpret_cast<toolkit::Component*>(object);
}

} // namespace

template <class Result, class Operation>
Result TDLLRPCtrller::guarded(const char* operation, Result failed, Operation&& run) noexcept
{
    try {
        return run();
    } catch (const std::exception& error) {
        recordFailure(operation, error.what());
    } catch (...) {
        recordFailure(operation, "an unknown error");
    }
    return failed;
}

template <class Operation>
void TDLLRPCtrller::guarded(const char* operation, Operation&& run) noexcept
{
    // The void form reuses the valued form, with a dummy result of 0.
    guarded(operation, 0, [&] {
        run();
        return 0;
    });
}

void TDLLRPCtrller::recordFailure(const char* operation, const std::string& why) noexcept
{
    // Even logging may throw, and the catch keeps recordFailure noexcept.
    try {
        m_lastError = why;
        config::WriteAlertLog("Controller", std::string(operation) + ": " + why, "D");
    } catch (...) {
        // Nothing more can be said.
    }
}

TDLLRPCtrller::TDLLRPCtrller() = default;

TDLLRPCtrller::~TDLLRPCtrller()
{
    // A form still held when the controller is destroyed is freed.
    if (m_form)
        FreeForm();
}

std::u16string TDLLRPCtrller::GetVersion()
{
    return guarded("GetVersion", std::u16string(),
                   [&] { return m_form ? widen(m_form->VersionText) : std::u16string(); });
}

std::int32_t TDLLRPCtrller::GetVisible()
{
    // The host reads -1 as visible and 0 as hidden, or as no form.
    return guarded("GetVisible", std::int32_t(0), [&] { return m_form && m_form->visible() ? -1 : 0; });
}

void TDLLRPCtrller::SetVisible(std::int16_t value)
{
    guarded("SetVisible", [&] {
        if (!m_form)
            return;
        m_form->setVisible(value != 0);
        // m_form is tested again after setVisible, because showing runs the form's handlers.
        if (value != 0 && m_form) {
            if (m_form->windowState() == toolkit::WindowState::Minimized)
                m_form->setWindowState(toolkit::WindowState::Normal);
            m_form->widget()->raise();
            m_form->widget()->activateWindow();
        }
    });
}

WindowHandle TDLLRPCtrller::GetHandle()
{
    return guarded("GetHandle", WindowHandle(0), [&] {
        return m_form && m_form->widget() ? static_cast<WindowHandle>(m_form->widget()->winId()) : WindowHandle(0);
    });
}

std::int32_t TDLLRPCtrller::CreateForm(const Variant& param)
{
    // The host is told by the result; the form keeps what it had done.
    return guarded("CreateForm", std::int32_t(-1), [&]() -> std::int32_t {
        const Variant copy = param;
        // The form is created only on the first call. Later calls only pass the new parameters to
        // the existing form.
        if (!m_form) {
            if (!frmBaseGeneClass)
                throw std::runtime_error("KWT DLL Internal Error :\rNot Assign \"frmBaseGeneClass\" varible");
            TfrmBaseGene* form = frmBaseGeneClass();
            m_form = form;
            form->Manager = HostObject;
            DoCreated();
            // m_form is tested after DoCreated, and the handlers are hooked only if the form is
            // still there.
            if (!m_form)
                return -1;
            // The form's own handlers are saved before they are replaced. The replacement handlers
            // call back into the controller, which then calls the saved ones.
            m_savedShow = form->onShow;
            m_savedHide = form->onHide;
            m_savedDestroy = form->onDestroy;
            form->onShow = [this](toolkit::Component& sender) { DoShow(asFormObject(sender)); };
            form->onHide = [this](toolkit::Component& sender) { DoHide(asFormObject(sender)); };
            form->onDestroy = [this](toolkit::Component& sender) { DoDestroy(asFormObject(sender)); };
            // Library mode follows from the file name; the executable initialises here.
            form->setModuleFileName(moduleFileName());
        }
        // The result is 0 on success and -1 on failure, including when InitWithParams refuses the
        // parameters.
        return m_form && m_form->InitWithParams(copy) ? 0 : -1;
    });
}

void TDLLRPCtrller::DoShow(FormObject* sender)
{
    guarded("DoShow", [&] {
        if (m_savedShow && sender)
            m_savedShow(*asComponent(sender));
        RaiseEvent(EventShown);
    });
}

void TDLLRPCtrller::DoHide(FormObject* sender)
{
    guarded("DoHide", [&] {
        if (m_savedHide && sender)
            m_savedHide(*asComponent(sender));
        RaiseEvent(EventHidden);
    });
}

void TDLLRPCtrller::DoDestroy(FormObject* sender)
{
    guarded("DoDestroy", [&] {
        if (TfrmBaseGene* form = m_form.get()) {
            // The result is copied before the saved handler and the host event run, so the host
            // can still read ResultCode and ResultValue once the form is gone.
            ResultCode = form->ResultCode;
            ResultValue = form->ResultValue;
            if (m_savedDestroy && sender)
                m_savedDestroy(*asComponent(sender));
            RaiseEvent(EventDestroyed);
        }
    });
    // This line is outside guarded, so m_form is cleared even when a handler throws.
    m_form = toolkit::ComponentRef<TfrmBaseGene>();
}

std::int32_t TDLLRPCtrller::PassRequest(const Variant& param)
{
    return guarded("PassRequest", std::int32_t(-1), [&]() -> std::int32_t {
        // A null parameter, a non-array parameter or a missing form gives -1. Param[1] means the
        // element after the low bound, whatever that bound is.
        if (!m_form || param.isNull() || !param.isArray())
            return -1;
        // The request is element 1 of [true, Param[1]]: Param[1] itself.
        const Variant wrapped = Variant::arrayOf({Variant(true), param.at(param.lowBound() + 1)});
        m_form->ApplyHostRequest(wrapped.at(1));
        return 0;
    });
}

std::int32_t TDLLRPCtrller::Notify(std::int32_t kind, std::int32_t, const Variant& param)
{
    return guarded("Notify", std::int32_t(-1), [&]() -> std::int32_t {
        // Only notification kinds 5 and 9 reach the form; every other kind returns -1 without any
        // effect.
        if (!m_form || (kind != 5 && kind != 9))
            return -1;
        m_form->ApplyHostRequest(param);
        return 0;
    });
}

Variant TDLLRPCtrller::ShowFormModal()
{
    // Variant(2) is returned both when there is no form and when the modal run throws.
    return guarded("ShowFormModal", Variant(2), [&] { return m_form ? Variant(m_form->showModal()) : Variant(2); });
}

void TDLLRPCtrller::FreeForm()
{
    guarded("FreeForm", [&] {
        // A form that is already being destroyed is not freed a second time.
        if (m_form && !m_form->isDestroying())
            m_form->free();
    });
}

std::int32_t TDLLRPCtrller::GetInfo(Variant& info)
{
    return guarded("GetInfo", std::int32_t(-1), [&]() -> std::int32_t {
        if (!m_form)
            return -1;
        // info is written only on success, as a four-element array in this order.
        info = Variant::arrayOf({Variant(m_form->UserID), Variant(m_form->CompanyID), Variant(m_form->ProgramCode),
                                 Variant(m_form->ProgramTitleRaw)});
        return 0;
    });
}

bool TDLLRPCtrller::IsFormNil()
{
    return !m_form;
}

} // namespace corvane::module
