/*
 * Keeps the site's fixed wording for three cultures as constant tables and picks one by the
 * culture code of a page address.
 */
#include "appserver/site/site_texts.h"

namespace corvane::appserver::site {

namespace {

// Fields are matched to SiteTexts members by position, so a new member must go at the same place
// in all three tables.
constexpr SiteTexts Simplified{
    "zh-CN", "：", "上一页", "下一页", "分页", "下载", "报表 PDF", "数据 CSV", "查询条件", "附注", "签核",
    "报表网址不正确", "找不到这份报表", "无权查看这份报表", "报表链接已过期，请重新开启报表", "报表无法显示",
};
constexpr SiteTexts Traditional{
    "zh-TW", "：", "上一頁", "下一頁", "分頁", "下載", "報表 PDF", "資料 CSV", "查詢條件", "附註", "簽核",
    "報表網址不正確", "找不到這份報表", "無權查看這份報表", "報表連結已過期，請重新開啟報表", "報表無法顯示",
};
constexpr SiteTexts English{
    "en", ": ", "Previous", "Next", "Pages", "Download", "Report (PDF)", "Data (CSV)", "Conditions", "Note", "Sign-in",
    "The report address is not valid", "There is no such report", "You may not see this report",
    "The link has expired: open the report again", "The report cannot be shown",
};

} // namespace

const SiteTexts& siteTexts(const std::string& culture)
{
    // Only these exact codes match; "zh-CN" or another letter case falls through to English.
    if (culture == "zh-CHS")
        return Simplified;
    if (culture == "zh-CHT")
        return Traditional;
    return English;
}

} // namespace corvane::appserver::site
