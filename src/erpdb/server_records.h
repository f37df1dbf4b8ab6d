#pragma once

#include "erpdb/data_scope.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::erpdb {

class Connection;

// What the application server keeps: condition schemes, job requests, the rights it
// reports and its callers' sessions. None of these functions opens a transaction: the
// server runs each call in one, so that a call changes everything or nothing.

/// A condition scheme, identified by (name, creator, program).
struct ConditionScheme {
    std::string name;
    std::string creator;
    std::string program;
    std::string createDate; ///< eight digits
    std::string properties;
    std::string values;
};

/// The user's schemes of a program in the order of the scheme index (name, creator, program).
std::vector<ConditionScheme> conditionSchemes(Connection& connection, std::string_view user, std::string_view program);
bool schemeExists(Connection& connection, std::string_view name, std::string_view user, std::string_view program);
void insertScheme(Connection& connection, const ConditionScheme& scheme);
/// Overwrites the scheme of the same key; false when there is none.
bool replaceScheme(Connection& connection, const ConditionScheme& scheme);
/// False when there was no such scheme.
bool deleteScheme(Connection& connection, std::string_view name, std::string_view user, std::string_view program);
/// False when there was no scheme `oldName`.
bool renameScheme(Connection& connection, std::string_view oldName, std::string_view newName, std::string_view user,
                  std::string_view program);

/// A user's rights on a program: the program's own row, else the row for every program ("*").
struct ProgramRights {
    std::string program; ///< the row's program code ("*" for every program)
    std::string rights;
    std::string scopeMode;
    std::string scopeValues; ///< comma-separated
};
std::optional<ProgramRights> programRights(Connection& connection, std::string_view user, std::string_view program);
/// Every rights row of an active user (none for an unknown or deactivated user).
std::vector<ProgramRights> allProgramRights(Connection& connection, std::string_view user);
/// The user's name, or nullopt for an unknown user.
std::optional<std::string> userName(Connection& connection, std::string_view user);

/// True for a user of the database whose account is active.
bool isActiveUser(Connection& connection, std::string_view user);
bool companyExists(Connection& connection, std::string_view company);

/// The financial institutions a job's conditions reach: of a kind ("" = every kind)
/// and with codes in a range (a bound "" is open) or in a list.
struct InstitutionSelection {
    std::string kind;
    bool isList = false;
    std::string begin;
    std::string final;
    std::vector<std::string> codes;
};
/// Codes of the institutions the selection reaches that lie outside the scope, in code
/// order, at most `limit` of them.
std::vector<std::string> institutionsOutsideScope(Connection& connection, const InstitutionSelection& selection,
                                                  const DataScope& scope, std::size_t limit);

/// A job request as stored. `conditions` is the whole condition array in the Variant
/// text form; the other columns repeat parts of it for the job runner's queries.
struct JobRequest {
    std::string requestNo;
    std::string companyId;
    std::string userId;
    std::string programCode;
    std::string programType;
    std::string serverClass;
    std::int64_t generationMode = 0;
    std::string runAt;
    std::string notifyXml;
    std::string workstation;
    std::string reportKey;
    std::string conditions;
    std::string status;
    std::string message;
    std::string createdAt;
    std::string updatedAt;
    std::string finishedAt;
    std::string nextRunAt; ///< when the job runner next runs it, "" for none
    std::int64_t runCount = 0;
};

/// Adds one to a named counter inside the caller's transaction and returns the new
/// value (1 for a new counter). The row lock it takes makes concurrent callers, in
/// this process or another, wait for each other, so no value is handed out twice.
std::int64_t incrementCounter(Connection& connection, std::string_view name);
void insertJobRequest(Connection& connection, const JobRequest& request);
std::optional<JobRequest> jobRequest(Connection& connection, std::string_view requestNo);
/// The requests of a user, newest first, at most `limit`.
std::vector<JobRequest> userRequests(Connection& connection, std::string_view user, std::size_t limit);
/// The requests of every user, newest first, at most `limit` (for the operator).
std::vector<JobRequest> latestRequests(Connection& connection, std::size_t limit);
/// Records the outcome of a run; false when there is no such request.
bool finishJobRequest(Connection& connection, std::string_view requestNo, std::string_view message,
                      std::string_view finishedAt, std::string_view updatedAt);

/// Sessions of remote callers, by the hash of their token; times in seconds since 1970.
void insertSession(Connection& connection, std::string_view tokenHash, std::string_view user, std::int64_t createdAt,
                   std::int64_t expiresAt);
/// The user of a session that has not expired and whose user is still active.
std::optional<std::string> sessionUser(Connection& connection, std::string_view tokenHash, std::int64_t now);
/// False when there was no such session.
bool deleteSession(Connection& connection, std::string_view tokenHash);
/// Ends every session of the user; returns how many.
std::int64_t deleteUserSessions(Connection& connection, std::string_view user);
/// Ends the user's oldest sessions until at most `keep` are left; returns how many ended.
std::int64_t trimUserSessions(Connection& connection, std::string_view user, std::int64_t keep);
/// Removes expired sessions; returns how many.
std::int64_t deleteExpiredSessions(Connection& connection, std::int64_t now);

} // namespace corvane::erpdb
