#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::shell {

/// One stored request of the login user, as the job monitor lists it.
struct JobRequestRow {
    std::string number;
    std::string program;
    std::string submitted;     ///< "YYYY-MM-DD hh:mm:ss"
    int generationMode = 0;    ///< 0 job queue, 1 immediate, 2 at a time
    bool periodic = false;
    /// queued, running, done, failed, cancelled; registered or finished for a run made on
    /// a workstation (a direct query or a design run).
    std::string state;
    std::string nextRun;       ///< "" when none
    std::int64_t runCount = 0;
    std::string lastMessage;
    std::string lastEnd;
};

/// One run of a request.
struct JobRunRow {
    std::int64_t number = 0;
    std::string due;
    std::string state;         ///< queued, running, done, failed
    std::int64_t attempts = 0;
    std::string started;
    std::string ended;
    std::string message;
    std::vector<std::string> files; ///< full paths
    std::string reportKey;
    std::int64_t rerunOf = 0;  ///< 0: a scheduled run
};

/// A condition of the request as the user filled it: "金融机构类别" = "B001 ~ B999".
struct ConditionLine {
    std::string caption;
    std::string value;
};

struct JobRequestDetail {
    std::vector<ConditionLine> conditions;
    std::vector<JobRunRow> runs;
    /// The next runs of a periodic request waiting for its next run (at most five).
    std::vector<std::string> upcoming;
};

/// What the server answered when it refused a call: its own text, for the user.
class JobSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where the job monitor reads and changes the login user's requests. Every call may
/// raise JobSourceError.
class JobSource {
public:
    virtual ~JobSource() = default;

    /// The user's requests, newest first.
    virtual std::vector<JobRequestRow> requests() = 0;
    virtual JobRequestDetail detail(const std::string& number) = 0;
    /// Runs a run of a request again with the values it used; the new run's number.
    virtual std::int64_t rerun(const std::string& number, std::int64_t runNumber) = 0;
    /// Cancels a request that has not ended.
    virtual void cancel(const std::string& number) = 0;
};

/// The file that shows a run's report: its first PDF, else its first HTML, else its first
/// file; "" when it produced none.
std::string reportFileOf(const JobRunRow& run);

} // namespace corvane::shell
