#pragma once

#include "erpdb/data_scope.h"
#include "servermodule/report_request.h"

#include <string>
#include <vector>

namespace corvane::erpdb {
class Connection;
struct ProgramRights;
} // namespace corvane::erpdb

namespace corvane::servermodule {

/// One financial institution with the names of its kind in the three languages.
struct Institution {
    std::string code;
    std::string name;
    std::string shortName;
    std::string kind;
    std::string kindName;
    std::string kindNameCht;
    std::string kindNameEng;
    std::string swiftCode;
    std::string address;
    std::string phone;
};

/// What a user may see of the institutions under their rights on a program: the scope
/// mode and its comma-separated values, as the application server reports them.
erpdb::DataScope scopeOfRights(const erpdb::ProgramRights& rights);

/// The institutions of the kind ("" = every kind) whose codes lie in the range (a bound
/// "" is open) or in the list (an empty list does not narrow), within the scope, ordered
/// by code. Every value travels as a bound parameter.
std::vector<Institution> selectInstitutions(erpdb::Connection& connection, const std::string& kind,
                                            const InstitutionNumbers& numbers, const erpdb::DataScope& scope);

} // namespace corvane::servermodule
