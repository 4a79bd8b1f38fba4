#include "receive/batch.h"

#include "paradox/names.h"

#include "archive/zip_reader.h"
#include "check/run.h"
#include "receive/entry_times.h"
#include "receive/questionnaire.h"
#include "receive/sha256.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>

namespace orv::receive {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string_view s) { return paradox::upperCase(s); }

// The archive name each form type's submission writes.
const char* archivePrefix(std::string_view type)
{
    if (type == "H")
        return "HOSP";
    if (type == "D")
        return "DIAG";
    if (type == "S")
        return "SIMP";
    return nullptr;
}

bool isZipName(const fs::path& p) { return upper(p.extension().string()) == ".ZIP"; }

} // namespace

const char* situationText(Situation s)
{
    switch (s) {
    case Situation::Ok:
        return "ok";
    case Situation::Errors:
        return "erros";
    case Situation::Refused:
        break;
    }
    return "recusado";
}

Outcome processArchive(std::string path, std::string_view bytes)
{
    Outcome o;
    o.path = std::move(path);
    o.sha256 = sha256Hex(bytes);

    archive::ReadOptions options;
    options.inflate = neededEntry;
    const archive::ReadResult read = archive::readArchive(bytes, options);
    if (!read.ok) {
        o.reason = read.reason;
        return o;
    }
    o.latestEntry = latestEntryTime(bytes);
    o.data.emplace();
    const std::string refused = loadQuestionnaire(read.archive, *o.data);
    if (!refused.empty()) {
        o.reason = refused;
        o.data.reset();
        return o;
    }
    o.numcad = o.data->textIn("T_CAD", "NUMCAD");
    o.cnpj = o.data->textIn("T_CAD", "V028");
    o.formType = o.data->textIn("T_CAD", "TIPO_FORM");
    o.name = o.data->textIn("T_CAD", "V021");

    const char* prefix = archivePrefix(o.formType);
    const std::string base = upper(fs::path(o.path).filename().string());
    o.nameMatches = prefix != nullptr && base.rfind(prefix, 0) == 0;
    if (!o.nameMatches)
        o.reason = prefix
                       ? "nome do arquivo não corresponde ao tipo de formulário " + o.formType + " (" + prefix + ".ZIP)"
                       : "tipo de formulário desconhecido: \"" + o.formType + "\"";

    check::ErrorList list;
    const check::RunResult run = check::runCheck(o.formType, *o.data, list);
    if (!run.fault) {
        o.reason = "a crítica não pôde ser feita: " + run.fault.message();
        o.data.reset();
        return o;
    }
    o.messages = list.items();
    o.errorCount = o.messages.size();
    o.situation = o.messages.empty() ? Situation::Ok : Situation::Errors;
    return o;
}

Outcome processFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        Outcome o;
        o.path = path;
        o.reason = "não foi possível abrir o arquivo";
        return o;
    }
    // A ZIP within the archive reader's limits is at most about 64 MiB.
    constexpr std::size_t ceiling = (64u << 20) + (1u << 20);
    std::string bytes;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size <= ceiling)
        bytes.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    bool tooBig = false, failed = false;
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
        bytes.append(buffer, got);
        if (bytes.size() > ceiling) {
            tooBig = true;
            break;
        }
        if (got < sizeof buffer) {
            failed = std::ferror(f) != 0;
            break;
        }
    }
    std::fclose(f);
    if (tooBig || failed) {
        Outcome o;
        o.path = path;
        o.reason = tooBig ? "arquivo grande demais para um questionário" : "não foi possível ler o arquivo";
        return o;
    }
    return processArchive(path, bytes);
}

