#pragma once

// The records of the company database a report shows besides the institutions.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::erpdb {
class Connection;
}

namespace corvane::servermodule {

/// A name kept in simplified Chinese, in traditional Chinese ("" when none is kept) and
/// in English ("" when none is kept).
struct NameTexts {
    std::string simplified;
    std::string traditional;
    std::string english;
};

std::optional<NameTexts> companyName(erpdb::Connection& connection, std::string_view companyId);
std::optional<NameTexts> programTitle(erpdb::Connection& connection, std::string_view programCode);
/// The names of a kind of institution.
std::optional<NameTexts> kindName(erpdb::Connection& connection, std::string_view kind);
/// The company's date separator (system setting "Sys002"), "/" when it has none.
std::string dateSeparator(erpdb::Connection& connection, std::string_view companyId);

} // namespace corvane::servermodule
