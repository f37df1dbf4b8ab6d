#pragma once

#include "shell/texts/shell_texts.h"

#include <corvane/controller.h>
#include <corvane/variant.h>

#include <functional>
#include <memory>
#include <string>

namespace corvane::toolkit {
class Form;
}

namespace corvane::shell {

class PluginLibrary;

/// Runs what a plug-in call left queued: posted events, queued closes and deferred
/// deletions (a form freeing itself), a few rounds so that one may post the next.
void settleEvents();

/// The login a form is created with.
struct LoginParams {
    std::string user;
    std::string company;
    std::string database;
};

/// One run of a plug-in's program: its controller with the manager in HostObject and
/// the shell's OnEvent, the form created with the login, shown modal or modeless, its
/// results read, freed. Every call into the plug-in is guarded: an exception becomes a
/// PluginError naming the operation, never a crash of the shell.
class ProgramRunner {
public:
    using EventSink = std::function<void(std::int32_t code)>;

    ProgramRunner(std::shared_ptr<PluginLibrary> library, Variant manager, EventSink events = {});
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    /// CreateForm([user, company, database, host window, extra]): 0 success, -1 failure.
    std::int32_t createForm(const LoginParams& login, WindowHandle hostWindow, const Variant& extra);
    /// The form's modal result (1 OK, 2 cancel).
    std::int32_t showModal();
    void showModeless();
    std::int32_t passRequest(const Variant& request);
    void freeForm();
    bool hasForm();
    /// The form as a toolkit form (host and plug-in share the toolkit); nullptr when
    /// there is none or it is not one.
    toolkit::Form* form();
    std::string version();

    std::int32_t resultCode() const { return m_controller->ResultCode; }
    const Variant& resultValue() const { return m_controller->ResultValue; }
    TDLLBaseController& controller() { return *m_controller; }

    /// "256 created", "304 destroyed", ... for logs.
    static std::string eventName(std::int32_t code, const ShellTexts& texts = {});

private:
    static void onEvent(void* data, std::int32_t code, TDLLBaseController* sender);
    template <class F>
    auto guarded(const char* operation, F&& call);

    std::shared_ptr<PluginLibrary> m_library;
    std::unique_ptr<TDLLBaseController> m_controller;
    EventSink m_events;
};

} // namespace corvane::shell
