#pragma once

#include <map>
#include <stdexcept>
#include <string>

namespace corvane::appserver::site {

/// A request the site refuses: the HTTP status and the reason shown on the error page.
class Refusal : public std::runtime_error {
public:
    Refusal(int status, const std::string& reason) : std::runtime_error(reason), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

/// The query of a report page address, checked: every value comes from outside, so each
/// one is held to the form it must have before anything is looked up with it.
struct PageQuery {
    std::string userId;
    std::string companyId;
    std::string dbName;
    std::string culture; ///< "zh-CHS", "zh-CHT" or "en"
    std::string program; ///< ReportID in upper case
    std::string extName;
    std::string jobNumber; ///< eight digits
    std::string reportKey; ///< the job number's eight digits and "0001"
    std::string sendKey;   ///< "YYYYMMDDHHMMSS"
    int page = 1;

    /// Reads the keys of the address (as the client writes them, IsPageBreak ignored) and
    /// the site's own "Page". Raises Refusal 400 for a missing, repeated or malformed
    /// value, and 404 for a MainTable that names no report of this form.
    static PageQuery parse(const std::multimap<std::string, std::string>& params);

    /// The query again, every value percent-encoded, with another page (0: none): the
    /// links of a page never hand on a value as it came.
    std::string queryText(int page) const;
};

} // namespace corvane::appserver::site
