#pragma once

// What the report module's tests stand on: an installation with the seeded company DEMO
// (registry file, ServerPath, CorvaneS.ini), BANKLISTS.so loaded by file name and called
// through GetSvrController as its callers call it, the run array they build, and
// poppler's tools to read the PDF back.

#include "support/csv_reader.h"
#include "support/demo_company.h"
#include "support/temp_installation.h"

#include "erpdb/database.h"
#include "platform/library.h"

#include <corvane/server_module.h>
#include <corvane/variant.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

/// The arguments of one run, as the plug-in's direct query sends them by default.
struct RunSetup {
    std::string jobNumber;
    std::string companyId = "DEMO";
    std::string userId = "796";
    std::string dbName = "DEMO";
    std::string programType = "R";
    std::string reportKey = "0001";
    std::string codePage = "936";
    Variant kind = Variant::arrayOf({"1", "本国银行"});
    Variant numbers = range("1001", "1004");
    bool signInEveryPage = false;
    bool noteEveryPage = false;
    std::vector<std::string> signIn = {"S01", "制表：", "审核：", "核准："};
    std::vector<std::string> note = {"N01", "本报表仅供内部使用", "如有疑问请洽财务部", ""};
    int dateStyle = 1;
    std::string printDate = "20240501";
    /// Every text of the condition values wide, as after the job queue.
    bool wideConditions = false;

    static Variant range(const std::string& begin, const std::string& final);
    static Variant list(const std::vector<std::string>& codes);
    /// The 12-element run array.
    Variant runArray() const;
    /// The condition value array (1..6).
    Variant conditionValues() const;
};

/// Every text in a value (arrays at any depth) as a wide text.
Variant widened(const Variant& value);

struct RunResult {
    std::int32_t code = -1;
    std::string errorText;
    std::string message;
};

/// BANKLISTS.so from the build's runtime folder.
class ServerModule {
public:
    ServerModule();
    /// GetSvrController, Run, GetLastMessage, Release.
    RunResult run(const Variant& runArray) const;

private:
    std::optional<platform::Library> m_library;
    GetSvrControllerFunction m_get = nullptr;
};

class ReportInstallation {
public:
    ReportInstallation();

    erpdb::Database& database() { return *m_database; }
    std::filesystem::path serverFolder() const { return m_install.serverFolder(); }
    /// <ServerPath>/Reports/<company>/<user>/<key>/BANKLIST.<extension>
    std::filesystem::path reportFile(const RunSetup& setup, const std::string& extension) const;
    /// Stores a registered request under the job number, as the application server
    /// does, with the output kinds the form's boxes gave.
    void storeRequest(const RunSetup& setup, int outputKinds);

private:
    TempInstallation m_install;
    DemoCompany m_company;
    std::unique_ptr<erpdb::Database> m_database;
};


struct ProgramResult {
    int exitCode = -1;
    std::string output;
};
/// Runs a program with its arguments (no shell) and collects its standard output.
ProgramResult runProgram(const std::vector<std::string>& arguments);

/// The text of one page of a PDF (pdftotext -layout).
std::string pdfPageText(const std::filesystem::path& pdf, int page);

} // namespace corvane::test
