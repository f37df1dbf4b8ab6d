/*
 * Keeps the caption table and the code-page rules of one run. text picks a caption's English or
 * simplified form, converts the simplified one to the traditional script for 950 runs and then
 * fills its %n placeholders; fromDatabase brings database texts into the run's script. The
 * constructor loads the ChineseScript converter only when a conversion can be needed, and the
 * shared pointer lets copies of a ReportLanguage share it.
 */
#include "servermodule/report_language.h"

#include "servermodule/chinese_script.h"

#include <array>
#include <utility>

namespace corvane::servermodule {

namespace {

// There is no traditional column: traditional captions are converted from the simplified ones at
// run time.
struct CaptionText {
    Caption caption;
    const char* simplified;
    const char* english;
};

constexpr std::array Captions = {
    CaptionText{Caption::ColumnCode, "编号", "Code"},
    CaptionText{Caption::ColumnName, "名称", "Name"},
    CaptionText{Caption::ColumnShortName, "简称", "Short name"},
    CaptionText{Caption::ColumnKind, "种类", "Kind"},
    CaptionText{Caption::ColumnSwift, "SWIFT代码", "SWIFT code"},
    CaptionText{Caption::ColumnAddress, "地址", "Address"},
    CaptionText{Caption::ColumnPhone, "电话", "Phone"},
    CaptionText{Caption::PrintDate, "制表日期", "Print date"},
    CaptionText{Caption::KindCondition, "金融机构种类", "Kind"},
    CaptionText{Caption::NumbersCondition, "金融机构编号", "Institution numbers"},
    CaptionText{Caption::AllKinds, "全部", "All"},
    CaptionText{Caption::AllNumbers, "全部", "All"},
    CaptionText{Caption::PageOf, "第 %1 页，共 %2 页", "Page %1 of %2"},
    CaptionText{Caption::NoRows, "没有符合条件的金融机构", "No financial institution meets the conditions"},
    CaptionText{Caption::Total, "合计 %1 家金融机构", "%1 financial institutions in all"},
    CaptionText{Caption::Listed, "已列出 %1 家金融机构，报表文件在 %2：%3",
                "Listed %1 financial institutions; the report files are in %2: %3"},
    CaptionText{Caption::NoRights, "用户 %1 没有程序 %2 的权限，报表中没有金融机构",
                "User %1 has no rights on program %2, so the report lists no institution"},
    CaptionText{Caption::Printed, "报表已送到打印机 %1", "The report went to printer %1"},
    CaptionText{Caption::NoPrinter, "没有设定默认打印机，报表没有打印", "No default printer is set up; the report was not printed"},
    CaptionText{Caption::PrintFailed, "报表没有打印到 %1：%2", "The report could not be printed on %1: %2"},
    CaptionText{Caption::BadRequest, "报表的执行参数不正确：%1", "The report's run array is not valid: %1"},
    CaptionText{Caption::NoServerPath, "服务器设定中没有 ServerPath，找不到数据库和报表文件夹",
                "The server settings have no ServerPath, so there is no database and no reports folder"},
    CaptionText{Caption::BadFolder, "报表文件夹的名称不正确（公司 %1，用户 %2，报表键 %3）",
                "No report folder can be named after company %1, user %2 and report key %3"},
    CaptionText{Caption::DatabaseFailed, "无法读取数据库 %1：%2", "Database %1 cannot be read: %2"},
    CaptionText{Caption::NoCompany, "数据库 %2 中没有公司 %1", "Database %2 has no company %1"},
    CaptionText{Caption::NoUser, "数据库 %2 中没有用户 %1", "Database %2 has no user %1"},
    CaptionText{Caption::WriteFailed, "无法写入报表文件 %1：%2", "The report file %1 cannot be written: %2"},
    CaptionText{Caption::Failed, "产生报表失败! 原因: %1", "The report failed: %1"},
};

// A linear search; a caption missing from the table falls back to the last entry, Failed.
const CaptionText& captionText(Caption caption)
{
    for (const CaptionText& entry : Captions)
        if (entry.caption == caption)
            return entry;
    return Captions.back();
}

// "%1" to "%9" take the arguments by position, and a placeholder with no argument is dropped, so
// "Page %1 of %2" with only "3" gives "Page 3 of ". Each placeholder is one digit: "%10" is the
// first argument followed by "0".
std::string substitute(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    std::string result;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < arguments.size())
                result += *(arguments.begin() + index);
            ++i;
            continue;
        }
        result += format[i];
    }
    return result;
}

} // namespace

// Any database code page other than "950" counts as simplified.
ReportLanguage::ReportLanguage(std::string codePage, std::string_view databaseCodePage)
    : m_codePage(std::move(codePage)), m_databaseTraditional(databaseCodePage == "950")
{
    // Only a 950 run, or a 936 run over a traditional database, loads the converter; English runs
    // and 936 runs over 936 databases never do.
    if (isTraditional() || (m_codePage == "936" && m_databaseTraditional))
        m_script = std::make_shared<const ChineseScript>(ChineseScript::load());
}

// With code page 936 and no converter, text gives the simplified captions and fromDatabase returns
// every text unchanged.
ReportLanguage::ReportLanguage() : m_codePage("936") { }

std::string ReportLanguage::text(Caption caption, std::initializer_list<std::string_view> arguments) const
{
    const CaptionText& entry = captionText(caption);
    if (isEnglish())
        return substitute(entry.english, arguments);
    // The arguments are converted by whoever made them: a path or a code must pass as it is.
    const std::string format = isTraditional() && m_script ? m_script->toTraditional(entry.simplified)
                                                           : std::string(entry.simplified);
    return substitute(format, arguments);
}

// The order of checks matters. A 950 run converts to traditional whatever the database keeps, and
// a 936 run converts to simplified only over a traditional database. A run without a converter
// returns the text unchanged.
std::string ReportLanguage::fromDatabase(std::string_view text) const
{
    if (!m_script)
        return std::string(text);
    if (isTraditional())
        return m_script->toTraditional(text);
    if (m_codePage == "936" && m_databaseTraditional)
        return m_script->toSimplified(text);
    return std::string(text);
}

} // namespace corvane::servermodule
