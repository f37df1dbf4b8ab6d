#pragma once

#include <corvane/dispatch.h>

#include <memory>

namespace corvane::shell {

struct ServicesContext;

/// The manager's counter object ("VantorWorkCenter.Counter"):
///   GetSysInfo(company) → a two-row array [0..1, 0..n-1]: row 0 the setting names,
///     row 1 their values, for the company in the login's database;
///   GetCounter(function, arguments, [company, database]) → the function's answer. The
///     one function is "SIMPLESQL" (any case) with arguments [query, field]: the query,
///     one SELECT statement, runs read-only and the answer is a 0-based array of rows,
///     each a one-element array holding the field's value ("" field: the first column).
class CounterObject : public DispatchObject {
public:
    explicit CounterObject(std::shared_ptr<ServicesContext> context);

    Variant GetSysInfo(const Variant& companyId);
    Variant GetCounter(const Variant& function, const Variant& arguments, const Variant& target);

private:
    Variant simpleSql(const Variant& arguments, const std::string& dbName);

    std::shared_ptr<ServicesContext> m_context;
};

} // namespace corvane::shell
