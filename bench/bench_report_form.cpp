// The report form's OK against its baseline, measured in the same run:
//   OK on the financial-institution list form (collect the three arrays, widen every
//   text, submit, record the request number)  vs  the same Request call with the arrays
//   the form built, made directly on the in-process application server.
// Read the ratio (time of ours / time of the baseline): what the form adds to a submission.
// And the scheme list of 10,000 schemes against a plain query into a bare list widget.
#include "module/forms/banklist/banklist.h"
#include "erpdb/database.h"
#include "erpdb/seed.h"
#include "erpdb/server_records.h"
#include "shell/services/manager_object.h"

#include "toolkit/form.h"
#include "toolkit/list_view.h"
#include "toolkit/scripted_dialog_service.h"

#include <corvane/dispatch.h>
#include <corvane/variant_codec.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

using namespace corvane;

void writeFile(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

/// A seeded company DEMO, the settings of an in-process application server, and the
/// form initialised with the demo login, for the whole program.
struct Environment {
    std::filesystem::path folder;
    std::shared_ptr<shell::ManagerObject> manager;
    module::TfrmBanklist* form = nullptr;

    Environment()
    {
        folder = std::filesystem::temp_directory_path() / ("bench_report_form_" + std::to_string(getpid()));
        const auto data = folder / "Data";
        std::filesystem::create_directories(data);
        auto database = erpdb::Database::open(erpdb::ErpDbConfig::sqlite(data), "DEMO", erpdb::OpenMode::CreateIfMissing);
        erpdb::seedDemo(*database, {.generatedInstitutions = 0, .passwordIterations = 1000});
        writeFile(folder / "Client/CorvaneC.ini", "[Server Information]\nComputerName = 127.0.0.1\n");
        writeFile(folder / "Server/CorvaneS.ini", "[Application Server]\nDatabase = DEMO\n[ERP Database]\n"
                                                  "Backend = SQLite\nDataFolder = " + data.string() + "\n");
        writeFile(folder / "registry.ini", "[Software\\KWT\\Corvane]\nClientPath = " + (folder / "Client").string()
                                               + "\nServerPath = " + (folder / "Server").string()
                                               + "\n[Classes]\nReportCounterS.dmReportCounter = " RUNTIME_DIR
                                                 "/ReportCounterS.so\n");
        setenv("CORVANE_REGISTRY", (folder / "registry.ini").c_str(), 1);

        toolkit::DialogService::setCurrent(std::make_shared<toolkit::ScriptedDialogService>());
        shell::ServicesConfig config;
        config.database = erpdb::ErpDbConfig::sqlite(data);
        manager = shell::ManagerObject::create(config, {"796", "DEMO", "DEMO"});
        form = toolkit::Form::create<module::TfrmBanklist>();
        form->Manager = Variant(std::static_pointer_cast<Dispatch>(manager));
        form->setModuleFileName("BanklistC.so");
        if (!form->InitWithParams(Variant::arrayOf({"796", "DEMO", "DEMO", 0, ""})))
            throw std::runtime_error("the form did not initialise: " + form->MessageCodes);
        // Stay open after each OK, and record the number instead of showing it.
        form->ExitAfterOk = false;
        form->Interactive = false;
    }
    ~Environment() { std::filesystem::remove_all(folder); }

    static Environment& instance()
    {
        static Environment environment;
        return environment;
    }
};

void BM_FormOk(benchmark::State& state)
{
    auto& form = *Environment::instance().form;
    for (auto _ : state) {
        form.ResultCode = 0;
        form.btnOkClick(form);
        if (form.ResultCode != 1)
            state.SkipWithError(("no submission: " + form.MessageCodes).c_str());
    }
}
BENCHMARK(BM_FormOk)->Unit(benchmark::kMicrosecond);

void BM_BaselineDirectRequest(benchmark::State& state)
{
    auto& form = *Environment::instance().form;
    form.ResultCode = 0;
    form.btnOkClick(form);
    // The arrays of the last submission, as they went to the server.
    const Variant conditions = form.Conditions;
    for (auto _ : state) {
        const Variant answer = invokeMember(form.AppServer, "Request", {conditions});
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_BaselineDirectRequest)->Unit(benchmark::kMicrosecond);

// The scheme list with 10,000 schemes of one user against its baseline, in the same run:
//   RefreshSchemeList (LoadTable, the data set through the in-process server, one row of
//   the list per scheme)  vs  the same rows read by a plain query and added to a bare
//   QListWidget.
constexpr int SchemeCount = 10000;

std::unique_ptr<erpdb::Database> schemeDatabase()
{
    return erpdb::Database::open(erpdb::ErpDbConfig::sqlite(Environment::instance().folder / "Data"), "DEMO",
                                 erpdb::OpenMode::Existing);
}

void ensureSchemes()
{
    static const bool made = [] {
        auto database = schemeDatabase();
        erpdb::Transaction transaction(database->connection());
        for (int i = 0; i < SchemeCount; ++i)
            erpdb::insertScheme(database->connection(),
                                {"方案" + std::to_string(i), "796", "BANKLIST", "20261213", "cbo01.itemindex;", "3\r\n"});
        transaction.commit();
        return true;
    }();
    (void)made;
}

void BM_SchemeList(benchmark::State& state)
{
    ensureSchemes();
    auto& form = *Environment::instance().form;
    for (auto _ : state) {
        if (!form.RefreshSchemeList())
            state.SkipWithError("no scheme list");
    }
    state.counters["rows"] = form.lstCondition->items().count();
}
BENCHMARK(BM_SchemeList)->Unit(benchmark::kMillisecond);

void BM_BaselineSchemeQueryAndListWidget(benchmark::State& state)
{
    ensureSchemes();
    auto database = schemeDatabase();
    QListWidget list;
    for (auto _ : state) {
        list.clear();
        for (const auto& scheme : erpdb::conditionSchemes(database->connection(), "796", "BANKLIST"))
            list.addItem(QString::fromStdString(scheme.name) + "\t" + QString::fromStdString(scheme.createDate));
    }
    state.counters["rows"] = list.count();
}
BENCHMARK(BM_BaselineSchemeQueryAndListWidget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
