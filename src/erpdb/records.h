#pragma once

#include "erpdb/data_scope.h"
#include "erpdb/result_set.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

class Connection;

/// A table code and kind that has no record source.
class UnknownRecordKind : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Records by table code and kind, as the validator answers them. Element positions of a
// record (each row's cells in this order):
//
//   ADMMB 01  key [program]: 0 name, 1 subsystem, 2 program type, 3 version,
//             4 register-query-job flag, 5 traditional name, 6 module file, 7 English name
//   ADMMB 11  key [program]: 0 program code, 1 program type, 2 register-query-job flag,
//             3 direct-query-disabled flag
//   GENES 01  key [scheme name, user, program]: 0 name, 1 creator, 2 program,
//             3 creation date, 4 property list, 5 value list
//   CMSMT 01  key [program]: 0 note number, 1 note lookup flag, 2 note on every page,
//             3..5 note lines, 6 sign-in number, 7 sign-in lookup flag,
//             8 sign-in on every page, 9..11 sign-in lines
//   CMSMS 01  key [kind "1" note / "2" sign-in, number]: 0 number, 1..3 lines, 4 title, 5 kind
//   CMSMA 02  key [site key, "" for the default site]: 0 base address, 1 site key, 2 description
//   CMSMO 02  key [institution code]: 0 code, 1 name, 2 short name, 3 kind name, 4 kind,
//             5 SWIFT/BIC code, 6 address, 7 phone                      (narrowed by the scope)
//   KWTMA 04  key [user]: 0 user, 1 name, 2 mobile, 3 mail, 4 department
//
// Flags are "Y" or "N". Table codes compare without case, kinds exactly.

/// The number of key values of a record kind; raises UnknownRecordKind.
std::size_t recordKeyCount(std::string_view table, std::string_view kind);

/// The records whose leading key columns equal `keys` (all key columns: at most one
/// record), in key order, narrowed by the scope where the kind holds institutions.
/// More keys than the kind has raise std::invalid_argument.
std::vector<Row> findRecords(Connection& connection, std::string_view table, std::string_view kind,
                             const std::vector<std::string>& keys, const DataScope& scope);

// Lookup lists by table code and kind, as the lookup window offers them. Row columns:
//
//   CMSMO 02  filter [kind, "" = every kind]: the CMSMO 02 record above  (narrowed by the scope)
//   CMSMS 01  filter [kind "1"/"2"] (none: both): 0 number, 1 title, 2..4 lines
//   KWTMA 04  no filter; active users only: the KWTMA 04 record above
//
// `search`, when not empty, keeps rows whose code starts with it or whose name holds it
// (without case for ASCII letters).

struct LookupQuery {
    std::string table;
    std::string kind;
    std::vector<std::string> filter;
    std::string search;
    DataScope scope = DataScope::everything();
};

bool hasLookup(std::string_view table, std::string_view kind);
/// Raises UnknownRecordKind for a table and kind without a lookup list.
ResultSet lookupRows(Connection& connection, const LookupQuery& query);

} // namespace corvane::erpdb
