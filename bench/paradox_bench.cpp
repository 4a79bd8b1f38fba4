// Opening a wide table (~250 fields) and one durable post; the same for a
// table with every kind of file (memo, secondary index), which open checks
// against the data; ten tables posted by one commit, as an import does.
#include "paradox/table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Makes one wide table with a single posted record in a new folder and returns that folder, which
// the caller must remove. A failure aborts the program, as there is no benchmark state here to
// report it to.
std::string makeTable()
{
    // mkdtemp needs the six X at the end and writes the real name over them in place, so tmpl is
    // the folder's path afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    orv::paradox::TableDef def;
    def.name = "T_0511";
    def.fields.push_back({"NUMCAD", orv::paradox::FieldType::Alpha, 10});
    def.fields.push_back({"V028", orv::paradox::FieldType::Alpha, 14});
    // Names run from V051000 to V051249; BM_DurablePost writes V051100, so changing the base or
    // the count can take that field away. With the two text fields the record has 252 fields, 2024
    // bytes by the declared sizes.
    for (int i = 0; i < 250; ++i)
        def.fields.push_back({"V05" + std::to_string(1000 + i), orv::paradox::FieldType::Number, 8});
    if (!orv::paradox::Table::create(tmpl, def))
        std::abort();
    orv::paradox::Table t;
    if (!t.open(tmpl, "T_0511") || !t.append() || !t.setString("NUMCAD", "1") || !t.post())
        std::abort();
    return tmpl;
}

// Every text field of a record read by name, as the receiving end reads
// tables by the thousand: plain ASCII and accented texts.
void BM_ReadTextFields(benchmark::State& state)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        std::abort();
    orv::paradox::TableDef def;
    def.name = "T_CAD";
    for (int i = 0; i < 40; ++i)
        def.fields.push_back({"V02" + std::to_string(100 + i), orv::paradox::FieldType::Alpha, 60});
    if (!orv::paradox::Table::create(tmpl, def))
        std::abort();
    orv::paradox::Table t;
    if (!t.open(tmpl, "T_CAD") || !t.append())
        std::abort();
    for (int i = 0; i < 40; ++i)
        if (!t.setString(def.fields[i].name, state.range(0) ? "Rua da Conceição, 123 - São João" : "Rua Direita, 123"))
            std::abort();
    if (!t.post())
        std::abort();
    size_t bytes = 0;
    // The reads take the record just posted. One iteration is 40 reads by name, so divide the
    // figure by 40 for one field.
    for (auto _ : state)
        for (const auto& f : def.fields)
            bytes += t.asString(f.name).size();
    benchmark::DoNotOptimize(bytes);
    t.close();
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_ReadTextFields)->Arg(0)->Arg(1);

void BM_OpenWideTable(benchmark::State& state)
{
    const std::string dir = makeTable();
    for (auto _ : state) {
        orv::paradox::Table t;
        // Asks for the table in lower case and with its extension, though it was created as
        // T_0511, so finding it under another spelling is part of the cost.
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
    orv::paradox::Table t;
    if (!t.open(dir, "T_0511"))
        state.SkipWithError("open failed");
    // Counts up so that each post carries a value the record does not already hold.
    long long i = 0;
    for (auto _ : state) {
        if (!t.edit() || !t.setInteger("V051100", ++i) || !t.post())
            state.SkipWithError("post failed");
    }
    t.close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DurablePost)->Unit(benchmark::kMillisecond);

// With an empty dir it makes a new folder; with a given one it adds the table there, so several
// tables can share a folder. Either way the folder is returned and the caller removes it.
std::string makeIndexedTable(const std::string& name, std::string dir = {})
{
    if (dir.empty()) {
        dir = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data()))
            std::abort();
    }
    orv::paradox::TableDef def;
    def.name = name;
    def.fields = {{"NUMCAD", orv::paradox::FieldType::Alpha, 10},
                  {"V012", orv::paradox::FieldType::Alpha, 1},
                  {"V024", orv::paradox::FieldType::Number, 8},
                  {"OBS", orv::paradox::FieldType::Memo, 240}};
    // V024 is left out of the index, so the posts below that change it leave the index keys as
    // they were.
    def.secondaryIndex = {"NUMCAD", "V012"};
    if (!orv::paradox::Table::create(dir, def))
        std::abort();
    orv::paradox::Table t;
    // 6000 characters cannot fit in the 240 declared for OBS, so the text needs the memo file.
    if (!t.open(dir, name) || !t.append() || !t.setString("NUMCAD", "0211000001") || !t.setString("V012", "1") ||
        !t.setString("OBS", std::string(6000, 'o')) || !t.post())
        std::abort();
    return dir;
}

