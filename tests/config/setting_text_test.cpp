/*
 * Tests the reversible hex scrambling of setting texts by EncodeSettingText and DecodeSettingText,
 * and what decoding does on bad input: it returns PasswordErrorMarker and writes a report to the
 * generator log that holds neither the scrambled text nor what it decoded to. generatorLogText
 * joins every such log file in a folder, so the tests need not know the date in the file name.
 */
#include "support/temp_installation.h"
#include "config/corvane_ini_s.h"
#include "config/setting_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::config {
namespace {

using test::TempInstallation;

std::string generatorLogText(const std::string& baseFolder)
{
    std::string text;
    for (const auto& file : TempInstallation::filesStartingWith(baseFolder + "Log", "Alert_RuRAZIradizezu_"))
        text += test::TempDir::read(file);
    return text;
}

TEST(SettingTextTest, EncodesEachByteRotatedByItsPosition)
{
    // Two hex digits per byte, so three bytes give six digits; the empty text scrambles the same
    // as NoPasswordMarker.
    EXPECT_EQ(EncodeSettingText("abc"), "b0986c");
    EXPECT_EQ(EncodeSettingText(""), EncodeSettingText(NoPasswordMarker));
    // positions 8 and 16 rotate by nothing
    EXPECT_EQ(EncodeSettingText("aaaaaaaa").substr(14, 2), "61");
}

TEST(SettingTextTest, DecodingReversesEncoding)
{
    std::string everyByte;
    // All 256 byte values must survive, including NUL and bytes that are not UTF-8.
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    const char* texts[] = {"a", "abc", "Passw0rd!", "密码", "0123456789abcdefghij"};
    for (const char* text : texts)
        EXPECT_EQ(DecodeSettingText(EncodeSettingText(text)), text) << text;
    EXPECT_EQ(DecodeSettingText(EncodeSettingText(everyByte)), everyByte);
}

TEST(SettingTextTest, DecodingEdgeCases)
{
    const TempInstallation install; // keeps any report in a temporary folder
    // Upper-case hex is accepted and an odd last digit is dropped, but any pair that is not two
    // hex digits, even after good pairs, gives the marker; a sign or blank is not read as part of
    // a number.
    struct {
        const char* desc;
        std::string scrambled;
        std::string want;
    } cases[] = {
        {"empty text", "", ""},
        {"scrambled empty password", EncodeSettingText(""), ""},
        {"upper-case digits", "B0986C", "abc"},
        {"last single character ignored", "b0986c7", "abc"},
        {"one character only", "7", ""},
        {"not hexadecimal", "zz", std::string(PasswordErrorMarker)},
        {"bad pair after good ones", "b0986cz0", std::string(PasswordErrorMarker)},
        {"sign inside a pair", "+1", std::string(PasswordErrorMarker)},
        {"blank inside a pair", " 1", std::string(PasswordErrorMarker)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSettingText(c.scrambled), c.want) << c.desc;
}

TEST(SettingTextTest, FailedDecodingReportsWithoutTheSecret)
{
    const TempInstallation install;
    // "b0986c" decodes to "abc": neither that nor the scrambled text may reach the log
    EXPECT_EQ(DecodeSettingText("b0986cq7"), PasswordErrorMarker);

    const std::string log = generatorLogText(install.clientFolder());
    // The report header names its source in scrambled form, not as the plain text DecodeSQLSa.
    EXPECT_NE(log.find("---------------------------------- on " + EncodeSettingText("DecodeSQLSa") +
                       " ----------------------------------\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("] 讯息信息:\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Exception is corvane::config::SettingTextError\r\nMessage 01: "), std::string::npos) << log;
    EXPECT_NE(log.find("] ErrorMessage Count: 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] Programer Message: 解析 Sa 时发生错误!\r\n"), std::string::npos) << log;
    // Neither the good pairs, the bad tail nor the decoded prefix may appear in the log.
    EXPECT_EQ(log.find("b0986c"), std::string::npos) << log;
    EXPECT_EQ(log.find("q7"), std::string::npos) << log;
    EXPECT_EQ(log.find("abc"), std::string::npos) << log;
}

TEST(SettingTextTest, ServerReaderGoesOnPastABadPassword)
{
    const TempInstallation install;
    // The value zz cannot be decoded; the reader reports it and still reads the [WorkDLLPath]
    // section that follows.
    install.dir().write("server/CorvaneS.ini",
                        "[DBE Setting]\nXXXXXX=zz\nTempPassword=" + EncodeSettingText("x") + "\n[WorkDLLPath]\na=pkg\n");
    const TCorvaneIniS server;
    EXPECT_EQ(server.PackageFolders, std::vector<std::string>{install.serverFolder() + "pkg/"});
    // The report goes to the client folder's log.
    EXPECT_NE(generatorLogText(install.clientFolder()).find("Programer Message: 解析 Sa 时发生错误!"), std::string::npos);
}

} // namespace
} // namespace corvane::config
