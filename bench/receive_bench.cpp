// The receiving end's cost: `orv lote`'s per-archive path over 10,000
// generated archives of the three form types (one thread, 4, 8 and all
// cores, set against the same path on threads that share nothing), one
// archive's path split into its steps (read, SHA-256, inflate, decode,
// rules), and reading the ten tables of a filled questionnaire with our
// engine, with our positional decoder and with Debian's pxlib side by side.
#include "archive/zip_reader.h"
#include "check/run.h"
#include "paradox/table.h"
#include "receive/batch.h"
#include "receive/csv_output.h"
#include "receive/fast_tables.h"
#include "receive/html_report.h"
#include "receive/labelled_output.h"
#include "receive/questionnaire.h"
#include "receive/sqlite_output.h"
#include "store/schema.h"
#include "testing/received_archives.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path benchFolder(const char* name)
{
    const fs::path dir =
        fs::temp_directory_path() / (std::string("orv_receive_bench_") + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

orv::test::Answers filled(const std::string& type, const std::string& numcad, int variant)
{
    orv::test::Answers a = orv::test::identified(type, numcad);
    a["V031"] = "1";
    a["V035"] = "2";
    a["V021"] = "Estabelecimento " + std::to_string(variant);
    // Numbers and boxes spread over the blocks, differing per variant.
    for (const char* f : {"V0501", "V0502", "V0801", "V1201", "V1401", "V1701", "V2101", "V036A", "V036B"})
        a[f] = std::to_string(1 + variant);
    a["V1001"] = variant % 2 ? "T" : "F";
    a["T_OBS.OBS"] = "Observação do estabelecimento " + std::to_string(variant);
    return a;
}

// Replaces every occurrence of `from` by `to` (same length) in the bytes.
void patch(std::string& bytes, const std::string& from, const std::string& to)
{
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, to.size(), to);
}

// 10,000 archives of the three form types. A handful of questionnaires are
// made through the table engine; each archive is one of them with its own
// NUMCAD written over the template's in every file (key and index included).
struct Archives {
    fs::path dir = benchFolder("lote");
    std::vector<std::string> paths;

    explicit Archives(int count)
    {
        const char* types[] = {"H", "D", "S"};
        const char* names[] = {"HOSP", "DIAG", "SIMP"};
        constexpr int variants = 4;
        std::vector<std::map<std::string, std::string>> templates;
        for (int t = 0; t < 3; ++t)
            for (int v = 0; v < variants; ++v) {
                const fs::path work = dir / ("modelo-" + std::to_string(t) + "-" + std::to_string(v));
                orv::test::writeQuestionnaire(work.string(), filled(types[t], "9999999999", v));
                templates.push_back(orv::test::tableFiles(work.string()));
                fs::remove_all(work);
            }
        for (int i = 0; i < count; ++i) {
            const int t = i % 3;
            char numcad[16];
            std::snprintf(numcad, sizeof numcad, "%010d", i + 1);
            auto files = templates[static_cast<std::size_t>(t * variants + (i / 3) % variants)];
            for (auto& [name, bytes] : files)
                patch(bytes, "9999999999", numcad);
            const fs::path folder = dir / std::to_string(i / 1000);
            fs::create_directories(folder);
            const fs::path path = folder / (std::string(names[t]) + "_" + numcad + ".ZIP");
            paradox_test::writeBytes(path.string(), orv::test::zipFiles(files));
            paths.push_back(path.string());
        }
    }
    ~Archives() { fs::remove_all(dir); }
};

Archives& archives()
{
    static Archives a(10000);
    return a;
}

// One archive of each form type in memory, for the pieces of the path.
const std::string& sample(int type)
{
    static const std::vector<std::string> bytes = [] {
        std::vector<std::string> out;
        const fs::path dir = benchFolder("amostra");
        for (const char* t : {"H", "D", "S"}) {
            const fs::path work = dir / t;
            orv::test::writeQuestionnaire(work.string(), filled(t, "0000000001", 1));
            out.push_back(orv::test::zipFiles(orv::test::tableFiles(work.string())));
        }
        fs::remove_all(dir);
        return out;
    }();
    return bytes[static_cast<std::size_t>(type)];
}

// --- one archive's path, step by step --------------------------------------

// Reading the file as `orv lote` does: open without blocking, size, read.
void BM_PathRead(benchmark::State& state)
{
    const std::string& path = archives().paths[0];
    std::string bytes;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        bytes.resize(static_cast<std::size_t>(st.st_size));
        benchmark::DoNotOptimize(::pread(fd, bytes.data(), bytes.size(), 0));
        ::close(fd);
    }
    state.counters["bytes_zip"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PathRead)->Unit(benchmark::kMicrosecond);

void BM_PathSha256(benchmark::State& state)
{
    const std::string& bytes = sample(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::receive::sha256Hex(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PathSha256)->Unit(benchmark::kMicrosecond);

// The archive's directory alone: names, limits, where each entry lies.
void BM_PathDirectory(benchmark::State& state)
{
    const std::string& bytes = sample(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::archive::readDirectory(bytes, 0, bytes.size()).ok);
}
BENCHMARK(BM_PathDirectory)->Unit(benchmark::kMicrosecond);

// The directory read and the entries that the decoding inflates: every .DB
// and .MB, and T_CAD's .XG0 (its header carries the time of writing).
void BM_PathInflate(benchmark::State& state)
{
    const std::string& bytes = sample(0);
    std::size_t inflated = 0;
    for (auto _ : state) {
        auto r = orv::archive::readDirectory(bytes, 0, bytes.size());
        inflated = 0;
        for (auto& e : r.archive.entries) {
            const std::string_view n = e.name;
            if (n.ends_with(".DB") || n.ends_with(".db") || n.ends_with(".MB") || n == "T_CAD.XG0") {
                benchmark::DoNotOptimize(orv::archive::inflateEntry(bytes, r.archive, e));
                inflated += e.bytes.size();
            }
        }
    }
    state.counters["bytes_zip"] = static_cast<double>(bytes.size());
    state.counters["bytes_inflated"] = static_cast<double>(inflated);
}
BENCHMARK(BM_PathInflate)->Unit(benchmark::kMicrosecond);

// The whole archive inflated, as the general path would need it.
void BM_ArchiveReadAll(benchmark::State& state)
{
    const std::string& bytes = sample(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::archive::readArchive(bytes).ok);
}
BENCHMARK(BM_ArchiveReadAll)->Unit(benchmark::kMicrosecond);

orv::archive::Archive inflatedSample(int type)
{
    auto r = orv::archive::readArchive(sample(type));
    return r.archive;
}

// The ten tables decoded by position into the answers (the entries inflated beforehand).
void BM_PathDecode(benchmark::State& state)
{
    const auto a = inflatedSample(0);
    orv::check::Answers answers;
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::receive::loadQuestionnaire(a, answers));
}
BENCHMARK(BM_PathDecode)->Unit(benchmark::kMicrosecond);

// The same through the general engine path (paradox::Table from memory).
void BM_PathDecodeGeneral(benchmark::State& state)
{
    const auto a = inflatedSample(0);
    orv::check::Answers answers;
    for (auto _ : state)
        for (const auto& t : orv::store::schema()) {
            bool empty = false;
            benchmark::DoNotOptimize(
                orv::receive::readTableGeneral(t, {}, const_cast<orv::archive::Archive&>(a), answers, empty));
        }
}
BENCHMARK(BM_PathDecodeGeneral)->Unit(benchmark::kMicrosecond);

// The rule sets of the form type over the decoded answers.
void BM_PathRules(benchmark::State& state)
{
    const auto a = inflatedSample(static_cast<int>(state.range(0)));
    orv::check::Answers answers;
    if (!orv::receive::loadQuestionnaire(a, answers).empty()) {
        state.SkipWithError("amostra recusada");
        return;
    }
    const std::string tipo = answers.textIn("T_CAD", "TIPO_FORM");
    std::size_t messages = 0;
    for (auto _ : state) {
        orv::check::ErrorList list;
        benchmark::DoNotOptimize(orv::check::runCheck(tipo, answers, list));
        messages = list.items().size();
    }
    state.counters["mensagens"] = static_cast<double>(messages);
}
BENCHMARK(BM_PathRules)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The whole per-archive path for one archive held in memory, by form type.
void BM_OneArchive(benchmark::State& state)
{
    const std::string& bytes = sample(static_cast<int>(state.range(0)));
    std::size_t messages = 0;
    for (auto _ : state) {
        const auto o = orv::receive::processArchive("HOSP.ZIP", bytes);
        messages = o.messages.size();
    }
    state.counters["mensagens"] = static_cast<double>(messages);
}
BENCHMARK(BM_OneArchive)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The same path on N threads at once, each on its own archives in memory,
// with nothing shared between them: what the machine itself gives for this
// work at N cores (its shared cache and memory, the other loads on it), to
// set BM_Lote's scaling against.
void BM_OneArchiveEachThread(benchmark::State& state)
{
    const std::string& bytes = sample(state.thread_index() % 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::receive::processArchive("HOSP.ZIP", bytes).errorCount);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneArchiveEachThread)
    ->Threads(1)
    ->Threads(4)
    ->Threads(8)
    ->Threads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The outputs' share of one archive's path: what each output makes of an
// outcome on the worker thread (0 CSV, 1 SQLite, 2 SPSS, 3 the HTML report).
void BM_PrepareOneArchive(benchmark::State& state)
{
    const fs::path out = benchFolder("preparo");
    const auto o = orv::receive::processArchive("HOSP.ZIP", sample(0));
    std::unique_ptr<orv::receive::Sink> sink;
    switch (state.range(0)) {
    case 0:
        sink = std::make_unique<orv::receive::CsvOutput>((out / "csv").string());
        break;
    case 1:
        sink = std::make_unique<orv::receive::SqliteOutput>((out / "lote.db").string());
        break;
    case 2:
        sink =
            std::make_unique<orv::receive::LabelledOutput>((out / "spss").string(), orv::receive::LabelledFormat::Spss);
        break;
    default:
        sink = std::make_unique<orv::receive::HtmlReport>((out / "relatorio").string());
        break;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(sink->prepare(o));
    sink->abandon();
    fs::remove_all(out);
}
BENCHMARK(BM_PrepareOneArchive)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The writing thread's share: one chunk of 256 prepared archives handed to an
// output (0 CSV, 1 SQLite, 2 SPSS, 3 SQLite with the shards of a run at
// eight threads), per archive; this is what bounds a run with that output
// once the reading is faster than it.
void BM_WriteChunk(benchmark::State& state)
{
    const fs::path out = benchFolder("escrita");
    std::unique_ptr<orv::receive::Sink> sink;
    if (state.range(0) == 0)
        sink = std::make_unique<orv::receive::CsvOutput>((out / "csv").string());
    else if (state.range(0) == 1 || state.range(0) == 3) {
        auto db = std::make_unique<orv::receive::SqliteOutput>((out / "lote.db").string());
        db->setThreads(state.range(0) == 3 ? 8 : 1);
        sink = std::move(db);
    } else
        sink =
            std::make_unique<orv::receive::LabelledOutput>((out / "spss").string(), orv::receive::LabelledFormat::Spss);
    if (!sink->begin()) {
        state.SkipWithError("a saída não abriu");
        return;
    }
    const auto one = orv::receive::processArchive("HOSP.ZIP", sample(0));
    std::vector<orv::receive::Outcome> chunk(256, one);
    std::size_t serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<orv::receive::Prepared>> prepared;
        for (auto& o : chunk) {
            o.sha256 = std::to_string(serial++); // each a new archive
            prepared.push_back(sink->prepare(o));
        }
        state.ResumeTiming();
        if (!sink->chunk(chunk, prepared)) {
            state.SkipWithError("a saída falhou");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(serial));
    sink->abandon();
    fs::remove_all(out);
}
BENCHMARK(BM_WriteChunk)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

struct Filled {
    fs::path dir = benchFolder("tabelas");
    Filled() { orv::test::writeQuestionnaire(dir.string(), filled("H", "0000000001", 1)); }
    ~Filled() { fs::remove_all(dir); }
};

void BM_ReadTenTables_Ours(benchmark::State& state)
{
    Filled f;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& t : orv::store::schema()) {
            orv::paradox::Table table;
            if (!table.open(f.dir.string(), std::string(t.name))) {
                state.SkipWithError("tabela não abriu");
                return;
            }
            for (const auto& field : t.def.fields)
                bytes += table.asString(field.name).size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ReadTenTables_Ours)->Unit(benchmark::kMicrosecond);

// Our positional decoder reading the same ten tables' files from disk, as
// pxlib does below: every file read, its CRC-32 taken, the tables decoded.
void BM_ReadTenTables_Positional(benchmark::State& state)
{
    Filled f;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(f.dir))
        if (e.is_regular_file())
            names.push_back(e.path().filename().string());
    orv::check::Answers answers;
    orv::archive::Archive a;
    a.entries.resize(names.size());
    for (auto _ : state) {
        a.inflatedTotal = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto& e = a.entries[i];
            e.name = names[i];
            const int fd = ::open((f.dir / names[i]).c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            ::fstat(fd, &st);
            e.bytes.resize(static_cast<std::size_t>(st.st_size));
            benchmark::DoNotOptimize(::pread(fd, e.bytes.data(), e.bytes.size(), 0));
            ::close(fd);
            e.size = e.bytes.size();
            e.crc = orv::archive::crc32(e.bytes);
            e.inflated = true;
        }
        if (!orv::receive::loadQuestionnaire(a, answers).empty()) {
            state.SkipWithError("tabelas recusadas");
            return;
        }
    }
}
BENCHMARK(BM_ReadTenTables_Positional)->Unit(benchmark::kMicrosecond);

void ignoreError(pxdoc_t*, int, const char*, void*) {}

void BM_ReadTenTables_Pxlib(benchmark::State& state)
{
    Filled f;
    // pxlib opens its files for writing and misreads a memo file whose size
    // is a multiple of 4096: it gets copies, the memo with one byte more.
    const fs::path copies = f.dir / "px";
    fs::create_directories(copies);
    for (const auto& e : fs::directory_iterator(f.dir))
        if (e.is_regular_file()) {
            std::string b = paradox_test::readBytes(e.path().string());
            if (e.path().extension() == ".MB")
                b.push_back('\0');
            paradox_test::writeBytes((copies / e.path().filename()).string(), b);
        }
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& t : orv::store::schema()) {
            pxdoc_t* doc = PX_new2(ignoreError, nullptr, nullptr, nullptr);
            const std::string db = (copies / (std::string(t.name) + ".DB")).string();
            if (PX_open_file(doc, db.c_str()) != 0) {
                PX_delete(doc);
                state.SkipWithError("pxlib não abriu a tabela");
                return;
            }
            PX_set_targetencoding(doc, "UTF-8");
            const fs::path mb = copies / (std::string(t.name) + ".MB");
            if (fs::exists(mb))
                PX_set_blob_file(doc, mb.string().c_str());
            std::vector<char> rec(static_cast<std::size_t>(PX_get_recordsize(doc)));
            if (PX_get_num_records(doc) > 0 && PX_get_record(doc, 0, rec.data()) != nullptr) {
                int at = 0;
                for (int i = 0; i < PX_get_num_fields(doc); ++i) {
                    pxfield_t* field = PX_get_field(doc, i);
                    char* data = rec.data() + at;
                    if (field->px_ftype == pxfAlpha) {
                        char* value = nullptr;
                        if (PX_get_data_alpha(doc, data, field->px_flen, &value) > 0 && value) {
                            bytes += std::strlen(value);
                            doc->free(doc, value);
                        }
                    } else if (field->px_ftype == pxfNumber) {
                        double d = 0;
                        bytes += PX_get_data_double(doc, data, 8, &d) > 0 ? 8 : 0;
                    } else if (field->px_ftype == pxfMemoBLOb) {
                        int mod = 0, size = 0;
                        char* blob = nullptr;
                        if (PX_get_data_blob(doc, data, field->px_flen, &mod, &size, &blob) > 0 && blob) {
                            bytes += static_cast<std::size_t>(size);
                            doc->free(doc, blob);
                        }
                    }
                    at += field->px_flen;
                }
            }
            PX_close(doc);
            PX_delete(doc);
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ReadTenTables_Pxlib)->Unit(benchmark::kMicrosecond);

// The whole per-archive path (read, SHA-256, inflate, open the ten tables
// from memory, both halves or the one rule set), no output written.
void BM_Lote(benchmark::State& state)
{
    const auto& paths = archives().paths;
    orv::receive::BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    options.chunkSize = 256;
    std::size_t refused = 0, done = 0;
    // The CPU time of all threads: on a shared machine the rate at -j N also
    // depends on how many cores the others leave; the CPU time per archive
    // shows whether the threads themselves cost more together.
    const auto cpu = [] {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    const double before = cpu();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto r = orv::receive::runBatch(paths, {}, options);
        refused = r.refused;
        done += r.summary.size();
    }
    const double rate =
        static_cast<double>(done) / std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The rate at N threads over N times the one-thread rate of the same
    // process (the one-thread figure runs first): the target is 0.8 or more.
    static double oneThread = 0;
    if (state.range(0) == 1)
        oneThread = rate;
    if (oneThread > 0)
        state.counters["escala"] = rate / (oneThread * static_cast<double>(state.range(0)));
    state.counters["cpu_us_por_arquivo"] = (cpu() - before) / static_cast<double>(std::max<std::size_t>(done, 1));
    state.SetItemsProcessed(static_cast<std::int64_t>(done));
    state.counters["recusados"] = static_cast<double>(refused);
    state.counters["arquivos_por_s_por_nucleo"] = benchmark::Counter(
        static_cast<double>(done) / static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lote)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same with the CSV and SQLite outputs written, all cores.
void BM_LoteWithOutputs(benchmark::State& state)
{
    const auto& paths = archives().paths;
    const fs::path out = benchFolder("saida");
    orv::receive::BatchOptions options;
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    options.chunkSize = 256;
    std::size_t done = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        orv::receive::CsvOutput csv((out / "csv").string());
        orv::receive::SqliteOutput db((out / "lote.db").string());
        const auto r = orv::receive::runBatch(paths, {&csv, &db}, options);
        if (!r.output) {
            state.SkipWithError(r.output.message().c_str());
            break;
        }
        done += r.summary.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(done));
    fs::remove_all(out);
}
BENCHMARK(BM_LoteWithOutputs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// An output that does nothing: what having any output at all costs. With
// `keeps` it has the archives' tables and messages kept to the writing
// thread, as an output that reads them in its chunk() does.
class IdleSink : public orv::receive::Sink {
public:
    explicit IdleSink(bool keeps) : keeps_(keeps) {}
    bool readsOutcomeData() const override { return keeps_; }
    orv::receive::Status begin() override { return orv::receive::Status::ok(); }
    orv::receive::Status chunk(const std::vector<orv::receive::Outcome>&,
                               const std::vector<std::unique_ptr<orv::receive::Prepared>>&) override
    {
        return orv::receive::Status::ok();
    }
    orv::receive::Status finish(const std::vector<orv::receive::Outcome>&) override
    {
        return orv::receive::Status::ok();
    }
    void abandon() override {}

private:
    bool keeps_;
};

// An output as it is, with the time its chunk() calls (on the writing
// thread, in turn with everything else it does) and its finish() take.
class Timed : public orv::receive::Sink {
public:
    explicit Timed(std::unique_ptr<orv::receive::Sink> inner) : inner_(std::move(inner)) {}
    orv::receive::Status begin() override { return inner_->begin(); }
    std::unique_ptr<orv::receive::Prepared> prepare(const orv::receive::Outcome& o) const override
    {
        return inner_->prepare(o);
    }
    bool readsOutcomeData() const override { return inner_->readsOutcomeData(); }
    orv::receive::Status chunk(const std::vector<orv::receive::Outcome>& outcomes,
                               const std::vector<std::unique_ptr<orv::receive::Prepared>>& prepared) override
    {
        const auto start = std::chrono::steady_clock::now();
        orv::receive::Status st = inner_->chunk(outcomes, prepared);
        chunkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return st;
    }
    orv::receive::Status finish(const std::vector<orv::receive::Outcome>& summary) override
    {
        const auto start = std::chrono::steady_clock::now();
        orv::receive::Status st = inner_->finish(summary);
        finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return st;
    }
    void abandon() override { inner_->abandon(); }

    double chunkSeconds = 0, finishSeconds = 0;

private:
    std::unique_ptr<orv::receive::Sink> inner_;
};

// Each output alone at one thread and at eight, against the same run with no
// output (kind 0): 1 CSV, 2 SQLite (a new database), 3 SPSS, 4 Stata, 5 the
// HTML report, 6 an output that does nothing, 7 SQLite into a database that
// already holds a tenth of the archives (filled before the timing), 8 an
// output that does nothing but has the tables kept. The counters give the
// outputs' share: chunk_ms on the writing thread, finish_ms at the end.
void BM_LoteOutput(benchmark::State& state)
{
    const auto& paths = archives().paths;
    const int kind = static_cast<int>(state.range(0));
    const fs::path out = benchFolder("saida_uma");
    orv::receive::BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(1));
    options.chunkSize = std::clamp<std::size_t>(16 * std::size_t{options.threads}, 64, 1024);
    std::size_t done = 0;
    double chunkSeconds = 0, finishSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        std::unique_ptr<orv::receive::Sink> sink;
        if (kind == 1)
            sink = std::make_unique<orv::receive::CsvOutput>((out / "csv").string());
        else if (kind == 2 || kind == 7) {
            auto db = std::make_unique<orv::receive::SqliteOutput>((out / "lote.db").string());
            db->setThreads(options.threads);
            if (kind == 7) {
                orv::receive::SqliteOutput first((out / "lote.db").string());
                first.setThreads(options.threads);
                const std::vector<std::string> tenth(paths.begin(), paths.begin() + paths.size() / 10);
                if (!orv::receive::runBatch(tenth, {&first}, options).output) {
                    state.SkipWithError("a saída falhou");
                    break;
                }
            }
            sink = std::move(db);
        } else if (kind == 3)
            sink = std::make_unique<orv::receive::LabelledOutput>((out / "spss").string(),
                                                                  orv::receive::LabelledFormat::Spss);
        else if (kind == 4)
            sink = std::make_unique<orv::receive::LabelledOutput>((out / "stata").string(),
                                                                  orv::receive::LabelledFormat::Stata);
        else if (kind == 5)
            sink = std::make_unique<orv::receive::HtmlReport>((out / "relatorio").string());
        else if (kind == 6 || kind == 8)
            sink = std::make_unique<IdleSink>(kind == 8);
        std::unique_ptr<Timed> timed = sink ? std::make_unique<Timed>(std::move(sink)) : nullptr;
        std::vector<orv::receive::Sink*> sinks;
        if (timed)
            sinks.push_back(timed.get());
        state.ResumeTiming();
        const auto r = orv::receive::runBatch(paths, sinks, options);
        if (!r.output) {
            state.SkipWithError("a saída falhou");
            break;
        }
        done += r.summary.size();
        if (timed) {
            chunkSeconds += timed->chunkSeconds;
            finishSeconds += timed->finishSeconds;
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(done));
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["chunk_ms"] = 1000 * chunkSeconds / runs;
    state.counters["finish_ms"] = 1000 * finishSeconds / runs;
    fs::remove_all(out);
}
BENCHMARK(BM_LoteOutput)
    ->ArgNames({"saida", "j"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
