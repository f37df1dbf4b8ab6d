// ToUIValue on a nested condition array of 1 MB of texts, against OpenCC converting the same texts
// one by one with the same configuration: the converter's walk over the arrays, the
// library boundary and the ASCII short cut, as a ratio to the bare conversion.
#include "module/l10n/code_converter.h"

#include <benchmark/benchmark.h>
#include <opencc/opencc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using corvane::Variant;

namespace {

// A client installation whose interface is traditional Chinese on a GB database.
struct Installation {
    Installation()
    {
        std::string base = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/benchl10n-XXXXXX");
        folder = mkdtemp(base.data()) ? base : "/tmp";
        std::filesystem::create_directories(folder + "/client");
        std::ofstream(folder + "/registry.ini") << "[Software\\KWT\\Corvane]\nClientPath=" << folder << "/client/\n";
        std::ofstream(folder + "/client/CorvaneC.ini") << "[CodePage]\nUICodePage=950\nDBCodePage=936\n";
        setenv("CORVANE_REGISTRY", (folder + "/registry.ini").c_str(), 1);
        setenv("CORVANE_CODEPAGE", "936", 1);
        setenv("CORVANE_LIBRARY_PATH", RUNTIME_DIR, 1);
    }
    ~Installation() { std::filesystem::remove_all(folder); }
    std::string folder;
};

const char* const Words[] = {"金融机构列表", "银行", "信用合作社", "邮政储蓄网点", "方案名称", "创建时间",
                             "选择条件文字", "环境设置", "报表选项", "备注签核"};

// Rows of [institution number, name, kind, [branch, address], amount] until the texts
// hold `bytes` bytes: like the value arrays of a lookup, half the texts Chinese, a third
// plain ASCII.
Variant conditionArray(std::size_t bytes, std::vector<std::string>& texts)
{
    std::vector<Variant> outer;
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        const std::string number = "B" + std::to_string(100000 + i);
        const std::string name = std::string(Words[i % 10]) + std::to_string(i);
        const std::string kind = Words[(i + 3) % 10];
        const std::string branch = std::string(Words[(i + 5) % 10]) + "分行";
        const std::string address = "No. " + std::to_string(i) + " Road";
        for (const auto* t : {&number, &name, &kind, &branch, &address}) {
            texts.push_back(*t);
            size += t->size();
        }
        outer.push_back(Variant::arrayOf({number, name, kind, Variant::arrayOf({branch, address}), i * 10}));
    }
    return Variant::arrayOf(std::move(outer), 1);
}

void BM_ToUIValue(benchmark::State& state)
{
    const Installation installation;
    const corvane::module::TCodeConverter converter;
    std::vector<std::string> texts;
    const Variant value = conditionArray(std::size_t(state.range(0)), texts);
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.ToUIValue(value));
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}

void BM_OpenCCDirect(benchmark::State& state)
{
    std::vector<std::string> texts;
    conditionArray(std::size_t(state.range(0)), texts);
    const opencc_t converter = opencc_open(RUNTIME_DIR "/Kwlanguage/gb_to_big5.json");
    if (converter == reinterpret_cast<opencc_t>(-1)) {
        state.SkipWithError("OpenCC configuration not found");
        return;
    }
    for (auto _ : state) {
        for (const std::string& text : texts) {
            char* converted = opencc_convert_utf8(converter, text.c_str(), text.size());
            benchmark::DoNotOptimize(converted);
            opencc_convert_utf8_free(converted);
        }
    }
    opencc_close(converter);
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}

} // namespace

// 1 MB of texts in the nested array.
BENCHMARK(BM_ToUIValue)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCCDirect)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
