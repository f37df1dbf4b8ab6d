// The ERP database on SQLite with 100,000 generated institutions: generating rows, the
// validator's record check and a full institution lookup, each beside a baseline doing
// the same work with the bare SQLite library.
#include "erpdb/database.h"
#include "erpdb/seed.h"
#include "shell/services/lookup_data.h"
#include "shell/services/manager_object.h"
#include "shell/services/services_context.h"

#include <corvane/dispatch.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace erpdb = corvane::erpdb;
namespace shell = corvane::shell;

// The number of generated institutions seeded into BIG. The lookups cycle over codes up to this
// count.
constexpr int Institutions = 100000;
// The rows written per iteration by both insert benchmarks; items processed are iterations ×
// 10,000.
constexpr int GeneratedPerRun = 10000;

// One folder for the run, removed at exit.
struct Folder {
    std::filesystem::path path;
    Folder()
    {
        // mkdtemp replaces the XXXXXX in place and creates a new directory. The run aborts if it
        // fails, since every benchmark writes into this folder.
        std::string templ = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        path = templ;
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

Folder& folder()
{
    // Built on first use and removed at static destruction, after all benchmarks.
    static Folder f;
    return f;
}

erpdb::ErpDbConfig config()
{
    // Every erpdb database of the run lives in this one folder. The raw baselines open
    // <name>.sqlite here directly.
    return erpdb::ErpDbConfig::sqlite(folder().path);
}

// The big database, seeded once.
const std::string& bigDatabase()
{
    // The lambda runs once, on the first call. The seeding of 100,000 rows is paid by the first
    // benchmark that calls this, before its timing loop.
    static const std::string name = [] {
        auto database = erpdb::Database::open(config(), "BIG", erpdb::OpenMode::CreateIfMissing);
        erpdb::seedDemo(*database, {.generatedInstitutions = Institutions, .passwordIterations = 1000});
        return std::string("BIG");
    }();
    return name;
}

struct RawDb {
    sqlite3* db = nullptr;
    // sqlite3_open creates the file when it does not exist, which each insert iteration relies on.
    explicit RawDb(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
};

void BM_Baseline_SqliteInsertRows(benchmark::State& state)
{
    // The counter is static across calls, so every iteration of every run writes a fresh file:
    // raw1, raw2, and so on.
    static int run = 0;
    for (auto _ : state) {
        const auto file = folder().path / ("raw" + std::to_string(++run) + ".sqlite");
        RawDb raw(file);
        // BEGIN goes with CREATE TABLE, so all 10,000 inserts share one transaction, which is
        // committed after the loop.
        sqlite3_exec(raw.db, "CREATE TABLE t (code TEXT PRIMARY KEY, name TEXT, short_name TEXT, kind TEXT,"
                             " swift_code TEXT, address TEXT, phone TEXT); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(raw.db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &stmt, nullptr);
        for (int i = 1; i <= GeneratedPerRun; ++i) {
            // Codes run from G1000001 (i = 1) to G1010000.
            const std::string code = "G" + std::to_string(1000000 + i);
            // SQLITE_TRANSIENT copies the code, whose string dies each pass. The literal below can
            // stay SQLITE_STATIC because it lives for the whole program.
            sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
            for (int c = 2; c <= 7; ++c)
                sqlite3_bind_text(stmt, c, "云城联合商业银行", -1, SQLITE_STATIC);
            sqlite3_step(stmt);
            // Resetting reuses the prepared statement. Every parameter is bound again before the
            // next step.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * GeneratedPerRun);
}
BENCHMARK(BM_Baseline_SqliteInsertRows)->Unit(benchmark::kMillisecond);

void BM_Erpdb_GenerateInstitutions(benchmark::State& state)
{
    static int run = 0;
    for (auto _ : state) {
        // Each iteration opens a new database (GEN1, GEN2 and so on), so none of them already
        // holds generated rows.
        auto database = erpdb::Database::open(config(), "GEN" + std::to_string(++run), erpdb::OpenMode::CreateIfMissing);
        // The nine kinds are inserted inside the timed iteration, so their cost is counted with
        // the generation.
        database->connection().executeScript(
            "INSERT INTO institution_kinds (kind, name) VALUES ('1','a'),('2','b'),('3','c'),('4','d'),('5','e'),"
            "('6','f'),('7','g'),('8','h'),('9','i')");
        erpdb::generateInstitutions(database->connection(), GeneratedPerRun);
    }
    state.SetItemsProcessed(state.iterations() * GeneratedPerRun);
}
BENCHMARK(BM_Erpdb_GenerateInstitutions)->Unit(benchmark::kMillisecond);

void BM_Baseline_SqliteSelectByKey(benchmark::State& state)
{
    RawDb raw(folder().path / (bigDatabase() + ".sqlite"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.db, "SELECT * FROM institutions WHERE code = ?", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        // The code is i % 100000 + 1, padded to seven digits by adding 10000000 and dropping the
        // leading 1. For example, i = 1 gives G0000002, i = 99999 gives G0100000, and i = 100000
        // wraps to G0000001.
        const std::string code = "G" + std::to_string(10000000 + (++i % Institutions) + 1).substr(1);
        sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
        // The reset lets the statement be bound to the next code.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_Baseline_SqliteSelectByKey);

void BM_Validator_CheckValue(benchmark::State& state)
{
    shell::ServicesConfig services;
    services.database = config();
    const corvane::Variant manager(
        std::shared_ptr<corvane::Dispatch>(shell::ManagerObject::create(services, {"796", "DEMO", bigDatabase()})));
    const corvane::Variant validator = corvane::invokeMember(manager, "Com_Validator");
    int i = 0;
    for (auto _ : state) {
        const std::string code = "G" + std::to_string(10000000 + (++i % Institutions) + 1).substr(1);
        // The argument vector is built each pass, so its construction is timed with the call.
        std::vector<corvane::Variant> args{"CMSMO", "02", bigDatabase(), corvane::Variant::arrayOf({code}),
                                           corvane::Variant()};
        benchmark::DoNotOptimize(corvane::invokeMember(validator, "CheckValue", args));
    }
}
BENCHMARK(BM_Validator_CheckValue);

void BM_Baseline_SqliteSelectAll(benchmark::State& state)
{
    RawDb raw(folder().path / (bigDatabase() + ".sqlite"));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.db,
                       "SELECT i.code, i.name, i.short_name, k.name, i.kind, i.swift_code, i.address, i.phone"
                       " FROM institutions i JOIN institution_kinds k ON k.kind = i.kind ORDER BY i.code",
                       -1, &stmt, nullptr);
    // Each pass steps the statement to its end and then resets it, so every iteration reads the
    // full joined result again.
    for (auto _ : state) {
        std::vector<std::vector<std::string>> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < 8; ++c)
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_Baseline_SqliteSelectAll)->Unit(benchmark::kMillisecond);

void BM_Lookup_AllInstitutionsChosen(benchmark::State& state)
{
    shell::ErpDatabases databases(config());
    shell::LookupRequest request;
    // Strings moved in: GCC 12 at -O3 warns falsely (-Wmaybe-uninitialized) on assigning short literals.
    request.table = std::string("CMSMO");
    request.kind = std::string("02");
    request.filter = {""};
    request.multiSelect = true;
    request.dbName = bigDatabase();
    // The indices 0 to 100,035 in order, passed as the selection to answer.
    std::vector<std::size_t> all(Institutions + 36);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    for (auto _ : state) {
        // LookupData is constructed inside the loop, so its query is timed together with answer.
        shell::LookupData data(databases, request, {"796", "BANKLIST"});
        benchmark::DoNotOptimize(data.answer(all));
    }
}
BENCHMARK(BM_Lookup_AllInstitutionsChosen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
