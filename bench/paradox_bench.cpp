// Opening a wide table (~250 fields) and one durable post.
#include "paradox/table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string makeTable()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    paradox::TableDef def;
    def.name = "T_0511";
    def.fields.push_back({"NUMCAD", paradox::FieldType::Alpha, 10});
    def.fields.push_back({"V028", paradox::FieldType::Alpha, 14});
    for (int i = 0; i < 250; ++i)
        def.fields.push_back({"V05" + std::to_string(1000 + i), paradox::FieldType::Number, 8});
    if (!paradox::Table::create(tmpl, def))
        std::abort();
    paradox::Table t;
    if (!t.open(tmpl, "T_0511") || !t.append() || !t.setString("NUMCAD", "1") || !t.post())
        std::abort();
    return tmpl;
}

void BM_OpenWideTable(benchmark::State& state)
{
    const std::string dir = makeTable();
    for (auto _ : state) {
        paradox::Table t;
        if (!t.open(dir, "t_0511.db"))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(t.recordCount());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenWideTable);

void BM_DurablePost(benchmark::State& state)
{
    const std::string dir = makeTable();
    paradox::Table t;
    if (!t.open(dir, "T_0511"))
        state.SkipWithError("open failed");
    long long i = 0;
    for (auto _ : state) {
        if (!t.edit() || !t.setInteger("V051100", ++i) || !t.post())
            state.SkipWithError("post failed");
    }
    t.close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DurablePost)->Unit(benchmark::kMillisecond);

} // namespace
