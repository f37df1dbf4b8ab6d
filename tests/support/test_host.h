#pragma once

#include "support/temp_dir.h"

#include "toolkit/scripted_dialog_service.h"

#include <corvane/controller.h>
#include <corvane/variant.h>

#include <Qt>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::shell {
class ManagerObject;
}
namespace corvane::toolkit {
class Control;
class Form;
} // namespace corvane::toolkit

namespace corvane::test {

/// The edition of the plug-in the tests run against: 7 when CORVANE_TEST_EDITION is "7",
/// else 9. ctest runs the plug-in tests once per edition.
int testedEdition();
/// The built plug-in of an edition (9 or 7).
std::filesystem::path editionPlugin(int edition);

/// Plays the shell for the plug-in: a temporary installation (registry file with
/// ClientPath, ServerPath and [Classes] for the in-process application server,
/// CorvaneC.ini, CorvaneS.ini, a seeded SQLite company database DEMO), a real manager
/// object over it, the plug-in loaded with dlopen under a chosen file name, its
/// controller with HostObject and an OnEvent recorder, and the scripted dialog service
/// recording every box.
class TestHost {
public:
    /// `moduleName`: the file name the plug-in is loaded as (the program code follows
    /// from it), e.g. "BanklistC.so" or "BaseGeneC.so"; the library is the tested edition's.
    explicit TestHost(const std::string& moduleName = "BanklistC.so", const std::string& clientServers = "127.0.0.1");
    /// The same with another plug-in than BanklistC.so, copied from `library`.
    TestHost(const std::string& moduleName, const std::string& clientServers, const std::filesystem::path& library);
    ~TestHost();

    TDLLBaseController& controller() { return *m_controller; }
    Variant manager() const;
    shell::ManagerObject& managerObject() { return *m_manager; }
    toolkit::ScriptedDialogService& dialogs() { return *m_dialogs; }
    const std::vector<std::int32_t>& events() const { return m_events; }
    const std::vector<std::string>& helpCalls() const { return m_help; }
    const TempDir& dir() const { return m_dir; }

    /// The standard login [796, DEMO, DEMO, 0, ""].
    static Variant login();
    /// The controller's form, found through its window handle; nullptr without one.
    toolkit::Form* form();
    toolkit::Control* control(const std::string& name);
    std::string property(const std::string& path);
    Variant value(const std::string& path);
    void type(const std::string& controlName, const std::string& text);
    void pressKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void focus(const std::string& controlName);
    void click(const std::string& controlName);
    std::vector<std::string> boxTexts() const;
    /// Runs `body` while the controller shows the form modally, then cancels it. The
    /// controller lets no exception out of ShowFormModal, so one raised by `body` is
    /// reported as a test failure here, as is a body that did not finish. The modal result.
    Variant whileShown(const std::function<void()>& body);
    static void processEvents();

private:
    static void onEvent(void* data, std::int32_t code, TDLLBaseController* sender);

    TempDir m_dir;
    std::unique_ptr<class ScopedEnv> m_registry;
    std::shared_ptr<shell::ManagerObject> m_manager;
    std::shared_ptr<toolkit::ScriptedDialogService> m_dialogs;
    std::shared_ptr<toolkit::DialogService> m_previousDialogs;
    void* m_library = nullptr;
    std::unique_ptr<TDLLBaseController> m_controller;
    std::vector<std::int32_t> m_events;
    std::vector<std::string> m_help;
};

} // namespace corvane::test
