#pragma once

#include "erpdb/result_set.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

/// The caller's data scope (the validator's BaseLimited), which narrows the financial
/// institutions a caller may see. Its text is the permission record's scope mode, a
/// count and that many values, each followed by chr(3):
///
///     ""                      every institution (no scope given)
///     "0\x03" "0\x03"         every institution (mode "" or "0")
///     "KIND\x03" "2\x03" "1\x03" "3\x03"   institutions of kinds 1 and 3
///     "CODE\x03" "1\x03" "B001\x03"        institution B001 only
///
/// Modes compare without case. Any other mode, a count that is not a number or does
/// not match the values, or KIND/CODE with no values shows nothing: a scope that
/// cannot be read never widens what the caller sees.
class DataScope {
public:
    enum class Mode { Everything, Kinds, Codes, Nothing };

    static DataScope everything() { return DataScope(Mode::Everything, {}); }
    static DataScope nothing() { return DataScope(Mode::Nothing, {}); }
    static DataScope parse(std::string_view text);
    /// The scope of a permission record: its mode and its comma-separated values.
    static DataScope ofRights(std::string_view mode, std::string_view commaSeparatedValues);

    Mode mode() const { return m_mode; }
    const std::vector<std::string>& values() const { return m_values; }

    /// True when every institution this scope admits is admitted by `outer` as well,
    /// judged from the scopes alone: a scope by codes never lies inside one by kinds
    /// (nor the other way round) without reading the institutions.
    bool within(const DataScope& outer) const;

    /// Appends " AND ..." narrowing the institutions table under `alias` to the scope,
    /// its values as parameters after those already in `params`.
    void narrowInstitutions(std::string& sql, Params& params, std::string_view alias) const;

private:
    DataScope(Mode mode, std::vector<std::string> values) : m_mode(mode), m_values(std::move(values)) {}

    Mode m_mode;
    std::vector<std::string> m_values;
};

} // namespace corvane::erpdb
