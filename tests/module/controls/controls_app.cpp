/*
 * Shared fixture for the controls tests. SetUp creates a QApplication if none exists, points
 * CORVANE_LIBRARY_PATH at the runtime folder, installs a scripted dialog service and shows a 640
 * by 400 form. TearDown frees the form, flushes events, then restores the saved dialog service and
 * the environment.
 */
#include "module/controls/controls_app.h"

#include "toolkit/application.h"

#include <QApplication>

namespace corvane::test {

void ControlsTest::SetUp()
{
    if (!QApplication::instance()) {
        // The arguments are static because QApplication keeps references to argc and argv for as
        // long as it lives.
        static int argc = 1;
        static char name[] = "module_controls_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives until the process ends
    }
    m_libraryPath.emplace("CORVANE_LIBRARY_PATH", RUNTIME_DIR);
    dialogs = std::make_shared<toolkit::ScriptedDialogService>();
    // setCurrent returns the service it replaces, which is kept so TearDown can put it back.
    m_previous = toolkit::DialogService::setCurrent(dialogs);
    form = toolkit::Form::create<toolkit::Form>();
    form->setBounds(0, 0, 640, 400);
    form->show();
    processEvents();
}

void ControlsTest::TearDown()
{
    if (form)
        form->free();
    processEvents();
    toolkit::DialogService::setCurrent(m_previous);
    m_libraryPath.reset();
}

void ControlsTest::processEvents()
{
    toolkit::Application::instance().processMessages();
}

std::vector<std::string> ControlsTest::boxTexts() const
{
    std::vector<std::string> texts;
    for (const auto& box : dialogs->boxes())
        texts.push_back(box.text);
    return texts;
}

toolkit::Control* ControlsTest::focusedControl()
{
    return toolkit::Control::controlOf(QApplication::focusWidget());
}

} // namespace corvane::test
