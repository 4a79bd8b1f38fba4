// The store's cost over a filled questionnaire in a real data folder: the
// data module opening the ten tables, one durable post through it, and
// `exporta` (the JSON of every table, and the whole command in-process).
#include "cli/orv.h"
#include "filled_folder.h"
#include "store/data_module.h"
#include "store/exchange.h"
#include "store/schema.h"
#include "testing/scripted_prompter.h"
#include "testing/tables_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Folder = orv::bench::FilledFolder;

void BM_OpenTables(benchmark::State& state)
{
    Folder folder("store");
    if (!folder.ready(state))
        return;
    orv::test::ScriptedPrompter prompter;
    for (auto _ : state) {
        orv::store::TDataModuleORV module(prompter);
        if (const auto st = module.open(folder.data()); !st) {
            state.SkipWithError(st.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(module.tblCad().recordCount());
    }
}
BENCHMARK(BM_OpenTables)->Unit(benchmark::kMicrosecond);

// T_0511 is the widest table (254 fields): its post rewrites the most bytes.
void BM_PostDurable(benchmark::State& state)
{
    Folder folder("store");
    if (!folder.ready(state))
        return;
    orv::test::ScriptedPrompter prompter;
    orv::store::TDataModuleORV module(prompter);
    if (const auto st = module.open(folder.data()); !st) {
        state.SkipWithError(st.message().c_str());
        return;
    }
    auto& t = module.tbl0511();
    long long i = 0;
    for (auto _ : state) {
        // Within the field check's limit, so that nothing is asked.
        if (!t.edit() || !t.setInteger("V0502", ++i % 5) || !t.post()) {
            state.SkipWithError("post falhou");
            break;
        }
    }
}
BENCHMARK(BM_PostDurable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportJson(benchmark::State& state)
{
    Folder folder("store");
    if (!folder.ready(state))
        return;
    orv::test::ScriptedPrompter prompter;
    orv::store::TDataModuleORV module(prompter);
    if (const auto st = module.open(folder.data()); !st) {
        state.SkipWithError(st.message().c_str());
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = orv::store::exportJson(module);
        bytes = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMicrosecond);

// The command as a whole: alias, opening the tables, the JSON, the output.
void BM_OrvExporta(benchmark::State& state)
{
    Folder folder("store");
    if (!folder.ready(state))
        return;
    for (auto _ : state) {
        std::ostringstream out, err;
        if (orv::cli::run({"exporta", folder.data()}, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_OrvExporta)->Unit(benchmark::kMicrosecond);

} // namespace
