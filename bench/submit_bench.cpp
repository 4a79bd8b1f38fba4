// The submission archive over a fully filled questionnaire: packing the 23
// table files, writing them durably to a folder and reading them back for
// the comparison (writeArchive), and the comparison on its own.
#include "filled_folder.h"
#include "submit/archive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The filled data folder and, beside it, the folder the archive goes to.
struct Folders {
    orv::bench::FilledFolder filled{"submit"};
    const std::string& data = filled.data();
    std::string target = filled.root() + "/destino";
    Folders() { fs::create_directories(target); }
};

void BM_WriteArchive(benchmark::State& state)
{
    Folders f;
    if (!f.filled.ready(state))
        return;
    for (auto _ : state) {
        const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.PauseTiming();
        fs::remove(r.path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteArchive)->Unit(benchmark::kMillisecond);

void BM_CompareWithFolder(benchmark::State& state)
{
    Folders f;
    if (!f.filled.ready(state))
        return;
    const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
    if (!r.ok) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    std::ifstream in(r.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::submit::compareWithFolder(bytes, f.data));
}
BENCHMARK(BM_CompareWithFolder)->Unit(benchmark::kMillisecond);

} // namespace
