// The financial-institution list of 10,000 generated institutions, written as the PDF
// report, the CSV and the HTML page, each beside the baseline that writes the same rows
// as plain text lines to a file, measured in the same run. Read the ratios (time of ours
// / time of the baseline): what the layout, the fonts and the formats cost per row.
#include "erpdb/database.h"
#include "erpdb/seed.h"
#include "servermodule/csv_report.h"
#include "servermodule/html_report.h"
#include "servermodule/institution_query.h"
#include "servermodule/pdf_report.h"
#include "servermodule/replacing_file.h"
#include "servermodule/report_builder.h"
#include "servermodule/web_data.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr int Institutions = 10000;

/// A company with 10,000 generated institutions (codes G0000001 upwards) and the
/// report's document of exactly those, for the whole program.
struct Environment {
    fs::path folder;
    servermodule::ReportDocument document;

    Environment()
    {
        folder = fs::temp_directory_path() / ("bench_banklist_report_" + std::to_string(getpid()));
        fs::create_directories(folder);
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(folder), "DEMO", erpdb::OpenMode::CreateIfMissing);
        erpdb::seedDemo(*database, {.generatedInstitutions = Institutions, .passwordIterations = 1000});

        servermodule::ReportRequest request;
        request.codePage = "936";
        request.printDate = "20240501";
        request.numbers.begin = "G0000001";
        request.numbers.final = "G9999999";
        request.note.lines = {"本报表仅供内部使用", "如有疑问请洽财务部", ""};
        request.signIn.lines = {"制表：", "审核：", "核准："};
        const servermodule::ReportLanguage language("936", "936");
        servermodule::ReportSources sources;
        sources.company = {"科维示范股份有限公司", "", ""};
        sources.program = servermodule::NameTexts{"金融机构清单", "", ""};
        sources.today = "20240501";
        sources.institutions = servermodule::selectInstitutions(database->connection(), "", request.numbers,
                                                                erpdb::DataScope::everything());
        if (sources.institutions.size() != Institutions)
            std::abort();
        document = servermodule::buildReportDocument(request, language, sources);
    }
    ~Environment() { fs::remove_all(folder); }
};

Environment& environment()
{
    static Environment e;
    return e;
}

void BM_Baseline_PlainTextLines(benchmark::State& state)
{
    const auto& e = environment();
    const fs::path file = e.folder / "rows.txt";
    for (auto _ : state) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (const auto& row : e.document.rows) {
            for (const auto& cell : row)
                out << cell << '\t';
            out << '\n';
        }
    }
    state.SetItemsProcessed(state.iterations() * Institutions);
}
BENCHMARK(BM_Baseline_PlainTextLines)->Unit(benchmark::kMillisecond);

void BM_PdfReport(benchmark::State& state)
{
    const auto& e = environment();
    for (auto _ : state)
        servermodule::writeReportFile(e.folder / "BANKLIST.pdf", servermodule::pdfReport(e.document));
    state.SetItemsProcessed(state.iterations() * Institutions);
}
BENCHMARK(BM_PdfReport)->Unit(benchmark::kMillisecond);

void BM_CsvReport(benchmark::State& state)
{
    const auto& e = environment();
    for (auto _ : state)
        servermodule::writeReportFile(e.folder / "BANKLIST.csv", servermodule::csvReport(e.document));
    state.SetItemsProcessed(state.iterations() * Institutions);
}
BENCHMARK(BM_CsvReport)->Unit(benchmark::kMillisecond);

void BM_HtmlReport(benchmark::State& state)
{
    const auto& e = environment();
    for (auto _ : state)
        servermodule::writeReportFile(e.folder / "BANKLIST.html", servermodule::htmlReport(e.document));
    state.SetItemsProcessed(state.iterations() * Institutions);
}
BENCHMARK(BM_HtmlReport)->Unit(benchmark::kMillisecond);

void BM_WebData(benchmark::State& state)
{
    const auto& e = environment();
    for (auto _ : state)
        servermodule::writeReportFile(e.folder / "BANKLIST.json", servermodule::webData(e.document));
    state.SetItemsProcessed(state.iterations() * Institutions);
}
BENCHMARK(BM_WebData)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Fonts without a display, as in the job runner's child.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    environment();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