std::string collectArchives(const std::vector<std::string>& entries, std::vector<std::string>& out)
{
    out.clear();
    for (const std::string& e : entries) {
        std::error_code ec;
        const auto st = fs::status(e, ec);
        if (ec || !fs::exists(st))
            return "entrada não encontrada: " + e;
        if (fs::is_directory(st)) {
            fs::recursive_directory_iterator it(e, fs::directory_options::skip_permission_denied, ec), end;
            if (ec)
                return "pasta ilegível: " + e;
            for (; it != end; it.increment(ec)) {
                if (ec)
                    return "pasta ilegível: " + e;
                if (it->is_regular_file(ec) && isZipName(it->path()))
                    out.push_back(it->path().lexically_normal().string());
            }
        } else if (fs::is_regular_file(st)) {
            out.push_back(fs::path(e).lexically_normal().string());
        } else {
            // A FIFO or a device would block or never end.
            return "não é um arquivo comum nem uma pasta: " + e;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return {};
}

std::pair<std::string, std::string> messageParts(std::string_view m)
{
    std::pair<std::string, std::string> parts;
    if (m.rfind("Bloco", 0) == 0) {
        const auto end = m.find(' ', 5);
        parts.first = std::string(m.substr(5, end == std::string_view::npos ? std::string_view::npos : end - 5));
    }
    const auto at = m.find("Erro: ");
    if (at != std::string_view::npos) {
        std::size_t i = at + 6;
        while (i < m.size() && std::isalnum(static_cast<unsigned char>(m[i])))
            parts.second += m[i++];
    }
    return parts;
}

BatchResult runBatch(const std::vector<std::string>& paths, const std::vector<Sink*>& sinks,
                     const BatchOptions& options)
{
    BatchResult result;
    auto stop = [&](Status why) {
        result.output = std::move(why);
        for (Sink* t : sinks)
            t->abandon();
        return result;
    };
    for (Sink* s : sinks)
        if (Status st = s->begin(); !st)
            return stop(std::move(st));
    const unsigned threads = std::max(1u, options.threads);
    const std::size_t chunkSize = std::max<std::size_t>(1, options.chunkSize);
    result.summary.reserve(paths.size());

    // Two chunks in flight: while the calling thread writes one, the helpers
    // read, check and prepare the next for every output; the calling thread
    // joins them when it is done.
    struct Job {
        std::size_t start = 0, n = 0;
        std::vector<Outcome> outcomes;
        std::vector<std::vector<std::unique_ptr<Prepared>>> prepared; // by sink, then by outcome
        std::atomic<std::size_t> next{0};
        void work(const std::vector<std::string>& all, const std::vector<Sink*>& sinks)
        {
            for (std::size_t i; (i = next.fetch_add(1)) < n;) {
                outcomes[i] = processFile(all[start + i]);
                for (std::size_t s = 0; s < sinks.size(); ++s)
                    prepared[s][i] = sinks[s]->prepare(outcomes[i]);
            }
        }
    };
    Job jobs[2];
    auto prepare = [&](Job& job, std::size_t start) {
        job.start = start;
        job.n = std::min(chunkSize, paths.size() - start);
        job.outcomes.assign(job.n, Outcome{});
        job.prepared.resize(sinks.size());
        for (auto& p : job.prepared) {
            p.clear();
            p.resize(job.n);
        }
        job.next = 0;
    };
    auto helpers = [&](Job& job, unsigned count) {
        std::vector<std::thread> pool;
        count = std::min<unsigned>(count, static_cast<unsigned>(job.n));
        pool.reserve(count);
        for (unsigned t = 0; t < count; ++t)
            pool.emplace_back([&job, &paths, &sinks] { job.work(paths, sinks); });
        return pool;
    };

    if (!paths.empty()) {
        prepare(jobs[0], 0);
        auto pool = helpers(jobs[0], threads - 1);
        jobs[0].work(paths, sinks);
        for (auto& t : pool)
            t.join();
    }
    for (std::size_t k = 0; k * chunkSize < paths.size(); ++k) {
        Job& current = jobs[k % 2];
        Job& upcoming = jobs[(k + 1) % 2];
        const std::size_t nextStart = (k + 1) * chunkSize;
        std::vector<std::thread> pool;
        if (nextStart < paths.size()) {
            prepare(upcoming, nextStart);
            pool = helpers(upcoming, threads > 1 ? threads - 1 : 0);
        }
        Status written;
        for (std::size_t s = 0; s < sinks.size() && written; ++s)
            written = sinks[s]->chunk(current.outcomes, current.prepared[s]);
        if (!written) {
            upcoming.next = upcoming.n; // the helpers stop after the archive in hand
            for (auto& t : pool)
                t.join();
            return stop(std::move(written));
        }
        for (auto& p : current.prepared)
            p.clear();
        for (Outcome& o : current.outcomes) {
            o.data.reset();
            o.messages.clear();
            o.messages.shrink_to_fit();
            result.summary.push_back(std::move(o));
        }
        if (options.progress)
            options.progress(current.start + current.n, paths.size());
        if (options.afterChunk)
            options.afterChunk(k + 1);
        if (nextStart < paths.size())
            upcoming.work(paths, sinks);
        for (auto& t : pool)
            t.join();
    }

    // Per NUMCAD: how many readable archives carry it, and which is the
    // latest by its own entry times, then by path.
    std::map<std::string, std::pair<std::size_t, std::size_t>> seen; // numcad -> (count, latest)
    for (std::size_t i = 0; i < result.summary.size(); ++i) {
        const Outcome& o = result.summary[i];
        if (o.situation == Situation::Refused || o.numcad.empty())
            continue;
        auto [it, fresh] = seen.try_emplace(o.numcad, 0, i);
        ++it->second.first;
        const Outcome& best = result.summary[it->second.second];
        if (!fresh && std::tie(o.latestEntry, o.path) > std::tie(best.latestEntry, best.path))
            it->second.second = i;
    }
    for (std::size_t i = 0; i < result.summary.size(); ++i) {
        Outcome& o = result.summary[i];
        const bool counted = o.situation != Situation::Refused && !o.numcad.empty();
        o.duplicate = counted && seen[o.numcad].first > 1;
        o.current = counted && seen[o.numcad].second == i;
        result.duplicates += o.duplicate ? 1 : 0;
        result.current += o.current ? 1 : 0;
        switch (o.situation) {
        case Situation::Ok:
            ++result.clean;
            break;
        case Situation::Errors:
            ++result.withErrors;
            break;
        case Situation::Refused:
            ++result.refused;
            break;
        }
    }
    for (Sink* s : sinks)
        if (Status st = s->finish(result.summary); !st)
            return stop(std::move(st));
    return result;
}

} // namespace orv::receive
