#pragma once

#include "appserver/server_context.h"

#include <corvane/dispatch.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane::appserver {

inline constexpr const char* ReportCounterClassName = "ReportCounterS.dmReportCounter";
/// The provider of the scheme data set.
inline constexpr const char* SchemeProvider = "pvdConSave";

/// The application server object "ReportCounterS.dmReportCounter", called by member
/// name: LoadTable, InsertConTable, DeleteConTable, ChangeConName, GetPower, Request,
/// Request1, UpdateStatus1, ErrorDescript, and ReadDataSet(provider) for the rows of
/// the scheme data set after the last LoadTable. The job monitor's calls (job_monitor_calls.cpp):
///   ListRequests([user]) → the user's requests, newest first (at most 500), each
///     [number, program, submitted, generation mode, periodic, state, next run,
///      runs made, last message, last end];
///   RequestDetail([user, number]) → [option captions, option values as submitted,
///     runs, next five runs]; a run is [run number, due, state, attempts, started,
///     ended, message, files (one a line), report key, rerun of, values used];
///   RerunRequest([user, number, run number]) → the new run's number;
///   CancelRequest([user, number]) → error text.
/// Another user's request reads as missing. The shell's notice calls (notice_calls.cpp):
///   ListNotices([user, unread only]) → the user's completion notices, newest first (at
///     most 500), each [id, created, request number, run number, title, body, read];
///   MarkNoticesRead([user, [ids]]) → how many of those (the user's, unread) were marked.
///
/// Calls that answer with an error text return it ("" = success); the others raise
/// DispatchError. Either way ErrorDescript gives the text of the last failure. Each
/// call runs in one database transaction: it changes everything or nothing.
///
/// A remote caller's object knows who the caller is and refuses any call that names
/// another user. The in-process object trusts its own process and has no caller.
/// One object keeps the state of one connection (the last LoadTable, the last error);
/// calls may come from several threads.
class ReportCounter : public DispatchObject {
public:
    ReportCounter(std::shared_ptr<ServerContext> context, std::optional<std::string> caller);
    ~ReportCounter() override;

    Variant invoke(std::string_view member, std::vector<Variant>& args) override;

    struct DataSet {
        std::vector<std::string> fields;
        std::vector<std::vector<Variant>> rows;
        std::vector<std::string> indexFields;
    };
    /// The provider's rows as they are now; raises CallError for an unknown provider.
    DataSet readDataSet(std::string_view provider);
    /// The same as ReadDataSet answers it: [field names, rows (each an array of cells),
    /// index field names], all 0-based.
    static Variant dataSetVariant(const DataSet& dataSet);

    const std::optional<std::string>& caller() const { return m_caller; }
    std::string lastError() const;

private:
    using Body = std::function<Variant(std::vector<Variant>& args)>;
    /// A member whose failures become its result text.
    void addErrorTextMethod(const char* name, std::size_t argCount, std::function<void(std::vector<Variant>&)> body);
    /// A member whose failures raise.
    void addRaisingMethod(const char* name, std::size_t argCount, Body body);
    void checkCaller(const std::string& user) const;
    std::string describeFailure(const std::exception& error, std::string_view member);
    void log(std::string_view member, std::string_view outcome);

    void insertConTable(std::vector<Variant>& args);
    void deleteConTable(std::vector<Variant>& args);
    void changeConName(std::vector<Variant>& args);
    Variant loadTable(std::vector<Variant>& args);
    Variant getPower(std::vector<Variant>& args);
    Variant submit(const Variant& conditions, const std::string* workstation, std::string_view member);
    Variant updateStatus1(std::vector<Variant>& args);
    Variant listRequests(std::vector<Variant>& args);
    Variant requestDetail(std::vector<Variant>& args);
    Variant rerunRequest(std::vector<Variant>& args);
    void cancelRequest(std::vector<Variant>& args);
    Variant listNotices(std::vector<Variant>& args);
    Variant markNoticesRead(std::vector<Variant>& args);

    std::shared_ptr<ServerContext> m_context;
    std::optional<std::string> m_caller;
    mutable std::mutex m_mutex;
    std::string m_lastError;
    std::optional<std::pair<std::string, std::string>> m_schemeKey; ///< user, program of the last LoadTable
};

} // namespace corvane::appserver
