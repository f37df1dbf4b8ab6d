/*
 * Builds the inputs for report-module tests, runs the module, and reads back what it wrote.
 * RunSetup turns its fields into the condition values and the 12-element run array, and widened
 * turns every text inside a value into wide text. ServerModule loads BANKLISTS.so and passes one
 * run array through a controller it gets from GetSvrController. ReportInstallation prepares a
 * temporary installation with its server settings and the DEMO database, stores job requests there
 * and names the report files; storeRequest and runArray read the same setup's job number, company,
 * user, program type and report key. runProgram and pdfPageText run a child process to turn one
 * PDF page back into text.
 */
#include "servermodule/report_fixture.h"

#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"

#include <corvane/variant_codec.h>

#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {

// Three elements: a single 0x04 character, then the begin and end codes; ConditionLines tests show
// such an array as "begin ~ end".
Variant RunSetup::range(const std::string& begin, const std::string& final)
{
    return Variant::arrayOf({std::string(1, '\x04'), begin, final});
}

Variant RunSetup::list(const std::vector<std::string>& codes)
{
    // Bounds 0..n for n codes: element 0 holds the 0x05 marker and elements 1..n the rows, so
    // list({"1001", "2001"}) has three elements.
    Variant value = Variant::array({{0, static_cast<std::int32_t>(codes.size())}});
    value.at(0) = Variant(std::string(1, '\x05'));
    for (std::size_t i = 0; i < codes.size(); ++i)
        value.at(static_cast<std::int32_t>(i) + 1) = Variant::arrayOf({codes[i], "名称"});
    return value;
}

Variant RunSetup::conditionValues() const
{
    auto block = [](const char* caption, bool everyPage, const std::vector<std::string>& lines) {
        // vector::at throws std::out_of_range if signIn or note has fewer than four lines.
        return Variant::arrayOf({caption, everyPage, lines.at(0), lines.at(1), lines.at(2), lines.at(3)});
    };
    // The trailing 1 sets the lower bound, so the six values sit at 1..6: kind, numbers, the
    // sign-in block, the note block, the date style pair and the print date.
    const Variant values = Variant::arrayOf({kind, numbers, block("每页打印签核", signInEveryPage, signIn),
                                             block("每页打印页脚", noteEveryPage, note),
                                             Variant::arrayOf({dateStyle, "公历 YYYYMMDD"}), printDate},
                                            1);
    // Texts are widened only after the whole array is built, so the same defaults serve narrow and
    // wide runs.
    return wideConditions ? widened(values) : values;
}

Variant RunSetup::runArray() const
{
    // The elements are placed by position. The zero is built as std::int64_t so that it keeps a
    // 64-bit kind rather than int.
    return Variant::arrayOf({jobNumber, "", companyId, userId, dbName, conditionValues(), 1, programType, reportKey,
                             Variant(std::int64_t(0)), 1, codePage});
}

Variant widened(const Variant& value)
{
    // The loop walks lowBound..highBound, so arrays with any lower bound and any depth are
    // handled; the copy keeps the original bounds.
    if (value.isArray()) {
        Variant copy = value;
        for (std::int32_t i = value.lowBound(); i <= value.highBound(); ++i)
            copy.at(i) = widened(value.at(i));
        return copy;
    }
    // Only values of kind Text are converted; numbers, dates, nulls and other kinds are returned
    // as they are.
    return value.kind() == Variant::Kind::Text ? Variant(value.toWideText()) : value;
}

// RUNTIME_DIR is joined to the file name by literal concatenation, so the library is loaded by
// full path, not through the loader's search.
ServerModule::ServerModule() : m_library(platform::Library::loadFile(RUNTIME_DIR "/BANKLISTS.so"))
{
    // A failed load throws with the loader's own message, so the fixture fails at construction
    // instead of at the first run.
    if (!m_library)
        throw std::runtime_error("BANKLISTS.so: " + platform::Library::lastError());
    // A missing export throws here, so m_get is never null once construction succeeds.
    m_get = reinterpret_cast<GetSvrControllerFunction>(m_library->symbol(GetSvrControllerSymbol));
    if (!m_get)
        throw std::runtime_error("BANKLISTS.so has no GetSvrController");
}

