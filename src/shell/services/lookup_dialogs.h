#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::shell {

class LookupData;
struct LookupRequest;

/// The dialogs behind the lookup window object. The shell's user interface provides the
/// real ones; without a user, UnattendedLookupDialogs answers.
class LookupDialogs {
public:
    virtual ~LookupDialogs();

    /// Shows the rows of `data` (the dialog may search with data.setSearch) and returns
    /// the indexes of the chosen rows; none when the user cancels.
    virtual std::vector<std::size_t> chooseRows(LookupData& data) = 0;
    /// A date as eight digits, or "" when none is picked. `rocCalendar`: the company
    /// shows Republic years.
    virtual std::string pickDate(bool rocCalendar, const std::string& baseDate, const std::string& dbName) = 0;
    /// A phrase of the user's, or "".
    virtual std::string pickPhrase(const std::string& userId, const std::string& dbName, std::int64_t window) = 0;
};

/// Nothing is chosen, no date and no phrase picked: the answers of a cancelled dialog.
class UnattendedLookupDialogs : public LookupDialogs {
public:
    std::vector<std::size_t> chooseRows(LookupData&) override { return {}; }
    std::string pickDate(bool, const std::string&, const std::string&) override { return {}; }
    std::string pickPhrase(const std::string&, const std::string&, std::int64_t) override { return {}; }
};

} // namespace corvane::shell
