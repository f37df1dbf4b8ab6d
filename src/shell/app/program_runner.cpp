/*
 * Drives one plug-in controller from creation to release. The constructor gets the controller from
 * the library and gives it the manager and the static onEvent trampoline. Each public call then
 * goes through guarded, so an exception from the plug-in reaches the shell as a PluginError that
 * names the operation. The destructor detaches the event callback before it frees the controller,
 * and then flushes deferred deletions. m_library is declared before m_controller, so it is
 * released only after the controller. settleEvents is a free helper that callers run after a
 * plug-in call to drain what that call queued.
 */
#include "shell/app/program_runner.h"

#include "shell/app/plugin_library.h"

#include "toolkit/control.h"
#include "toolkit/form.h"

#include <QCoreApplication>
#include <QWidget>

namespace corvane::shell {

void settleEvents()
{
    // The fixed count of five rounds lets an event handled in one round post another that the next
    // round delivers, without ever looping without end.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents();
    }
}

// The return type is deduced from the lambda, so void calls such as FreeForm pass through too. A
// std::exception keeps its what() text in the new message; any other thrown type gets only the
// operation name.
template <class F>
auto ProgramRunner::guarded(const char* operation, F&& call)
{
    try {
        return call();
    } catch (const std::exception& error) {
        throw PluginError(std::string(operation) + " raised an error in the plug-in: " + error.what());
    } catch (...) {
        throw PluginError(std::string(operation) + " raised an error in the plug-in");
    }
}

// m_library is declared first, so it is already initialised when m_controller is built from it;
// reordering the members would dereference a moved-from pointer.
ProgramRunner::ProgramRunner(std::shared_ptr<PluginLibrary> library, Variant manager, EventSink events)
    : m_library(std::move(library)), m_controller(m_library->createController()), m_events(std::move(events))
{
    m_controller->HostObject = std::move(manager);
    // The plug-in gets this runner's address as the callback data; copying is deleted, so that
    // address stays valid for the runner's whole life.
    m_controller->OnEvent = {&ProgramRunner::onEvent, this};
}

ProgramRunner::~ProgramRunner()
{
    // The events of the form's destruction come while the controller is freed; nobody
    // listens any more.
    m_controller->OnEvent = {};
    try {
        m_controller.reset();
    } catch (...) {
        // A destructor that raises in the plug-in: the shell carries on.
    }
    // Deletions that the plug-in scheduled while being freed run here; the check skips this when
    // no Qt application object exists to hold a queue.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// data is the this pointer bound in the constructor. Swallowing everything keeps a throwing sink
// from unwinding through the plug-in's stack.
void ProgramRunner::onEvent(void* data, std::int32_t code, TDLLBaseController*)
{
    auto* runner = static_cast<ProgramRunner*>(data);
    try {
        if (runner->m_events)
            runner->m_events(code);
    } catch (...) {
        // Nothing may travel back into the plug-in.
    }
}

std::int32_t ProgramRunner::createForm(const LoginParams& login, WindowHandle hostWindow, const Variant& extra)
{
    // Element order is part of the CreateForm contract: user, company, database, host window
    // widened to a 64-bit integer, then extra.
    const Variant params = Variant::arrayOf({Variant(login.user), Variant(login.company), Variant(login.database),
                                             Variant(static_cast<std::int64_t>(hostWindow)), extra});
    return guarded("CreateForm", [&] { return m_controller->CreateForm(params); });
}

std::int32_t ProgramRunner::showModal()
{
    // A result that toInt32 rejects is read as 2, so the caller treats a form with an unusable
    // result as cancelled.
    const Variant result = guarded("ShowFormModal", [&] { return m_controller->ShowFormModal(); });
    try {
        return result.toInt32();
    } catch (const std::exception&) {
        return 2;
    }
}

void ProgramRunner::showModeless()
{
    guarded("SetVisible", [&] { m_controller->SetVisible(-1); });
}

std::int32_t ProgramRunner::passRequest(const Variant& request)
{
    return guarded("PassRequest", [&] { return m_controller->PassRequest(request); });
}

void ProgramRunner::freeForm()
{
    guarded("FreeForm", [&] { m_controller->FreeForm(); });
}

bool ProgramRunner::hasForm()
{
    return guarded("IsFormNil", [&] { return !m_controller->IsFormNil(); });
}

toolkit::Form* ProgramRunner::form()
{
    // The form is checked first, so GetHandle is never asked of a controller whose form is already
    // gone.
    if (!hasForm())
        return nullptr;
    const WindowHandle handle = guarded("GetHandle", [&] { return m_controller->GetHandle(); });
    // A zero handle, or one that belongs to no widget of this process, gives nullptr. The
    // dynamic_cast then gives nullptr for a widget that is not a toolkit Form.
    QWidget* window = handle ? QWidget::find(static_cast<WId>(handle)) : nullptr;
    return window ? dynamic_cast<toolkit::Form*>(toolkit::Control::controlOf(window)) : nullptr;
}

std::string ProgramRunner::version()
{
    // The UTF-16 text is converted through QString to a UTF-8 std::string.
    const std::u16string text = guarded("GetVersion", [&] { return m_controller->GetVersion(); });
    return QString::fromStdU16String(text).toStdString();
}

// An unknown code is just its number, so 999 gives "999". A known code gets its number, a space,
// and the text from texts, or the built-in default when texts has none.
std::string ProgramRunner::eventName(std::int32_t code, const ShellTexts& texts)
{
    QString name;
    switch (code) {
    case EventCreated: name = texts.text("EventCreated", "窗体已建立"); break;
    case EventShown: name = texts.text("EventShown", "窗体已显示"); break;
    case EventHidden: name = texts.text("EventHidden", "窗体已隐藏"); break;
    case EventDestroyed: name = texts.text("EventDestroyed", "窗体已释放"); break;
    case EventSignal: name = texts.text("EventSignal", "信号"); break;
    default: return std::to_string(code);
    }
    return std::to_string(code) + " " + name.toStdString();
}

} // namespace corvane::shell