RunResult ServerModule::run(const Variant& runArray) const
{
    // Each run gets its own controller and releases it before returning, so no controller lives
    // past one call.
    ServerModuleController* controller = m_get();
    if (!controller)
        throw std::runtime_error("GetSvrController gave no controller");
    RunResult result;
    std::u16string error;
    std::u16string message;
    result.code = controller->Run(runArray, error);
    // The message is read after Run and before Release, while the controller still exists.
    controller->GetLastMessage(message);
    controller->Release();
    // Both UTF-16 buffers become narrow text by passing through Variant.
    result.errorText = Variant(error).toText();
    result.message = Variant(message).toText();
    return result;
}

// m_company is built from m_install's server folder, which works because m_install is declared
// before m_company.
ReportInstallation::ReportInstallation() : m_company(std::filesystem::path(m_install.serverFolder()) / "Data")
{
    // The server settings file is written before the database is opened.
    m_install.dir().write("server/CorvaneS.ini", m_company.serverSettings());
    // The company's SQLite data under the name DEMO; storeRequest inserts through this connection.
    m_database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(m_company.dataFolder()), "DEMO");
}

std::filesystem::path ReportInstallation::reportFile(const RunSetup& setup, const std::string& extension) const
{
    // With the defaults and extension "pdf": <server folder>/Reports/DEMO/796/0001/BANKLIST.pdf.
    return std::filesystem::path(m_install.serverFolder()) / "Reports" / setup.companyId / setup.userId / setup.reportKey
        / ("BANKLIST." + extension);
}

void ReportInstallation::storeRequest(const RunSetup& setup, int outputKinds)
{
    // Bounds 1..14, filled from the zero-based entries below, hence i - 1; outputKinds ends up at
    // index 13.
    Variant environment = Variant::array({{1, 14}});
    const Variant entries[] = {"BANKLIST", 14, 6, setup.companyId, setup.userId, setup.dbName, Variant::dateTime(45413),
                               "BANKLISTS.Class1", setup.programType, 0, Variant(), "", outputKinds, ""};
    for (int i = 1; i <= 14; ++i)
        environment.at(i) = entries[i - 1];
    // Six placeholder caption/control pairs, one for each condition value.
    Variant captions = Variant::array({{1, 6}});
    for (int i = 1; i <= 6; ++i)
        captions.at(i) = Variant::arrayOf({"caption", "control"});
    // The whole array is widened, so the stored conditions are wide text whatever
    // setup.wideConditions says.
    const Variant conditions = widened(Variant::arrayOf({environment, captions, setup.conditionValues()}));
    erpdb::JobRequest request;
    request.requestNo = setup.jobNumber;
    request.companyId = setup.companyId;
    request.userId = setup.userId;
    request.programCode = "BANKLIST";
    request.programType = setup.programType;
    request.serverClass = "BANKLISTS.Class1";
    request.reportKey = setup.reportKey;
    request.conditions = variantToJson(conditions);
    request.status = "registered";
    // The request is stored with status "registered" under setup.jobNumber, the same number
    // runArray puts first.
    erpdb::insertJobRequest(m_database->connection(), request);
}

ProgramResult runProgram(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the new program; dup2 gives the copy on standard
    // output no close-on-exec flag, so only that copy survives exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // execvp searches PATH, so arguments[0] may be a bare name such as pdftotext. _exit(127)
        // ends a failed child without running the parent's atexit handlers.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its write end, or read would never see end of file.
    close(pipeEnds[1]);
    ProgramResult result;
    char buffer[4096];
    // Reads in 4096-byte pieces until end of file or an error.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    // Waiting only after the pipe is drained keeps a child with a lot of output from blocking on a
    // full pipe.
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1; a failed exec shows as 127.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string pdfPageText(const std::filesystem::path& pdf, int page)
{
    const std::string number = std::to_string(page);
    // The same number for -f and -l limits the output to one page; "-" sends the text to standard
    // output, which runProgram collects.
    const ProgramResult result = runProgram({"pdftotext", "-layout", "-f", number, "-l", number, pdf.string(), "-"});
    if (result.exitCode != 0)
        throw std::runtime_error("pdftotext failed on " + pdf.string());
    return result.output;
}

} // namespace corvane::test
