/*
 * Turns one run array into the report's files and a message for the user. runReport first reads
 * the array into a ReportRequest. run() then builds the ReportLanguage and finds the report
 * folder, and loads the database settings from CorvaneS.ini under the server path. It opens the
 * company database, reads the report's sources in one read-only transaction and builds the
 * ReportDocument. From that document it writes the CSV and PDF, and the HTML and JSON when asked.
 * Failures whose text is already translated travel as RunFailure. Other exceptions are wrapped in
 * the run's language, and anything else gets one fixed text.
 */
#include "servermodule/report_run.h"

#include "config/corvane_ini_s.h"
#include "config/report_files.h"
#include "erpdb/connection.h"
#include "erpdb/database.h"
#include "erpdb/erpdb_config.h"
#include "erpdb/server_records.h"
#include "servermodule/csv_report.h"
#include "servermodule/gui_session.h"
#include "servermodule/html_report.h"
#include "servermodule/output_kinds.h"
#include "servermodule/pdf_report.h"
#include "servermodule/print_date.h"
#include "servermodule/replacing_file.h"
#include "servermodule/report_builder.h"
#include "servermodule/report_printer.h"
#include "servermodule/web_data.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace corvane::servermodule {

namespace {

namespace fs = std::filesystem;

/// A failure whose message is ready for the user.
struct RunFailure {
    // Already in the run's language. RunFailure does not derive from std::exception, so the catch
    // (const std::exception&) blocks inside run() let it pass up to runReport, which shows the
    // message unchanged.
    std::string message;
};

RunOutcome failed(std::string message)
{
    // written is false, so the controller hands the message back as error text.
    return RunOutcome{false, std::move(message)};
}

/// The language of a message about a run: the run's own when it can be had, else
/// simplified Chinese.
ReportLanguage messageLanguage(const std::optional<std::string>& codePage)
{
    if (codePage) {
        try {
            // "936" takes the place of the database code page here. The constructor may throw, for
            // example on a code page it does not know, and the default language is used then.
            return ReportLanguage(*codePage, "936");
        } catch (const std::exception&) {
            // without the translator: simplified
        }
    }
    return ReportLanguage();
}

std::unique_ptr<erpdb::Database> openDatabase(const erpdb::ErpDbConfig& config, const std::string& name,
                                              const ReportLanguage& language)
{
    try {
        return erpdb::Database::open(config, name, erpdb::OpenMode::Existing);
    } catch (const std::exception& error) {
        // The database name and the library's reason go into the message, so the user sees which
        // database could not be opened.
        throw RunFailure{language.text(Caption::DatabaseFailed, {name, error.what()})};
    }
}

/// The output kinds of the run, from the request the server stored (see output_kinds.h);
/// the report file alone when the server's database cannot be read.
OutputKinds outputKinds(const fs::path& settingsFile, const erpdb::ErpDbConfig& config, erpdb::Database& database,
                        const ReportRequest& request)
{
    try {
        const std::string serverName = serverDatabaseName(settingsFile);
        // When the server database is the company database, its open connection is reused instead
        // of a second one being opened.
        if (serverName == database.name())
            return storedOutputKinds(database.readOnlyConnection(), request, ProgramCode);
        const auto server = erpdb::Database::open(config, serverName, erpdb::OpenMode::Existing);
        return storedOutputKinds(server->readOnlyConnection(), request, ProgramCode);
    } catch (const std::exception&) {
        // Any failure, from reading the settings file to reading the stored request, yields a
        // default-built OutputKinds instead of failing the run.
        return OutputKinds{};
    }
}

struct ReadResult {
    ReportSources sources;
    // Stays false when the user has no rights on the program; sources.institutions is then left
    // empty.
    bool hasRights = false;
};

ReadResult readSources(erpdb::Connection& connection, const ReportRequest& request, const ReportLanguage& language)
{
    ReadResult result;
    // Every read below happens in this one read-only transaction, which is committed only after
    // all of them succeed.
    erpdb::Transaction transaction(connection, erpdb::TransactionKind::ReadOnly);
    const auto company = companyName(connection, request.companyId);
    // A missing company or user ends the run with a translated RunFailure that names both the id
    // and the database.
    if (!company)
        throw RunFailure{language.text(Caption::NoCompany, {request.companyId, request.dbName})};
    if (!erpdb::userName(connection, request.userId))
        throw RunFailure{language.text(Caption::NoUser, {request.userId, request.dbName})};
    result.sources.company = *company;
    result.sources.program = programTitle(connection, ProgramCode);
    // An empty kind means every kind, so no kind name is looked up.
    if (!request.kind.empty())
        result.sources.kind = kindName(connection, request.kind);
    result.sources.dateSeparator = dateSeparator(connection, request.companyId);
    result.sources.today = todayDigits();
    // Without rights on the program the user sees no institution at all.
    if (const auto rights = erpdb::programRights(connection, request.userId, ProgramCode)) {
        result.hasRights = true;
        result.sources.institutions =
            selectInstitutions(connection, request.kind, request.numbers, scopeOfRights(*rights));
    }
    transaction.commit();
    return result;
}

std::string joinNames(const std::vector<fs::path>& files)
{
    std::string text;
    for (const fs::path& file : files)
        text += (text.empty() ? "" : ", ") + file.filename().string();
    return text;
}

RunOutcome run(const ReportRequest& request)
{
    const config::TCorvaneIniS settings;
    std::optional<ReportLanguage> maybeLanguage;
    try {
        // Needs both the request's code page and the settings' database code page. If this fails,
        // the message falls back to the default language.
        maybeLanguage.emplace(request.codePage, settings.DBCodePage);
    } catch (const std::exception& error) {
        return failed(ReportLanguage().text(Caption::Failed, {error.what()}));
    }
    const ReportLanguage& language = *maybeLanguage;
    // The settings file path at 213 is built from ServerPath, so the run cannot go on without it.
    if (settings.ServerPath.empty())
        return failed(language.text(Caption::NoServerPath));
    // reportFolder returns no value when the company, user and report key cannot form a folder.
    const auto folder = config::reportFolder(settings.ReportsFolder, request.companyId, request.userId, request.reportKey);
    if (!folder)
        return failed(language.text(Caption::BadFolder, {request.companyId, request.userId, request.reportKey}));

    const fs::path settingsFile = fs::path(settings.ServerPath) / "CorvaneS.ini";
    erpdb::ErpDbConfig databaseConfig;
    try {
        databaseConfig = erpdb::ErpDbConfig::load(settingsFile);
    } catch (const std::exception& error) {
        return failed(language.text(Caption::DatabaseFailed, {request.dbName, error.what()}));
    }
    // Outside any try. Its RunFailure goes straight to runReport.
    const auto database = openDatabase(databaseConfig, request.dbName, language);
    ReadResult read;
    try {
        // A RunFailure from readSources passes this catch, because it is not a std::exception.
        // Only other read errors get the DatabaseFailed text.
        read = readSources(database->readOnlyConnection(), request, language);
    } catch (const std::exception& error) {
        return failed(language.text(Caption::DatabaseFailed, {request.dbName, error.what()}));
    }
    // Read after the sources. A failure here never stops the run.
    const OutputKinds kinds = outputKinds(settingsFile, databaseConfig, *database, request);
    // Built even without rights; it then lists no rows.
    const ReportDocument document = buildReportDocument(request, language, read.sources);

    // Collects the paths in the order they are written, for the Listed message.
    std::vector<fs::path> files;
    std::optional<PrintOutcome> printed;
    try {
        // Only WriteError is caught below. Any other exception from this block, and each file
        // already written, is left as it is, and the exception goes on to runReport's generic
        // Failed text.
        createReportFolder(*folder);
        const fs::path csv = config::reportFile(*folder, ProgramCode, "csv");
        writeReportFile(csv, csvReport(document));
        files.push_back(csv);
        {
            // The GuiSession lives across the PDF write and the direct print, and ends before the
            // HTML is written.
            const GuiSession gui;
            const fs::path pdf = config::reportFile(*folder, ProgramCode, "pdf");
            writeReportFile(pdf, pdfReport(document));
            files.push_back(pdf);
            if (kinds.directPrint())
                printed = printReport(document);
        }
        if (kinds.html()) {
            const fs::path html = config::reportFile(*folder, ProgramCode, "html");
            writeReportFile(html, htmlReport(document));
            files.push_back(html);
        }
        if (request.isWebReport()) {
            const fs::path json = config::reportFile(*folder, ProgramCode, "json");
            writeReportFile(json, webData(document));
            files.push_back(json);
        }
    } catch (const WriteError& error) {
        // The run counts as not written even when some files were already written.
        return failed(language.text(Caption::WriteFailed, {error.file().string(), error.reason()}));
    }

    // English messages are joined with "; ", all others with a full-width semicolon.
    const std::string separator = language.isEnglish() ? "; " : "；";
    std::string message;
    if (!read.hasRights)
        message = language.text(Caption::NoRights, {request.userId, ProgramCode}) + separator;
    message += language.text(Caption::Listed,
                             {std::to_string(document.rows.size()), folder->string(), joinNames(files)});
    if (printed) {
        // Each of the three print states adds one more sentence after the separator.
        switch (printed->state) {
        case PrintOutcome::State::Printed: message += separator + language.text(Caption::Printed, {printed->printer}); break;
        case PrintOutcome::State::NoPrinter: message += separator + language.text(Caption::NoPrinter); break;
        case PrintOutcome::State::Failed:
            message += separator + language.text(Caption::PrintFailed, {printed->printer, printed->error});
            break;
        }
    }
    return RunOutcome{true, message};
}

} // namespace

RunOutcome runReport(const Variant& runArray) noexcept
{
    try {
        ReportRequest request;
        try {
            request = readReportRequest(runArray);
        } catch (const std::exception& error) {
            // The request could not be read, so only element 11 can give the language. When it
            // cannot be read either, the default language is used.
            return failed(messageLanguage(codePageOf(runArray)).text(Caption::BadRequest, {error.what()}));
        }
        try {
            return run(request);
        } catch (const RunFailure& failure) {
            return failed(failure.message);
        } catch (const std::exception& error) {
            // request.codePage is usable here because the request was read successfully.
            return failed(messageLanguage(request.codePage).text(Caption::Failed, {error.what()}));
        }
    } catch (...) {
        // Last resort: a fixed text that needs no translator.
        return failed("产生报表失败! 原因: an unknown error");
    }
}

} // namespace corvane::servermodule
