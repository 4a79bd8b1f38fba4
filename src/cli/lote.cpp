// `orv lote [-j N] [--csv PASTA] [--sqlite ARQUIVO.db] [--spss PASTA]
// [--stata PASTA] [--relatorio PASTA] ENTRADA...`: reads every received
// archive in memory, checks it with the rule sets of its form type and
// gathers all questionnaires into the chosen outputs. Exit 0: every archive clean; 1: some archive has
// messages or was refused; 2: usage error or an output could not be written.
#include "cli/commands.h"
#include "cli/lote_hook.h"
#include "paradox/pending_file.h"
#include "receive/batch.h"
#include "receive/csv_output.h"
#include "receive/html_report.h"
#include "receive/labelled_output.h"
#include "receive/sqlite_output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <sched.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orv::cli {

namespace {

// The one hook shared by setLoteHook and lote. It is built on first use and starts empty, which is
// why lote tests it before calling it.
LoteHook& loteHook()
{
    static LoteHook hook;
    return hook;
}

// Every output of the run: its option and how it is made from the option's value.
struct Output {
    const char* flag;
    std::function<std::unique_ptr<receive::Sink>(const std::string& value)> make;
};

// The table is built once and never changes, so the address of an entry identifies an output for
// the whole run. lote relies on this: it finds repeated options and sorts the chosen outputs by
// comparing these addresses, which makes the order of the entries here the order of the sinks.
const std::vector<Output>& outputs()
{
    static const std::vector<Output> table{
        {"--csv", [](const std::string& v) { return std::make_unique<receive::CsvOutput>(v); }},
        {"--sqlite", [](const std::string& v) { return std::make_unique<receive::SqliteOutput>(v); }},
        {"--spss",
         [](const std::string& v) {
             return std::make_unique<receive::LabelledOutput>(v, receive::LabelledFormat::Spss);
         }},
        {"--stata",
         [](const std::string& v) {
             return std::make_unique<receive::LabelledOutput>(v, receive::LabelledFormat::Stata);
         }},
        {"--relatorio", [](const std::string& v) { return std::make_unique<receive::HtmlReport>(v); }},
    };
    return table;
}

// More threads than this only add memory and contention.
constexpr unsigned kMaxThreads = 64;

// The cores this process may run on (a taskset or a container's share),
// which may be fewer than the machine has.
unsigned usableCores()
{
    // The call can fail, for instance when the kernel's mask is larger than cpu_set_t. The
    // fallback then counts the machine's threads, and since hardware_concurrency may answer 0 when
    // it does not know, the result is kept at 1 or more.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Accepts one to four decimal digits and nothing else, so stoul can neither throw nor overflow and
// a sign or blank is refused. "0" is refused too, though `out` has been overwritten by then.
// "9999" passes: the upper limit is checked by lote, which can name it in its message.
bool parseCount(const std::string& text, unsigned& out)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<unsigned>(std::stoul(text));
    return out > 0;
}

// Minutes and seconds, rounded to the nearest second: 125.4 gives "2:05". There is no hour field,
// so 3700 gives "61:40".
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
    // An empty batch counts as complete, which avoids dividing by zero. `done` must not exceed
    // `total`: both the blanks of the bar and the archives left are unsigned and would wrap.
    // Example: 15 of 60 after 5 s gives 0.25, so 7 marks and 23 blanks, a rate of 3 per second and
    // 45 / 3 = 15 s left, shown as "0:15".
    const double part = total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(part * width);
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const double left = rate > 0 ? static_cast<double>(total - done) / rate : 0;
    // The carriage return goes back over the previous drawing without clearing it; the blanks at
    // the end cover what a slightly longer line left behind. The flush is needed because no
    // newline is written.
    err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << done << "/" << total << "  "
        << std::lround(rate) << " arq/s  restam " << clock(left) << "   " << std::flush;
}

// Two decimals with the comma of Portuguese: 2.5 gives "2,50".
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

// Replaces the hook for later calls of lote; an empty function removes it.
void setLoteHook(LoteHook hook) { loteHook() = std::move(hook); }

const char* loteUsage()
{
    return "orv lote [-j N] [--csv PASTA] [--sqlite ARQUIVO.db] [--spss PASTA] [--stata PASTA] "
           "[--relatorio PASTA] ENTRADA...";
}

const char* loteHelp()
{
    return "Confere e consolida os arquivos de entrega recebidos. ENTRADA é um arquivo .zip ou uma pasta,\n"
           "percorrida com as subpastas. Saída 0: todos sem erros; 1: algum com erros ou recusado;\n"
           "2: uso incorreto ou uma saída que não pôde ser gravada.\n"
           "\n"
           "  -j N               número de linhas de execução (padrão: os núcleos disponíveis ao processo)\n"
           "  --csv PASTA        resumo.csv, erros.csv e um arquivo por tabela (RFC 4180, UTF-8).\n"
           "                     Um texto que começa com =, +, -, @, TAB ou CR ganha um apóstrofo\n"
           "                     na frente, para que a planilha não o execute como fórmula; os números\n"
           "                     ficam como estão. \"duplicado\" e \"vigente\" valem para esta execução.\n"
           "  --sqlite ARQUIVO   banco SQLite: arquivos, erros e uma tabela por tabela do questionário;\n"
           "                     o texto exato. Um arquivo lido de novo substitui as suas linhas;\n"
           "                     \"duplicado\" e \"vigente\" valem para o banco inteiro, e as visões\n"
           "                     vigentes_T_... trazem só o arquivo vigente de cada NUMCAD.\n"
           "  --spss PASTA       um .sav por tabela e resumo.sav, com rótulos; o texto exato\n"
           "  --stata PASTA      um .dta por tabela e resumo.dta, com rótulos; o texto exato\n"
           "  --relatorio PASTA  relatorio.html: o lote numa página, com gráficos, sem acesso à rede";
}

