// `orv lote [-j N] [--csv PASTA] [--sqlite ARQUIVO.db] [--spss PASTA]
// [--stata PASTA] ENTRADA...`: reads every received archive in memory, checks
// it with the rule sets of its form type and gathers all questionnaires into
// the chosen outputs. Exit 0: every archive clean; 1: some archive has
// messages or was refused; 2: usage error or an output could not be written.
#include "cli/commands.h"
#include "receive/batch.h"
#include "receive/csv_output.h"
#include "receive/labelled_output.h"
#include "receive/sqlite_output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orv::cli {

namespace {

constexpr const char* usage =
    "uso: orv lote [-j N] [--csv PASTA] [--sqlite ARQUIVO.db] [--spss PASTA] [--stata PASTA] ENTRADA...";

// More threads than this only add memory and contention.
constexpr unsigned kMaxThreads = 64;

bool parseCount(const std::string& text, unsigned& out)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<unsigned>(std::stoul(text));
    return out > 0;
}

int envInt(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

std::string clock(double seconds)
{
    const long s = std::lround(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

// One line redrawn in place on a terminal: archives done of total, rate, time left.
void drawProgress(std::ostream& err, std::size_t done, std::size_t total, double elapsed)
{
    constexpr int width = 30;
    const double part = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(part * width);
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0;
    err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << done << "/" << total << "  "
        << std::lround(rate) << " arq/s  restam " << clock(left) << "   " << std::flush;
}

std::string seconds(double s)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    std::string t = buf;
    for (char& c : t)
        if (c == '.')
            c = ',';
    return t;
}

} // namespace

int lote(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // libzip turns every entry's DOS time into local time; with TZ unset the C
    // library looks at /etc/localtime again on each call, under a lock that
    // all threads share. Naming the same zone once keeps it loaded.
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    std::string csv, sqlite, spss, stata;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return false;
            target = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "-j") {
            std::string n;
            ok = value(n) && parseCount(n, threads);
        } else if (a.rfind("-j", 0) == 0 && a.size() > 2) {
            ok = parseCount(a.substr(2), threads);
        } else if (a == "--csv") {
            ok = value(csv);
        } else if (a == "--sqlite") {
            ok = value(sqlite);
        } else if (a == "--spss") {
            ok = value(spss);
        } else if (a == "--stata") {
            ok = value(stata);
        } else if (!a.empty() && a[0] == '-') {
            err << "orv lote: opção desconhecida: " << a << "\n" << usage << "\n";
            return 2;
        } else {
            entries.push_back(a);
        }
        if (!ok) {
            err << "orv lote: valor inválido para " << a << "\n" << usage << "\n";
            return 2;
        }
    }
    if (threads > kMaxThreads) {
        err << "orv lote: -j aceita de 1 a " << kMaxThreads << " linhas de execução (foi dado " << threads << ")\n"
            << usage << "\n";
        return 2;
    }
    if (entries.empty()) {
        err << "orv lote: nenhum arquivo ou pasta foi dado\n" << usage << "\n";
        return 2;
    }
    std::vector<std::string> paths;
    if (const std::string e = receive::collectArchives(entries, paths); !e.empty()) {
        err << "orv lote: " << e << "\n";
        return 2;
    }

    std::vector<std::unique_ptr<receive::Sink>> outputs;
    if (!csv.empty())
        outputs.push_back(std::make_unique<receive::CsvOutput>(csv));
    receive::SqliteOutput* db = nullptr;
    if (!sqlite.empty()) {
        auto s = std::make_unique<receive::SqliteOutput>(sqlite);
        db = s.get();
        outputs.push_back(std::move(s));
    }
    if (!spss.empty())
        outputs.push_back(std::make_unique<receive::LabelledOutput>(spss, receive::LabelledFormat::Spss));
    if (!stata.empty())
        outputs.push_back(std::make_unique<receive::LabelledOutput>(stata, receive::LabelledFormat::Stata));
    if (db != nullptr)
        db->setStopAfterChunks(envInt("ORV_RECEIVE_STOP_AFTER_CHUNKS"));
    std::vector<receive::Sink*> sinks;
    for (auto& o : outputs)
        sinks.push_back(o.get());

    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    receive::BatchOptions options;
    options.threads = threads;
    if (const int chunk = envInt("ORV_RECEIVE_CHUNK"); chunk > 0)
        options.chunkSize = static_cast<std::size_t>(chunk);
    else
        options.chunkSize = std::clamp<std::size_t>(16 * std::size_t{threads}, 64, 1024);
    const bool bar = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    if (bar)
        options.progress = [&](std::size_t done, std::size_t total) { drawProgress(err, done, total, elapsed()); };

    const receive::BatchResult r = receive::runBatch(paths, sinks, options);
    if (bar)
        err << "\n";
    if (!r.outputError.empty()) {
        err << "orv lote: " << r.outputError << "\n";
        return 2;
    }
    const double time = elapsed();
    const double rate = time > 0 ? static_cast<double>(r.summary.size()) / time : 0;
    out << "Arquivos lidos: " << r.summary.size() << "; sem erros: " << r.clean << "; com erros: " << r.withErrors
        << "; recusados: " << r.refused << "; duplicados: " << r.duplicates << "; tempo: " << seconds(time) << " s; "
        << std::lround(rate) << " arquivos/s\n";
    return r.withErrors == 0 && r.refused == 0 ? 0 : 1;
}

} // namespace orv::cli
