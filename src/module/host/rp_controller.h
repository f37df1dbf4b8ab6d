#pragma once

#include "toolkit/component.h"
#include "toolkit/event.h"

#include <corvane/controller.h>

namespace corvane::module {

class TfrmBaseGene;

/// The controller the host gets from GetController: it owns one condition form, creates
/// it with the host's login, shows it, passes the host's requests to it, reports its
/// life to the host (OnEvent) and keeps its result after it is gone. No exception leaves
/// an operation the host calls: a failure gives the operation's "no" value, is kept as
/// the last error and is written to the alert log.
class TDLLRPCtrller : public TDLLBaseController {
public:
    TDLLRPCtrller();
    ~TDLLRPCtrller() override;

    std::u16string GetVersion() override;
    std::int32_t GetVisible() override;
    void SetVisible(std::int16_t value) override;
    WindowHandle GetHandle() override;
    std::int32_t CreateForm(const Variant& param) override;
    std::int32_t PassRequest(const Variant& param) override;
    std::int32_t Notify(std::int32_t kind, std::int32_t unused, const Variant& param) override;
    Variant ShowFormModal() override;
    void FreeForm() override;
    std::int32_t GetInfo(Variant& info) override;
    bool IsFormNil() override;
    void DoShow(FormObject* sender) override;
    void DoHide(FormObject* sender) override;
    void DoDestroy(FormObject* sender) override;

    TfrmBaseGene* Form() const { return m_form.get(); }

    /// The text of the last failure an operation swallowed ("" when none).
    const std::string& lastError() const { return m_lastError; }

private:
    /// Runs one operation for the host: whatever it raises becomes `failed`, the last
    /// error and a line in the alert log.
    template <class Result, class Operation>
    Result guarded(const char* operation, Result failed, Operation&& run) noexcept;
    template <class Operation>
    void guarded(const char* operation, Operation&& run) noexcept;
    void recordFailure(const char* operation, const std::string& why) noexcept;

    using Handler = toolkit::Event<void(toolkit::Component&)>;
    toolkit::ComponentRef<TfrmBaseGene> m_form;
    Handler m_savedShow;
    Handler m_savedHide;
    Handler m_savedDestroy;
    std::string m_lastError;
};

} // namespace corvane::module