int lote(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The default is clamped to the limit, so a machine with 128 usable cores gets 64 threads,
    // whereas an explicit -j above the limit is refused further down.
    unsigned threads = std::clamp(usableCores(), 1u, kMaxThreads);
    std::vector<std::pair<const Output*, std::string>> chosen;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it again
        // as an entry. The word is taken even when it begins with a dash; only a missing or empty
        // one fails.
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
            // The joined form, as in "-j8". Any longer word beginning with -j lands here, so "-jx"
            // is reported as an invalid value and not as an unknown option.
            ok = parseCount(a.substr(2), threads);
        } else if (const auto o =
                       std::find_if(outputs().begin(), outputs().end(), [&](const Output& x) { return a == x.flag; });
                   o != outputs().end()) {
            std::string v;
            ok = value(v);
            // Given twice, the last one counts.
            const auto same = std::find_if(chosen.begin(), chosen.end(), [&](const auto& c) { return c.first == &*o; });
            if (same != chosen.end())
                same->second = v;
            else
                chosen.emplace_back(&*o, v);
        } else if (!a.empty() && a[0] == '-') {
            err << "orv lote: opção desconhecida: " << a << "\n";
            return usageError;
        } else {
            entries.push_back(a);
        }
        if (!ok) {
            err << "orv lote: valor inválido para " << a << "\n";
            return usageError;
        }
    }
    // Checked after the loop, so when -j is repeated only the last value is held against the
    // limit.
    if (threads > kMaxThreads) {
        err << "orv lote: -j aceita de 1 a " << kMaxThreads << " linhas de execução (foi dado " << threads << ")\n";
        return usageError;
    }
    if (entries.empty()) {
        err << "orv lote: nenhum arquivo ou pasta foi dado\n";
        return usageError;
    }
    std::vector<std::string> paths;
    // An empty string means success. This comes before the outputs are made, so an entry that
    // cannot be collected ends the run without constructing a single sink.
    if (const std::string e = receive::collectArchives(entries, paths); !e.empty()) {
        err << "orv lote: " << e << "\n";
        return 2;
    }

    // Outputs in the table's order, whatever the command line's.
    std::sort(chosen.begin(), chosen.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // `made` owns the outputs and `sinks` holds plain pointers to them in the same order. Growth
    // of `made` moves the owners, not the objects, so the pointers stay valid; `made` has to
    // outlive the batch.
    std::vector<std::unique_ptr<receive::Sink>> made;
    std::vector<receive::Sink*> sinks;
    for (const auto& [output, value] : chosen)
        sinks.push_back(made.emplace_back(output->make(value)).get());
    // A stopped run removes what its outputs left half made.
    paradox::files::installSignalCleanup();

    // The clock starts after the archives were collected and the outputs constructed, so the
    // reported time and rate leave those steps out.
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    receive::BatchOptions options;
    options.threads = threads;
    // The database's rows are written by as many threads as the reading.
    for (receive::Sink* s : sinks)
        if (auto* db = dynamic_cast<receive::SqliteOutput*>(s))
            db->setThreads(threads);
    // Sixteen archives per thread, held between 64 and 1024: 2 threads would give 32 and get 64, 8
    // give 128, and the maximum of 64 threads just reaches 1024.
    options.chunkSize = std::clamp<std::size_t>(16 * std::size_t{threads}, 64, 1024);
    // The bar needs both the process's own error stream and a terminal behind it. A caller with
    // its own stream, or a redirection to a file, gets no carriage returns in its text.
    const bool bar = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    // The callback holds references to locals of this function, so it must not be called after
    // lote returns.
    if (bar)
        options.progress = [&](std::size_t done, std::size_t total) { drawProgress(err, done, total, elapsed()); };
    // Called after every option is set, so the hook sees the final values and its changes to them
    // reach the batch.
    if (loteHook())
        loteHook()(options, sinks);

    const receive::BatchResult r = receive::runBatch(paths, sinks, options);
    // Leaves the redrawn line, so that an error message or the shell's prompt does not start on
    // top of it.
    if (bar)
        err << "\n";
    // A failed output takes precedence over the archives' own results: no summary is printed and
    // the status is 2 even if every archive was clean.
    if (!r.output) {
        err << "orv lote: " << r.output.message() << "\n";
        return 2;
    }
    const double time = elapsed();
    const double rate = time > 0 ? static_cast<double>(r.summary.size()) / time : 0;
    out << "Arquivos lidos: " << r.summary.size() << "; sem erros: " << r.clean << "; com erros: " << r.withErrors
        << "; recusados: " << r.refused << "; duplicados: " << r.duplicates << "; tempo: " << seconds(time) << " s; "
        << std::lround(rate) << " arquivos/s\n";
    // Duplicates are counted in the summary but do not by themselves change the status.
    return r.withErrors == 0 && r.refused == 0 ? 0 : 1;
}

} // namespace orv::cli
