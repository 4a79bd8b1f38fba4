// The submission archive over a fully filled questionnaire: packing the 23
// table files, writing them durably to a folder and reading them back for
// the comparison (writeArchive), and the comparison on its own.
#include "store/schema.h"
#include "submit/archive.h"
#include "testing/tables_fixture.h"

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

std::map<std::string, std::string> everyField()
{
    std::map<std::string, std::string> out;
    for (const auto& ts : orv::store::schema())
        for (const auto& f : ts.def.fields) {
            std::string v;
            if (f.name == "NUMCAD")
                v = "0211000001";
            else if (f.type == orv::paradox::FieldType::Number)
                v = "1234";
            else if (f.type == orv::paradox::FieldType::Memo)
                for (int i = 0; i < 200; ++i)
                    v += "observação ";
            else
                v = f.size >= 8 ? "São José" : std::string(static_cast<size_t>(std::min(f.size, 4)), '7');
            out[std::string(ts.name) + "." + f.name] = v;
        }
    return out;
}

struct Folders {
    std::string root = (fs::temp_directory_path() / ("orv_submit_bench_" + std::to_string(::getpid()))).string();
    std::string data = root + "/dados";
    std::string target = root + "/destino";
    orv::paradox::Status status = orv::paradox::Status::ok();
    Folders()
    {
        fs::remove_all(root);
        fs::create_directories(data);
        fs::create_directories(target);
        status = orv::check::testing::makeDataFolder(data, everyField());
    }
    ~Folders() { fs::remove_all(root); }
};

void BM_WriteArchive(benchmark::State& state)
{
    Folders f;
    if (!f.status) {
        state.SkipWithError(f.status.message().c_str());
        return;
    }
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
    const auto r = f.status ? orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP") : orv::submit::WriteResult{};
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
