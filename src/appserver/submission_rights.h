#pragma once

#include "appserver/job_conditions.h"

#include <corvane/variant.h>

#include <string>
#include <string_view>

namespace corvane::erpdb {
class Connection;
}

namespace corvane::appserver {

/// The server class a program's jobs run under: the program code and "S.Class1", the
/// class every form names for its own server part.
std::string programServerClass(std::string_view programCode);

/// Refuses (CallError naming the cause) a job its user may not submit. On the job's
/// company database the user must be an active user with a permission record on the
/// program, the company one of that database's companies, the server class the
/// program's own (or none), and the conditions must stay inside the user's data scope
/// as the database records it: the institution numbers of the financial-institution
/// list (sp02, of the kind chosen in cbo01) may reach no institution outside it.
void checkSubmission(erpdb::Connection& connection, const JobConditions& job, const Variant& conditions);

} // namespace corvane::appserver
