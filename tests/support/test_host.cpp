/*
 * Hosts the plug-in library inside the test process. It writes a demo company's client, server and
 * registry settings into a throw-away folder, points CORVANE_REGISTRY at them, gives the manager
 * object unattended dialogs, loads the plug-in under the requested module name and gets its
 * controller. The helpers then drive the controller's form through Qt: finding controls by name,
 * reading and setting properties, sending keys and clicks, and running a script while a modal form
 * is shown. The current dialog service is process-wide, so the constructor, whileShown and the
 * destructor each install this host's service and restore the earlier one.
 */
#include "support/test_host.h"

#include "support/demo_company.h"

#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"
#include "shell/services/lookup_dialogs.h"

#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/property_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <dlfcn.h>

#include <filesystem>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <stdexcept>

namespace corvane::test {

namespace {

void ensureApplication()
{
    // QApplication keeps references to argc and argv, so they are static. The application is
    // created once per process and never deleted.
    static int argc = 1;
    static char name[] = "plugin_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace

int testedEdition()
{
    const char* edition = std::getenv("CORVANE_TEST_EDITION");
    // Only the exact text "7" selects edition 7; an unset or any other value gives 9.
    return edition && std::string_view(edition) == "7" ? 7 : 9;
}

std::filesystem::path editionPlugin(int edition)
{
#ifdef CORVANE_PLUGIN_LIBRARY_7
    // Edition 7 exists only in builds that define its library path; elsewhere, asking for it
    // throws.
    if (edition == 7)
        return CORVANE_PLUGIN_LIBRARY_7;
#endif
    if (edition != 9)
        throw std::runtime_error("edition " + std::to_string(edition) + " of the plug-in was not built");
    return CORVANE_PLUGIN_LIBRARY;
}

TestHost::TestHost(const std::string& moduleName, const std::string& clientServers)
    : TestHost(moduleName, clientServers, editionPlugin(testedEdition()))
{
}

TestHost::TestHost(const std::string& moduleName, const std::string& clientServers,
                   const std::filesystem::path& pluginLibrary)
{
    ensureApplication();
    const DemoCompany company(m_dir.path() / "Data");
    m_dir.write("Server/CorvaneS.ini", company.serverSettings());
    m_dir.write("Client/CorvaneC.ini", DemoCompany::clientSettings(clientServers));
    m_dir.write("registry.ini", DemoCompany::registry((m_dir.path() / "Client").string(), (m_dir.path() / "Server").string(),
                                                      CORVANE_REPORT_COUNTER_LIBRARY));
    // Set after the registry file is written, and held in a pointer so the variable is restored
    // when the host goes.
    m_registry = std::make_unique<ScopedEnv>("CORVANE_REGISTRY", (m_dir.path() / "registry.ini").string());
    m_manager = company.manager();
    m_manager->context().dialogs = std::make_shared<shell::UnattendedLookupDialogs>();
    // Help requests are recorded in m_help as "subsystem topic" instead of being shown.
    m_manager->context().showHelp = [this](const std::string& subsystem, const std::string& topic) {
        m_help.push_back(subsystem + " " + topic);
    };

    m_dialogs = std::make_shared<toolkit::ScriptedDialogService>();
    // The previous service is kept so the destructor can restore it.
    m_previousDialogs = toolkit::DialogService::setCurrent(m_dialogs);

    // The plug-in copied under the file name asked for, loaded once per name and library;
    // any number of names (so copies of the plug-in) and both editions share the process,
    // as in a real shell. Each library gets a folder of its own.
    static std::map<std::pair<std::string, std::filesystem::path>, void*> loaded;
    // The folders live in a static map so the copied libraries stay on disk for the whole process;
    // the dlopen handles are never closed.
    static std::map<std::filesystem::path, TempDir> libraryDirs;
    void*& library = loaded[{moduleName, pluginLibrary}];
    if (!library) {
        const TempDir& libraryDir = libraryDirs[pluginLibrary];
        const auto module = libraryDir.path() / moduleName;
        // Copying under moduleName gives dlopen a separate file for each name.
        std::filesystem::copy_file(pluginLibrary, module);
        // Installed, the plug-in sits next to the glyph library its buttons load and the
        // updater library that also reaches the web report site, and the translator.
        for (const char* beside : {"ZoVuzE5.so", "KWDownLoad.so", "Kwlanguage.so"}) {
            const auto library = std::filesystem::path(CORVANE_PLUGIN_LIBRARY).parent_path() / beside;
            // Side libraries are copied only when they were built, and only once per folder, since
            // several module names share that folder.
            if (std::filesystem::exists(library) && !std::filesystem::exists(libraryDir.path() / beside))
                std::filesystem::copy_file(library, libraryDir.path() / beside);
        }
        // RTLD_NOW makes unresolved symbols fail here rather than at first call. RTLD_LOCAL keeps
        // one copy's symbols from resolving another's.
        library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(std::string("dlopen: ") + dlerror());
    }
    m_library = library;
    auto getController = reinterpret_cast<GetControllerFunction>(dlsym(m_library, GetControllerSymbol));
    if (!getController)
        throw std::runtime_error("no GetController");
    // The host owns the controller and frees it first in the destructor.
    m_controller.reset(getController());
    if (!m_controller)
        throw std::runtime_error("GetController gave no controller");
    m_controller->HostObject = manager();
    // OnEvent pairs the static trampoline with this host; each event code is appended to m_events.
    m_controller->OnEvent = {&TestHost::onEvent, this};
}

TestHost::~TestHost()
{
    m_controller.reset();
    // Lets Qt deliver the events posted by the controller's teardown before the dialog service is
    // switched back.
    processEvents();
    toolkit::DialogService::setCurrent(m_previousDialogs);
    // The library stays loaded: Qt keeps its resources and types registered.
}

void TestHost::onEvent(void* data, std::int32_t code, TDLLBaseController*)
{
    static_cast<TestHost*>(data)->m_events.push_back(code);
}

Variant TestHost::manager() const
{
    return Variant(std::static_pointer_cast<Dispatch>(m_manager));
}

Variant TestHost::login()
{
    return Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""});
}

toolkit::Form* TestHost::form()
{
    if (m_controller->IsFormNil())
        return nullptr;
    // The controller reports a native window id. It is mapped back to its Qt widget and then to
    // the toolkit Form, giving nullptr if either step fails.
    QWidget* window = QWidget::find(static_cast<WId>(m_controller->GetHandle()));
    return window ? dynamic_cast<toolkit::Form*>(toolkit::Control::controlOf(window)) : nullptr;
}

toolkit::Control* TestHost::control(const std::string& name)
{
    toolkit::Form* f = form();
    return f ? dynamic_cast<toolkit::Control*>(f->findComponent(name)) : nullptr;
}

std::string TestHost::property(const std::string& path)
{
    // property, value, type, focus and click dereference without checking, so the form must be
    // shown and the named control must exist.
    return toolkit::propertyText(*form(), path);
}

Variant TestHost::value(const std::string& path)
{
    return toolkit::propertyValue(*form(), path);
}

void TestHost::type(const std::string& controlName, const std::string& text)
{
    toolkit::setPropertyText(*control(controlName), "Text", text);
}

void TestHost::focus(const std::string& controlName)
{
    control(controlName)->setFocus();
    processEvents();
}

void TestHost::pressKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    toolkit::Form* f = form();
    // Without an active control, the form itself is the fallback receiver.
    toolkit::Control* target = f->activeControl() ? f->activeControl() : f;
    // A key goes to the focus widget, as a real key does (inside a list view that is its
    // viewport's owner, not always the control's outer widget).
    QWidget* receiver = QApplication::focusWidget();
    if (!receiver || receiver->window() != f->widget()->window())
        receiver = target->widget();
    // Return carries "\r" as its text; other keys carry none.
    QString text = qtKey == Qt::Key_Return ? QString("\r") : QString();
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    // The press may close the form, so the release is sent only while the form still exists.
    if (!m_controller->IsFormNil())
        QApplication::sendEvent(receiver, &release);
}

void TestHost::click(const std::string& controlName)
{
    control(controlName)->click();
}

std::vector<std::string> TestHost::boxTexts() const
{
    std::vector<std::string> texts;
    for (const auto& box : m_dialogs->boxes())
        texts.push_back(box.text);
    return texts;
}

void TestHost::processEvents()
{
    // Five rounds deliver events posted while earlier ones were being handled, up to that depth.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents();
    }
}

Variant TestHost::whileShown(const std::function<void()>& body)
{
    bool finished = false;
    // The script runs inside the modal loop. An exception becomes a test failure instead of
    // escaping into the plug-in, and Cancel closes the form either way.
    m_dialogs->answerModal([&](toolkit::Form&) {
        try {
            body();
            finished = true;
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        return toolkit::ModalResult::Cancel;
    });
    // With several hosts in the process, the form shows through this host's dialogs.
    const auto previous = toolkit::DialogService::setCurrent(m_dialogs);
    const Variant result = m_controller->ShowFormModal();
    toolkit::DialogService::setCurrent(previous);
    // finished stays false when the script threw or never ran.
    EXPECT_TRUE(finished) << "the modal script did not finish";
    return result;
}

} // namespace corvane::test
