// Condition arrays: building, copying and changing one element, against a baseline of
// the same texts in a std::vector<std::string>.
#include <corvane/variant.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Element count shared by every benchmark here; the vector is indexed 0 to Rows-1, the Variant
// arrays 1 to Rows, as their loops write them.
constexpr int Rows = 1000;

// Texts stay ten characters long while i is below 900000; for example, textOf(1) gives BANK100001.
std::string textOf(int i) { return "BANK" + std::to_string(100000 + i); }

void BM_Baseline_BuildTexts(benchmark::State& state)
{
    for (auto _ : state) {
        // The vector is allocated inside the loop, so each iteration pays for the allocation as
        // well as the texts.
        std::vector<std::string> rows(Rows);
        for (int i = 0; i < Rows; ++i)
            rows[static_cast<std::size_t>(i)] = textOf(i);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Baseline_BuildTexts);

void BM_Variant_BuildArray(benchmark::State& state)
{
    for (auto _ : state) {
        corvane::Variant rows = corvane::Variant::array({{1, Rows}});
        for (int i = 1; i <= Rows; ++i)
            rows[i] = textOf(i);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_Variant_BuildArray);

void BM_Baseline_CopyAndChangeOne(benchmark::State& state)
{
    // Same fill as the Variant case, so both compare copying 1000 equal texts.
    std::vector<std::string> rows(Rows, "BANK100000");
    for (auto _ : state) {
        auto copy = rows;
        copy[0] = "changed";
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_Baseline_CopyAndChangeOne);

void BM_Variant_CopyAndChangeOne(benchmark::State& state)
{
    // Filled once outside the timed loop, so only the copy and one write are timed.
    corvane::Variant rows = corvane::Variant::array({{1, Rows}});
    for (int i = 1; i <= Rows; ++i)
        rows[i] = "BANK100000";
    for (auto _ : state) {
        // Compare with BM_Variant_CopyOnly: the difference is what the first write to a copy
        // costs.
        corvane::Variant copy = rows;
        copy[1] = "changed";
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Variant_CopyAndChangeOne);

void BM_Variant_CopyOnly(benchmark::State& state)
{
    corvane::Variant rows = corvane::Variant::array({{1, Rows}});
    for (auto _ : state) {
        corvane::Variant copy = rows; // shares until written
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_Variant_CopyOnly);

} // namespace

BENCHMARK_MAIN();
