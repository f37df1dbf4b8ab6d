#pragma once

#include "toolkit/dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

/// Makes the one QApplication of the test binary (offscreen, from the shared main).
void ensureQApplication();

/// Every toolkit test: a QApplication, and a scripted dialog service in place of real
/// message boxes for the length of the test.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs pending events and queued calls.
    static void processEvents();

    std::shared_ptr<toolkit::ScriptedDialogService> dialogs;

private:
    std::shared_ptr<toolkit::DialogService> m_previous;
};

} // namespace corvane::test
