#pragma once

#include "shell/services/lookup_request.h"

#include "erpdb/result_set.h"

#include <corvane/variant.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane::shell {

class ErpDatabases;

/// Who looks: the session's user and the program whose form asks ("" when unknown).
/// They, not the request's own user and scope elements, decide the data scope.
struct LookupViewer {
    std::string userId;
    std::string program;
};

/// The data side of a lookup window: the rows offered for a request's table, kind,
/// filter and data scope (granted_scope.h; erpdb/records.h lists the columns), a search that narrows
/// them while the dialog is open, where the dialog starts, and the answer it returns.
class LookupData {
public:
    /// Raises DispatchError for a table and kind without a lookup list or a database
    /// that does not exist.
    LookupData(ErpDatabases& databases, LookupRequest request, LookupViewer viewer);

    const LookupRequest& request() const { return m_request; }
    const erpdb::ResultSet& rows() const { return m_rows; }

    /// Reads the rows again, keeping those whose code starts with `text` or whose name
    /// holds it; "" shows all.
    void setSearch(const std::string& text);
    const std::string& search() const { return m_search; }

    /// The row the dialog starts on: the first whose code is not below the control's
    /// text, nullopt when the text is empty or past the last row.
    std::optional<std::size_t> startRow() const;

    /// The answer for the chosen rows, in the order given: Empty when none is chosen,
    /// else a 0-based array of rows, each a 0-based array of column texts. Without
    /// multi-row selection only the first chosen row is kept; indexes out of range are
    /// skipped.
    Variant answer(const std::vector<std::size_t>& chosen) const;

private:
    void load();

    ErpDatabases& m_databases;
    LookupRequest m_request;
    LookupViewer m_viewer;
    std::string m_search;
    erpdb::ResultSet m_rows;
};

} // namespace corvane::shell
