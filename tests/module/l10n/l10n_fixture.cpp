/*
 * Implements LocalisationTest. SetUp makes sure one QApplication exists, puts a scripted dialog
 * service in place of the current one and writes 936 for all code pages. TearDown runs pending
 * events and then restores the previous service. useCodePages rewrites CorvaneC.ini and scopes the
 * system code page variable; the library path variable is scoped by a member for the whole test.
 */
#include "module/l10n/l10n_fixture.h"

#include "toolkit/application.h"

#include <QApplication>

namespace corvane::test {

void ensureQApplication()
{
    if (QApplication::instance())
        return;
    // The arguments are static because QApplication is given argc by reference and must not
    // outlive them.
    static int argc = 1;
    static char name[] = "l10n_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

void LocalisationTest::SetUp()
{
    ensureQApplication();
    dialogs = std::make_shared<toolkit::ScriptedDialogService>();
    m_previous = toolkit::DialogService::setCurrent(dialogs);
    useCodePages("936");
}

void LocalisationTest::TearDown()
{
    // Pending events run first, so queued calls still reach the scripted dialogs before the
    // previous service returns.
    processEvents();
    toolkit::DialogService::setCurrent(m_previous);
}

void LocalisationTest::useCodePages(const std::string& ui, const std::string& system, const std::string& db)
{
    // Resetting restores the value saved by the previous call before the new scope saves it again,
    // so teardown always brings back the value from before the first call.
    m_systemCodePage.reset();
    m_systemCodePage.emplace("CORVANE_CODEPAGE", system);
    installation.dir().write("client/CorvaneC.ini", "[CodePage]\nUICodePage=" + ui + "\nDBCodePage=" + db + "\n");
}

std::filesystem::path LocalisationTest::writeLanguageFile(const std::string& language, const std::string& name,
                                                          const std::string& content) const
{
    return installation.dir().write("client/MultiLanguage/" + language + "/" + name, content);
}

void LocalisationTest::processEvents()
{
    toolkit::Application::instance().processMessages();
}

} // namespace corvane::test
