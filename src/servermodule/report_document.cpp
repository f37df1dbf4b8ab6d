/*
 * Gives each column its key in the web report's data and fills the page caption's placeholders for
 * one page.
 */
#include "servermodule/report_document.h"

namespace corvane::servermodule {

const char* columnKey(Column column)
{
    switch (column) {
    case Column::Code: return "code";
    case Column::Name: return "name";
    case Column::ShortName: return "shortName";
    case Column::Kind: return "kind";
    case Column::Swift: return "swiftCode";
    case Column::Address: return "address";
    case Column::Phone: return "phone";
    }
    return "";
}

std::string ReportDocument::pageNumber(int page, int pages) const
{
    return pageNumber(std::to_string(page), std::to_string(pages));
}

// One pass copies the format, putting page in place of "%1" and pages in place of "%2" and copying
// any other '%' as is; "Page %1 of %2" with 3 and 10 gives "Page 3 of 10".
std::string ReportDocument::pageNumber(std::string_view page, std::string_view pages) const
{
    std::string text;
    for (std::size_t i = 0; i < pageNumberFormat.size(); ++i) {
        if (pageNumberFormat[i] == '%' && i + 1 < pageNumberFormat.size()
            && (pageNumberFormat[i + 1] == '1' || pageNumberFormat[i + 1] == '2')) {
            text += pageNumberFormat[i + 1] == '1' ? page : pages;
            ++i;
            continue;
        }
        text += pageNumberFormat[i];
    }
    return text;
}

} // namespace corvane::servermodule
