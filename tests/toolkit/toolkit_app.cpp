/*
 * Gives each toolkit test one process-wide QApplication and a scripted dialog service, restoring
 * the previous service after draining pending events.
 */
#include "toolkit/toolkit_app.h"

#include "toolkit/application.h"

#include <QApplication>

namespace corvane::test {

void ensureQApplication()
{
    if (QApplication::instance())
        return;
    // Static because QApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char name[] = "toolkit_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

void ToolkitTest::SetUp()
{
    ensureQApplication();
    dialogs = std::make_shared<toolkit::ScriptedDialogService>();
    m_previous = toolkit::DialogService::setCurrent(dialogs);
}

void ToolkitTest::TearDown()
{
    // Drained before restoring so queued calls still reach the scripted service.
    processEvents();
    toolkit::DialogService::setCurrent(m_previous);
}

void ToolkitTest::processEvents()
{
    toolkit::Application::instance().processMessages();
}

} // namespace corvane::test
