// Filling a selection panel's list from a lookup: the answer as the lookup window gives
// it (a Variant array of rows, each an array of texts), added row by row with AddRow as
// the lookup path does, against inserting the same rows into a bare Qt item model. The
// panel's cost per row must not grow with the rows already there: the three sizes show it
// (Complexity reports the fit), and the ratio to the baseline stays flat.
#include "module/controls/select_panel.h"
#include "toolkit/dialog_service.h"
#include "toolkit/scripted_dialog_service.h"

#include <corvane/variant.h>

#include <QApplication>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using corvane::Variant;
using corvane::module::TCheckDuplicate;
using corvane::module::TSelectPanel;
using corvane::module::TSelectStyle;

void ensureApplication()
{
    if (QApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("CORVANE_LIBRARY_PATH", RUNTIME_DIR, 0); // the bitmap library of the lookup buttons
    static int argc = 1;
    static char name[] = "bench_select_panel";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    corvane::toolkit::DialogService::setCurrent(std::make_shared<corvane::toolkit::ScriptedDialogService>());
}

// n rows of four cells: number, name, kind, city, as a lookup of institutions answers.
Variant lookupAnswer(int n)
{
    std::vector<Variant> rows;
    rows.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        rows.push_back(Variant::arrayOf({Variant("B" + std::to_string(1000000 + i)),
                                         Variant("Financial institution " + std::to_string(i)),
                                         Variant(i % 3 == 0 ? "01" : "02"), Variant("Taipei")}));
    return Variant::arrayOf(std::move(rows));
}

const Variant& answerOf(int n)
{
    static std::map<int, Variant> answers;
    auto it = answers.find(n);
    if (it == answers.end())
        it = answers.emplace(n, lookupAnswer(n)).first;
    return it->second;
}

// The lookup path: each row's columns 0 to 3 as texts, one AddRow per row.
void addLookupRows(TSelectPanel& panel, const Variant& answer)
{
    for (const Variant& row : answer.elements()) {
        if (!row.isArray())
            continue;
        std::vector<std::string> cells;
        for (std::int32_t k = row.lowBound(); k <= row.highBound() && k < row.lowBound() + 4; ++k)
            cells.push_back(row[k].toText());
        panel.AddRow(cells);
    }
}

void fillPanel(benchmark::State& state, TCheckDuplicate check)
{
    ensureApplication();
    const int n = int(state.range(0));
    const Variant& answer = answerOf(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<TSelectPanel>();
        panel->setStyle(TSelectStyle::Discrete);
        panel->setCheckDuplicate(check);
        state.ResumeTiming();
        addLookupRows(*panel, answer);
        benchmark::DoNotOptimize(panel->items().count());
        state.PauseTiming();
        if (panel->items().count() != n)
            state.SkipWithError("rows were lost");
        panel.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SelectPanel_AddRowFromLookup(benchmark::State& state)
{
    fillPanel(state, TCheckDuplicate::None);
}
BENCHMARK(BM_SelectPanel_AddRowFromLookup)
    ->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Duplicates checked: the list is kept sorted and each row is compared with its neighbours.
void BM_SelectPanel_AddRowFromLookupCheckingDuplicates(benchmark::State& state)
{
    fillPanel(state, TCheckDuplicate::CaseInsensitive);
}
BENCHMARK(BM_SelectPanel_AddRowFromLookupCheckingDuplicates)
    ->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The baseline: the same rows from the same answer into a bare QStandardItemModel.
void BM_Baseline_QStandardItemModel(benchmark::State& state)
{
    ensureApplication();
    const int n = int(state.range(0));
    const Variant& answer = answerOf(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QStandardItemModel>(0, 4);
        state.ResumeTiming();
        for (const Variant& row : answer.elements()) {
            if (!row.isArray())
                continue;
            QList<QStandardItem*> items;
            for (std::int32_t k = row.lowBound(); k <= row.highBound() && k < row.lowBound() + 4; ++k)
                items.append(new QStandardItem(QString::fromStdString(row[k].toText())));
            model->appendRow(items);
        }
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Baseline_QStandardItemModel)
    ->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