void BM_OpenIndexedTable(benchmark::State& state)
{
    const std::string dir = makeIndexedTable("T_CAD");
    for (auto _ : state) {
        orv::paradox::Table t;
        if (!t.open(dir, "T_CAD"))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(t.recordCount());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenIndexedTable);

// A table whose memos lie in the memo file, one block each: opening reads
// every one of them.
void BM_OpenMemoTable(benchmark::State& state)
{
    std::string dir = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        std::abort();
    orv::paradox::TableDef def;
    def.name = "T_OBS";
    def.fields = {{"NUMCAD", orv::paradox::FieldType::Alpha, 10}, {"OBS", orv::paradox::FieldType::Memo, 10}};
    if (!orv::paradox::Table::create(dir, def))
        std::abort();
    {
        // The scope destroys the filling table before the timed loop opens the files again.
        orv::paradox::Table t;
        if (!t.open(dir, "T_OBS"))
            std::abort();
        // With argument 100 the keys run from 1000000 to 1000099, and the memo letter goes from a
        // to z and starts again at i = 26.
        for (int i = 0; i < state.range(0); ++i)
            if (!t.append() || !t.setString("NUMCAD", std::to_string(1000000 + i)) ||
                !t.setString("OBS", std::string(300, static_cast<char>('a' + i % 26))) || !t.post())
                std::abort();
    }
    size_t bytes = 0;
    for (auto _ : state) {
        orv::paradox::Table t;
        if (!t.open(dir, "T_OBS"))
            state.SkipWithError("open failed");
        // Each iteration walks the whole table after opening it: 100 records of 300 characters, so
        // 30000 bytes read.
        for (t.first(); !t.eof(); t.next())
            bytes += t.asString("OBS").size();
    }
    benchmark::DoNotOptimize(bytes);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenMemoTable)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_PostIndexedTable(benchmark::State& state)
{
    const std::string dir = makeIndexedTable("T_CAD");
    orv::paradox::Table t;
    if (!t.open(dir, "T_CAD"))
        state.SkipWithError("open failed");
    long long i = 0;
    for (auto _ : state) {
        if (!t.edit() || !t.setInteger("V024", ++i) || !t.post())
            state.SkipWithError("post failed");
    }
    t.close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PostIndexedTable)->Unit(benchmark::kMillisecond);

void BM_PostTenTablesTogether(benchmark::State& state)
{
    const std::string dir = makeIndexedTable("T_0");
    // Sized once and not grown later, because all keeps pointers to its elements.
    std::vector<orv::paradox::Table> tables(10);
    std::vector<orv::paradox::Table*> all;
    for (int k = 0; k < 10; ++k) {
        if (k > 0)
            makeIndexedTable("T_" + std::to_string(k), dir);
        if (!tables[k].open(dir, "T_" + std::to_string(k)))
            state.SkipWithError("open failed");
        all.push_back(&tables[k]);
    }
    long long i = 0;
    for (auto _ : state) {
        ++i;
        // Ten edits are left pending, one per table, for postTogether to write in one go.
        for (auto& t : tables)
            if (!t.edit() || !t.setInteger("V024", i))
                state.SkipWithError("edit failed");
        if (!orv::paradox::Table::postTogether(all))
            state.SkipWithError("post failed");
    }
    // Destroys the tables before their folder is removed; the pointers in all are dangling from
    // here on.
    tables.clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PostTenTablesTogether)->Unit(benchmark::kMillisecond);

} // namespace
