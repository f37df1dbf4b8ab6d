// The plug-in loaded as ABCR12C.so: another subsystem than its form's.
#include "support/test_host.h"

#include "toolkit/form.h"
#include "toolkit/types.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane::test {
namespace {

// CreateForm returns 0 and fires only EventCreated, yet the close it posts takes effect only when
// processEvents runs the queue, so the form still exists until then; afterwards it is nil, its
// handle 0, the last event EventDestroyed and ResultCode 0.
TEST(PluginController, OtherSubsystemPostsCloseAndCopiesResults)
{
    // The report form (frmBanklist) does not belong to subsystem ABC.
    TestHost host("ABCR12C.so");
    auto& c = host.controller();
    EXPECT_EQ(c.CreateForm(TestHost::login()), 0);
    EXPECT_EQ(host.events(), std::vector<std::int32_t>{EventCreated});
    EXPECT_NE(host.property("MessageCodes").find("E;000036"), std::string::npos);
    EXPECT_EQ(host.property("ProgramCode"), "ABCR12");
    Variant info;
    ASSERT_EQ(c.GetInfo(info), 0);
    EXPECT_EQ(info.at(0), Variant("796"));
    EXPECT_EQ(info.at(2), Variant("ABCR12"));
    EXPECT_EQ(c.GetVersion(), u"870716-0.00.01");
    // A second CreateForm before the posted close has run still returns -1.
    EXPECT_EQ(c.CreateForm(TestHost::login()), -1) << "the form initialises once";
    TestHost::processEvents();
    EXPECT_TRUE(c.IsFormNil());
    EXPECT_EQ(c.GetHandle(), 0u);
    EXPECT_EQ(host.events().back(), EventDestroyed);
    EXPECT_EQ(c.ResultCode, 0);
}

TEST(PluginController, HelpTopicFromTheModuleName)
{
    TestHost host("ABCR12C.so");
    ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0);
    EXPECT_EQ(host.property("ProgramCode"), "ABCR12");
    host.pressKey(Qt::Key_F1);
    EXPECT_EQ(host.helpCalls(), std::vector<std::string>{"ABC 12120000"});
}

TEST(PluginController, CtrlAltVShowsTheModuleFilesProperties)
{
    TestHost host("ABCR12C.so");
    ASSERT_EQ(host.controller().CreateForm(TestHost::login()), 0);
    // Boxes shown during CreateForm are dropped so only those from the key presses below count.
    host.dialogs().clear();
    // Only exactly Ctrl+Alt: with Shift as well the key does nothing.
    host.pressKey(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Ctrl alone, like Ctrl+Shift+Alt, shows no box.
    host.pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(host.dialogs().boxes().empty());

    host.pressKey(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(host.dialogs().boxes().size(), 1u);
    const auto& box = host.dialogs().boxes()[0];
    EXPECT_EQ(box.caption, "ABCR12C.so Properties");
    // The expected size is read from the tested edition's plug-in file on disk, so the box must
    // report the real file size.
    const std::string size = std::to_string(std::filesystem::file_size(editionPlugin(testedEdition())));
    // rfind with start 0 equals 0 only when the text begins with the Name line.
    EXPECT_EQ(box.text.rfind("Name: ABCR12C.so\n", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("Size: " + size + " bytes"), std::string::npos) << box.text;
}

} // namespace
} // namespace corvane::test
