/*
 * Turns the application server's job answers into the job monitor's rows. Each method makes one
 * late-bound call through AppServerLink, with the login user as the first argument. It then walks
 * the nested variant arrays of the answer, reading each field from a fixed position. A conversion
 * failure while reading becomes a JobSourceError that says what could not be read; errors from the
 * call itself are not rewrapped here.
 */
#include "shell/app/server_job_source.h"

#include "shell/app/condition_lines.h"

#include "platform/text.h"


namespace corvane::shell {

namespace {

// The position is counted from the row's own low bound, so index 0 is the first element whether
// the array starts at 0 or at 1 (low bound 1, index 3 reads at(4)).
const Variant& element(const Variant& row, std::int32_t index)
{
    return row.at(row.lowBound() + index);
}

std::string text(const Variant& row, std::int32_t index)
{
    return element(row, index).toText();
}

// A value that is not an array, or an empty array, yields no rows instead of an error. The
// pointers point into `array`, so they are valid only while that variant lives; callers keep the
// answer as a local for the whole loop.
std::vector<const Variant*> rowsOf(const Variant& array)
{
    std::vector<const Variant*> rows;
    if (!array.isArray() || array.elementCount() == 0)
        return rows;
    for (std::int32_t i = array.lowBound(); i <= array.highBound(); ++i)
        rows.push_back(&array.at(i));
    return rows;
}

// Column layout: 0 number, 1 due, 2 state, 3 attempts, 4 started, 5 ended, 6 message, 7 files, 8
// report key, 9 rerun of.
JobRunRow runRow(const Variant& row)
{
    JobRunRow run;
    run.number = element(row, 0).toInteger();
    run.due = text(row, 1);
    run.state = text(row, 2);
    run.attempts = element(row, 3).toInteger();
    run.started = text(row, 4);
    run.ended = text(row, 5);
    run.message = text(row, 6);
    // Column 7 holds one file per line. Lines that are empty after control characters are trimmed
    // are dropped, so blank lines add no entries.
    for (const std::string& file : platform::split(text(row, 7), '\n'))
        if (!platform::trimmedControls(file).empty())
            run.files.emplace_back(platform::trimmedControls(file));
    run.reportKey = text(row, 8);
    run.rerunOf = element(row, 9).toInteger();
    return run;
}

} // namespace

// Wraps the ready-made server object in a new AppServerLink and delegates to the link constructor.
ServerJobSource::ServerJobSource(Variant server, std::string user)
    : ServerJobSource(std::make_shared<AppServerLink>(std::move(server)), std::move(user))
{
}

ServerJobSource::ServerJobSource(std::shared_ptr<AppServerLink> link, std::string user)
    : m_link(std::move(link)), m_user(std::move(user))
{
}

ServerJobSource::~ServerJobSource() = default;

// Whatever AppServerLink::open raises while reaching the server propagates to the caller.
std::unique_ptr<ServerJobSource> ServerJobSource::open(const ShellEnvironment& environment, std::string user)
{
    return std::make_unique<ServerJobSource>(AppServerLink::open(environment), std::move(user));
}

Variant ServerJobSource::call(const char* member, std::initializer_list<Variant> arguments)
{
    return m_link->call(member, arguments);
}

std::vector<JobRequestRow> ServerJobSource::requests()
{
    const Variant answer = call("ListRequests", {Variant(m_user)});
    std::vector<JobRequestRow> rows;
    try {
        // Row layout: 0 number, 1 program, 2 submitted, 3 generation mode, 4 periodic, 5 state, 6
        // next run, 7 run count, 8 last message, 9 last end. A failure at any row drops the whole
        // list.
        for (const Variant* row : rowsOf(answer)) {
            JobRequestRow request;
            request.number = text(*row, 0);
            request.program = text(*row, 1);
            request.submitted = text(*row, 2);
            request.generationMode = element(*row, 3).toInt32();
            request.periodic = element(*row, 4).toBool();
            request.state = text(*row, 5);
            request.nextRun = text(*row, 6);
            request.runCount = element(*row, 7).toInteger();
            request.lastMessage = text(*row, 8);
            request.lastEnd = text(*row, 9);
            rows.push_back(std::move(request));
        }
    } catch (const std::exception& error) {
        throw JobSourceError(std::string("the server's list of requests cannot be read: ") + error.what());
    }
    return rows;
}

JobRequestDetail ServerJobSource::detail(const std::string& number)
{
    const Variant answer = call("RequestDetail", {Variant(m_user), Variant(number)});
    JobRequestDetail detail;
    try {
        // The answer is a four-element array. Elements 0 and 1 together give the condition lines,
        // 2 holds the run rows, and 3 holds the upcoming due times, read as text.
        detail.conditions = conditionLines(element(answer, 0), element(answer, 1));
        for (const Variant* row : rowsOf(element(answer, 2)))
            detail.runs.push_back(runRow(*row));
        for (const Variant* due : rowsOf(element(answer, 3)))
            detail.upcoming.push_back(due->toText());
    } catch (const std::exception& error) {
        throw JobSourceError("the server's answer on request " + number + " cannot be read: " + error.what());
    }
    return detail;
}

std::int64_t ServerJobSource::rerun(const std::string& number, std::int64_t runNumber)
{
    const Variant answer = call("RerunRequest", {Variant(m_user), Variant(number), Variant(runNumber)});
    try {
        // The integer the server answers is returned as it is; only a value that does not convert
        // is turned into an error.
        return answer.toInteger();
    } catch (const std::exception& error) {
        throw JobSourceError(std::string("the server's answer to the rerun cannot be read: ") + error.what());
    }
}

void ServerJobSource::cancel(const std::string& number)
{
    // An empty text means the server accepted the cancel. Any other text is the server's reason,
    // and it is thrown unchanged as the error message.
    const std::string reason = call("CancelRequest", {Variant(m_user), Variant(number)}).toText();
    if (!reason.empty())
        throw JobSourceError(reason);
}

} // namespace corvane::shell
