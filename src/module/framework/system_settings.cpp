/*
 * Caches name/value pairs from the settings array and answers lookups by a linear scan. It accepts
 * either a two-dimensional array or a one-dimensional array of two nested one-dimensional rows.
 */
#include "module/framework/system_settings.h"

namespace corvane::module {

void SystemSettings::load(const Variant& sysInfo)
{
    // The cache is cleared before any check, so a load that throws keeps only the pairs it read
    // before the failure.
    m_values.clear();
    if (!sysInfo.isArray())
        throw VariantError("the system settings are not an array");
    if (sysInfo.dimensions() == 2) {
        const ArrayBounds rows = sysInfo.bounds(1);
        const ArrayBounds columns = sysInfo.bounds(2);
        if (rows.count() < 2)
            throw VariantError("the system settings have fewer than two rows");
        for (std::int32_t i = columns.low; i <= columns.high; ++i)
            m_values.emplace_back(sysInfo.at(rows.low, i).toText(), sysInfo.at(rows.low + 1, i).toText());
        return;
    }
    // Rows as nested arrays: [names, values].
    if (sysInfo.dimensions() != 1 || sysInfo.bounds(1).count() < 2)
        throw VariantError("the system settings have fewer than two rows");
    const Variant& names = sysInfo.at(sysInfo.lowBound());
    const Variant& values = sysInfo.at(sysInfo.lowBound() + 1);
    if (!names.isArray() || !values.isArray() || names.dimensions() != 1 || values.dimensions() != 1)
        throw VariantError("the system settings rows are not arrays");
    for (std::int32_t i = names.lowBound(); i <= names.highBound(); ++i)
        m_values.emplace_back(names.at(i).toText(), values.at(i).toText());
}

std::optional<std::string> SystemSettings::value(const std::string& name) const
{
    // The scan returns the first match, so a repeated name later in the array is never returned.
    for (const auto& [key, text] : m_values)
        if (key == name)
            return text;
    return std::nullopt;
}

} // namespace corvane::module
