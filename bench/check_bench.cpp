// The check's cost: one full CriticaD run over a filled questionnaire, from
// memory and over the real tables; a full hospital run (both halves, 425
// steps) over Answers (read by slot), over a reader by name and over the
// real tables; and `orv critica` as a whole process.
#include "check/answers.h"
#include "check/data_module_reader.h"
#include "check/memory_reader.h"
#include "check/run.h"
#include "store/data_module.h"
#include "testing/scripted_prompter.h"
#include "testing/tables_fixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace orv::check;

// Fills every field that criticaD() names with "1", then sets a few by hand. A key is either a
// bare field name or "table.field"; the benchmarks split it at the dot.
std::map<std::string, std::string> filledD()
{
    auto values = testing::everyFieldOf(criticaD(), "1");
    values["V031"] = "1";
    values["V035"] = "2";
    values["V036A"] = "200";
    values["V036B"] = "201";
    values["TIPO_FORM"] = "D";
    return values;
}

void BM_CriticaD_Memory(benchmark::State& state)
{
    MemoryReader reader;
    for (const auto& [f, v] : filledD()) {
        // Splits at the first dot: a key "T_CAD.V031" would go in as field V031 of table T_CAD,
        // while plain "V031" goes in without a table.
        const auto dot = f.find('.');
        if (dot == std::string::npos)
            reader.set(f, v);
        else
            reader.setIn(f.substr(0, dot), f.substr(dot + 1), v);
    }
    ErrorList list;
    compiled(criticaD()); // compiled once per program, as in use
    for (auto _ : state) {
        runCheck("D", reader, list);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_CriticaD_Memory)->Unit(benchmark::kMicrosecond);

// Gives an empty folder named after the benchmark and the process: "tables" under process 4321
// becomes orv_check_bench_tables_4321. Two processes thus keep apart, but two calls with one name
// in the same process share a path, and the second wipes the first.
fs::path benchFolder(const char* name)
{
    const fs::path dir =
        fs::temp_directory_path() / (std::string("orv_check_bench_") + name + "_" + std::to_string(::getpid()));
    // Clears what an earlier run under the same process number may have left, so old tables cannot
    // mix with new ones.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Same answers as the memory benchmark, but written to tables on disk and read through the open
// module; making and opening them stays outside the timing.
void BM_CriticaD_Tables(benchmark::State& state)
{
    const fs::path dir = benchFolder("tables");
    const auto st = testing::makeDataFolder(dir.string(), filledD());
    // SkipWithError only marks the benchmark as failed and does not leave the function, so a
    // return must follow before the loop is reached.
    if (!st) {
        state.SkipWithError(st.message().c_str());
        return;
    }
    orv::test::ScriptedPrompter prompter;
    orv::store::TDataModuleORV module(prompter);
    const auto opened = module.open(dir.string());
    if (!opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    const DataModuleReader reader(module);
    ErrorList list;
    compiled(criticaD());
    for (auto _ : state) {
        runCheck("D", reader, list);
        benchmark::DoNotOptimize(list.size());
    }
    module.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CriticaD_Tables)->Unit(benchmark::kMicrosecond);

// Merges the fields of both hospital halves into one map. Both are filled with "1", so a field
// named in both halves comes out the same whichever is written last.
std::map<std::string, std::string> filledH()
{
    auto values = testing::everyFieldOf(criticaH1(), "1");
    for (const auto& [f, v] : testing::everyFieldOf(criticaH2(), "1"))
        values[f] = v;
    // These come after the merge; set earlier, they would be overwritten with "1" wherever a half
    // names the same field.
    values["V031"] = "1";
    values["V035"] = "2";
    values["V036A"] = "100";
    values["V036B"] = "101";
    values["TIPO_FORM"] = "H";
    return values;
}

MemoryReader memoryOf(const std::map<std::string, std::string>& values)
{
    MemoryReader reader;
    for (const auto& [f, v] : values) {
        const auto dot = f.find('.');
        if (dot == std::string::npos)
            reader.set(f, v);
        else
            reader.setIn(f.substr(0, dot), f.substr(dot + 1), v);
    }
    return reader;
}

// Both hospital halves over a questionnaire held in memory by name.
void BM_CriticaH_MemoryReader(benchmark::State& state)
{
    const MemoryReader reader = memoryOf(filledH());
    ErrorList list;
    compiled(criticaH1());
    compiled(criticaH2());
    int steps = 0;
    RunOptions options;
    // The callback holds steps by reference, so steps must outlive each run that uses these
    // options.
    options.step = [&] { ++steps; };
    for (auto _ : state) {
        // Reset for each run, so the counter below shows the steps of the last run and not a sum
        // that grows with the iteration count.
        steps = 0;
        runCheck("H", reader, list, options);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["passos"] = steps;
    state.counters["mensagens"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CriticaH_MemoryReader)->Unit(benchmark::kMicrosecond);

// Both hospital halves over Answers: the path of a batch check.
void BM_CriticaH_Answers(benchmark::State& state)
{
    Answers answers;
    for (const auto& [f, v] : filledH()) {
        const auto dot = f.find('.');
        // Answers reports whether it took the value; a refused field ends the benchmark before the
        // timing starts, rather than measuring a partly filled questionnaire.
        const auto st =
            dot == std::string::npos ? answers.set(f, v) : answers.set(f.substr(0, dot), f.substr(dot + 1), v);
        if (!st) {
            state.SkipWithError(st.message().c_str());
            return;
        }
    }
    ErrorList list;
    compiled(criticaH1());
    compiled(criticaH2());
    int steps = 0;
    RunOptions options;
    options.step = [&] { ++steps; };
    for (auto _ : state) {
        steps = 0;
        runCheck("H", answers, list, options);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["passos"] = steps;
    state.counters["mensagens"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CriticaH_Answers)->Unit(benchmark::kMicrosecond);

// From the main window: the first half, then the second in any case.
void BM_CriticaH_Tables(benchmark::State& state)
{
    const fs::path dir = benchFolder("hospital");
    const auto st = testing::makeDataFolder(dir.string(), filledH());
    if (!st) {
        state.SkipWithError(st.message().c_str());
        return;
    }
    orv::test::ScriptedPrompter prompter;
    orv::store::TDataModuleORV module(prompter);
    const auto opened = module.open(dir.string());
    if (!opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    const DataModuleReader reader(module);
    ErrorList list;
    compiled(criticaH1());
    compiled(criticaH2());
    int steps = 0;
    RunOptions options;
    options.step = [&] { ++steps; };
    for (auto _ : state) {
        steps = 0;
        runCheck("H", reader, list, options);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["passos"] = steps;
    state.counters["mensagens"] = static_cast<double>(list.size());
    module.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CriticaH_Tables)->Unit(benchmark::kMicrosecond);

// Both halves over a copy of the tables' records taken each time: what a
// run from the open tables costs when it reads them by slot.
void BM_CriticaH_TablesCopied(benchmark::State& state)
{
    const fs::path dir = benchFolder("copied");
    const auto st = testing::makeDataFolder(dir.string(), filledH());
    if (!st) {
        state.SkipWithError(st.message().c_str());
        return;
    }
    orv::test::ScriptedPrompter prompter;
    orv::store::TDataModuleORV module(prompter);
    const auto opened = module.open(dir.string());
    if (!opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    ErrorList list;
    compiled(criticaH1());
    compiled(criticaH2());
    for (auto _ : state) {
        // Taken inside the loop so that the copy's cost counts in each iteration, next to the
        // check itself.
        const Answers answers = answersOf(module);
        runCheck("H", answers, list);
        benchmark::DoNotOptimize(list.size());
    }
    module.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_CriticaH_TablesCopied)->Unit(benchmark::kMicrosecond);

// Each iteration forks, runs the program to its end and waits for it, so process start-up is part
// of the figure.
void BM_OrvCritica_Process(benchmark::State& state)
{
    const fs::path dir = benchFolder("process");
    const auto st = testing::makeDataFolder(dir.string(), filledD());
    if (!st) {
        state.SkipWithError(st.message().c_str());
        return;
    }
    const std::string orv = std::string(ORV_BINARY_DIR) + "/bin/orv";
    const std::string folder = dir.string();
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Quiet child: the list goes nowhere.
            if (FILE* devnull = std::freopen("/dev/null", "w", stdout))
                (void)devnull;
            ::execl(orv.c_str(), "orv", "critica", folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Exit codes 0 and 1 both count as a finished check. 127, which the child returns when
        // execl fails, or death by a signal stops the benchmark.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            state.SkipWithError("orv critica não executou");
            // A break and not a return, so that the folder is still removed below.
            break;
        }
    }
    fs::remove_all(dir);
}
// The work happens in a child, whose CPU time is not counted as the parent's, so wall time has to
// set the figure and the iteration count.
BENCHMARK(BM_OrvCritica_Process)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
