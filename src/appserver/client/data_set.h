#pragma once

#include <corvane/variant.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::appserver {

/// The client's copy of a provider's rows (the scheme data set "pvdConSave"), kept in
/// the order of its index fields (NCONDITION, CREATOR, PROGRAMME) and searched by them.
/// Field names compare without case. Edits change this copy only.
class DataSet {
public:
    DataSet() = default;
    DataSet(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows,
            std::vector<std::string> indexFields);
    /// From the server object's ReadDataSet answer [fields, rows, index fields]; raises
    /// DispatchError when it has another shape.
    static DataSet fromVariant(const Variant& answer);

    const std::vector<std::string>& fields() const { return m_fields; }
    const std::vector<std::string>& indexFields() const { return m_indexFields; }
    std::size_t recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.empty(); }
    /// -1 when there is no such field.
    int fieldIndex(std::string_view name) const;

    /// Raise std::out_of_range for a record or field that does not exist.
    const Variant& value(std::size_t record, std::string_view field) const;
    void setValue(std::size_t record, std::string_view field, Variant value);

    /// The record whose index fields equal `keys` (as texts), in index order.
    std::optional<std::size_t> find(const std::vector<Variant>& keys) const;

private:
    std::size_t checkedField(std::string_view name) const;
    void sort();

    std::vector<std::string> m_fields;
    std::vector<std::vector<Variant>> m_rows;
    std::vector<std::string> m_indexFields;
};

} // namespace corvane::appserver
