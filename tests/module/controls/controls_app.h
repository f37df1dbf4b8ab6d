#pragma once

#include "support/temp_dir.h"
#include "toolkit/form.h"
#include "toolkit/scripted_dialog_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace corvane::test {

/// Every controls test: a QApplication (offscreen), the real bitmap library found in the
/// build's runtime folder, the module's controls registered, a scripted dialog service
/// that records message boxes, and a shown form to put controls on.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs pending events and queued calls.
    static void processEvents();

    /// A control owned by the form, named, placed in parent (the form by default).
    template <class T>
    T* make(const std::string& name = {}, toolkit::Control* parent = nullptr)
    {
        auto* c = new T(form);
        if (!name.empty())
            c->setName(name);
        c->setParent(parent ? parent : form);
        return c;
    }
    /// The texts of the message boxes shown so far.
    std::vector<std::string> boxTexts() const;
    /// The control that has the keyboard focus.
    static toolkit::Control* focusedControl();

    std::shared_ptr<toolkit::ScriptedDialogService> dialogs;
    toolkit::Form* form = nullptr;

private:
    std::shared_ptr<toolkit::DialogService> m_previous;
    std::optional<ScopedEnv> m_libraryPath;
};

} // namespace corvane::test
