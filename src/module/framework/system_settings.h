#pragma once

#include <corvane/variant.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::module {

/// The company's system settings as the counter's GetSysInfo gives them: a two-row
/// array, row 0 the names and row 1 the values. Names are kept as stored and looked up
/// exactly; the first of two equal names wins.
class SystemSettings {
public:
    /// Replaces the cache with the columns of the answer; an answer of another shape
    /// (not two rows, cells that are not texts) leaves what it could read and raises
    /// VariantError for the rest.
    void load(const Variant& sysInfo);
    void clear() { m_values.clear(); }
    std::optional<std::string> value(const std::string& name) const;
    std::size_t size() const { return m_values.size(); }

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

} // namespace corvane::module
