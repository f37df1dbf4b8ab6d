#include "module/host/rp_controller.h"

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

} // namespace

TDLLRPCtrller::TDLLRPCtrller() = default;

TDLLRPCtrller::~TDLLRPCtrller()
{
    if (m_form)
        FreeForm();
}

std::u16string TDLLRPCtrller::GetVersion()
{
    try {
        return m_form ? widen(m_form->VersionText) : std::u16string();
    } catch (const std::exception&) {
        return {};
    }
}

std::int32_t TDLLRPCtrller::GetVisible()
{
    return m_form && m_form->visible() ? -1 : 0;
}

void TDLLRPCtrller::SetVisible(std::int16_t value)
{
    if (!m_form)
        return;
    try {
        m_form->setVisible(value != 0);
        if (value != 0 && m_form) {
            if (m_form->windowState() == toolkit::WindowState::Minimized)
                m_form->setWindowState(toolkit::WindowState::Normal);
            m_form->widget()->raise();
            m_form->widget()->activateWindow();
        }
    } catch (const std::exception& error) {
        m_lastError = error.what();
    }
}

WindowHandle TDLLRPCtrller::GetHandle()
{
    try {
        return m_form && m_form->widget() ? static_cast<WindowHandle>(m_form->widget()->winId()) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::int32_t TDLLRPCtrller::CreateForm(const Variant& param)
{
    const Variant copy = param;
    std::int32_t result = -1;
    try {
        if (!m_form) {
            if (!frmBaseGeneClass)
                throw std::runtime_error("KWT DLL Internal Error :\rNot Assign \"frmBaseGeneClass\" varible");
            TfrmBaseGene* form = frmBaseGeneClass();
            m_form = form;
            form->Manager = HostObject;
            DoCreated();
            if (!m_form)
                return -1;
            m_savedShow = form->onShow;
            m_savedHide = form->onHide;
            m_savedDestroy = form->onDestroy;
            form->onShow = [this](toolkit::Component& sender) { DoShow(&sender); };
            form->onHide = [this](toolkit::Component& sender) { DoHide(&sender); };
            form->onDestroy = [this](toolkit::Component& sender) { DoDestroy(&sender); };
            // Library mode follows from the file name; the executable initialises here.
            form->setModuleFileName(moduleFileName());
        }
        if (m_form && m_form->InitWithParams(copy))
            result = 0;
    } catch (const std::exception& error) {
        // The host is told by the result; the form keeps what it had done.
        m_lastError = error.what();
        result = -1;
    }
    return result;
}

void TDLLRPCtrller::DoShow(toolkit::Component* sender)
{
    if (m_savedShow && sender)
        m_savedShow(*sender);
    RaiseEvent(EventShown);
}

void TDLLRPCtrller::DoHide(toolkit::Component* sender)
{
    if (m_savedHide && sender)
        m_savedHide(*sender);
    RaiseEvent(EventHidden);
}

void TDLLRPCtrller::DoDestroy(toolkit::Component* sender)
{
    if (TfrmBaseGene* form = m_form.get()) {
        ResultCode = form->ResultCode;
        ResultValue = form->ResultValue;
        if (m_savedDestroy && sender)
            m_savedDestroy(*sender);
        RaiseEvent(EventDestroyed);
    }
    m_form = toolkit::ComponentRef<TfrmBaseGene>();
}

std::int32_t TDLLRPCtrller::PassRequest(const Variant& param)
{
    try {
        if (m_form && !param.isNull() && param.isArray()) {
            // The request is element 1 of [true, Param[1]]: Param[1] itself.
            const Variant wrapped = Variant::arrayOf({Variant(true), param.at(param.lowBound() + 1)});
            m_form->ApplyHostRequest(wrapped.at(1));
            return 0;
        }
    } catch (const std::exception& error) {
        m_lastError = error.what();
    }
    return -1;
}

std::int32_t TDLLRPCtrller::Notify(std::int32_t kind, std::int32_t, const Variant& param)
{
    try {
        if (m_form && (kind == 5 || kind == 9)) {
            m_form->ApplyHostRequest(param);
            return 0;
        }
    } catch (const std::exception& error) {
        m_lastError = error.what();
    }
    return -1;
}

Variant TDLLRPCtrller::ShowFormModal()
{
    try {
        if (m_form)
            return Variant(m_form->showModal());
    } catch (const std::exception& error) {
        m_lastError = error.what();
    }
    return Variant(2);
}

void TDLLRPCtrller::FreeForm()
{
    try {
        if (m_form && !m_form->isDestroying())
            m_form->free();
    } catch (const std::exception& error) {
        m_lastError = error.what();
    }
}

std::int32_t TDLLRPCtrller::GetInfo(Variant& info)
{
    if (!m_form)
        return -1;
    try {
        info = Variant::arrayOf({Variant(m_form->UserID), Variant(m_form->CompanyID), Variant(m_form->ProgramCode),
                                 Variant(m_form->ProgramTitleRaw)});
        return 0;
    } catch (const std::exception& error) {
        m_lastError = error.what();
        return -1;
    }
}

bool TDLLRPCtrller::IsFormNil()
{
    return !m_form;
}

} // namespace corvane::module
