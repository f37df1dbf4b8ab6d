/*
 * A table of Variant rows held on the client and kept sorted by the text of its index fields.
 * fromVariant checks the [fields, rows, index fields] shape and passes the parts to the
 * constructor, which checks the width of every row and the name of every index field, then sorts.
 * setValue sorts again after each edit, so a record number can point at a different record after a
 * change. find scans the rows in order and compares keys as texts.
 */
#include "appserver/client/data_set.h"

#include "platform/text.h"

#include <corvane/dispatch.h>

#include <algorithm>
#include <stdexcept>

namespace corvane::appserver {

namespace {

std::vector<std::string> names(const Variant& list, const char* what)
{
    if (!list.isArray() || list.dimensions() != 1)
        throw DispatchError(std::string("the data set's ") + what + " are not an array");
    std::vector<std::string> result;
    for (const Variant& item : list.elements()) {
        if (!item.isText())
            throw DispatchError(std::string("the data set's ") + what + " are not texts");
        result.push_back(item.toText());
    }
    return result;
}

std::string keyText(const Variant& value)
{
    // Arrays and dispatch objects have no key text and all read as "", so they sort and match as
    // equal to each other.
    return value.isArray() || value.kind() == Variant::Kind::Dispatch ? std::string() : value.toText();
}

} // namespace

DataSet::DataSet(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows,
                 std::vector<std::string> indexFields)
    : m_fields(std::move(fields)), m_rows(std::move(rows)), m_indexFields(std::move(indexFields))
{
    // Each row needs one cell per field, so a cell looked up by field position is always in range.
    for (const auto& row : m_rows)
        if (row.size() != m_fields.size())
            throw DispatchError("a data set row has " + std::to_string(row.size()) + " cells for "
                                + std::to_string(m_fields.size()) + " fields");
    for (const auto& field : m_indexFields)
        if (fieldIndex(field) < 0)
            throw DispatchError("the data set's index names an unknown field " + field);
    // Sorting here puts the rows in index order from the start, whatever order they arrived in.
    sort();
}

DataSet DataSet::fromVariant(const Variant& answer)
{
    if (!answer.isArray() || answer.dimensions() != 1 || answer.bounds().count() != 3)
        throw DispatchError("the data set answer is not [fields, rows, index fields]");
    const auto parts = answer.elements();
    const Variant& rowList = parts[1];
    if (!rowList.isArray() || rowList.dimensions() != 1)
        throw DispatchError("the data set's rows are not an array");
    std::vector<std::vector<Variant>> rows;
    for (const Variant& row : rowList.elements()) {
        if (!row.isArray() || row.dimensions() != 1)
            throw DispatchError("a data set row is not an array");
        rows.emplace_back(row.elements().begin(), row.elements().end());
    }
    return DataSet(names(parts[0], "fields"), std::move(rows), names(parts[2], "index fields"));
}

int DataSet::fieldIndex(std::string_view name) const
{
    // The first field that matches without case wins, so "creator" finds "CREATOR".
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (platform::equalsNoCase(m_fields[i], name))
            return static_cast<int>(i);
    return -1;
}

std::size_t DataSet::checkedField(std::string_view name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range("the data set has no field " + std::string(name));
    return static_cast<std::size_t>(index);
}

const Variant& DataSet::value(std::size_t record, std::string_view field) const
{
    return m_rows.at(record).at(checkedField(field));
}

void DataSet::setValue(std::size_t record, std::string_view field, Variant value)
{
    m_rows.at(record).at(checkedField(field)) = std::move(value);
    sort();
}

std::optional<std::size_t> DataSet::find(const std::vector<Variant>& keys) const
{
    // More keys than index fields never match; fewer keys compare only the leading index fields,
    // and an empty key list matches the first row.
    if (keys.size() > m_indexFields.size())
        return std::nullopt;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        bool same = true;
        for (std::size_t k = 0; same && k < keys.size(); ++k)
            same = keyText(m_rows[r][checkedField(m_indexFields[k])]) == keyText(keys[k]);
        if (same)
            return r;
    }
    return std::nullopt;
}

void DataSet::sort()
{
    std::vector<std::size_t> columns;
    for (const auto& field : m_indexFields)
        columns.push_back(checkedField(field));
    // stable_sort keeps rows with equal keys in their earlier order; keys compare as texts byte by
    // byte, not as numbers.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        for (std::size_t c : columns) {
            const std::string x = keyText(a[c]), y = keyText(b[c]);
            if (x != y)
                return x < y;
        }
        return false;
    });
}

} // namespace corvane::appserver
