#pragma once

// A temporary installation for the localisation tests: a registry file naming a client
// folder, a CorvaneC.ini with the code pages a test asks for, the system code page, the
// translator library of the build, a QApplication and a scripted dialog service.

#include "support/temp_installation.h"
#include "support/temp_dir.h"
#include "toolkit/scripted_dialog_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace corvane::test {

/// Makes the one QApplication of the test binary (offscreen, from the shared main).
void ensureQApplication();

class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes CorvaneC.ini with these code pages and makes the system's code page `system`.
    void useCodePages(const std::string& ui, const std::string& system = "936", const std::string& db = "936");
    /// Writes <client>/MultiLanguage/<language>/<name> and returns its path.
    std::filesystem::path writeLanguageFile(const std::string& language, const std::string& name,
                                            const std::string& content) const;
    /// Runs pending events and queued calls.
    static void processEvents();

    TempInstallation installation;
    std::shared_ptr<toolkit::ScriptedDialogService> dialogs;

private:
    ScopedEnv m_libraryPath{"CORVANE_LIBRARY_PATH", RUNTIME_DIR};
    std::optional<ScopedEnv> m_systemCodePage;
    std::shared_ptr<toolkit::DialogService> m_previous;
};

} // namespace corvane::test
