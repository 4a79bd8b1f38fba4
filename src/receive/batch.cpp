#include "receive/batch.h"

#include "paradox/names.h"

#include "archive/zip_reader.h"
#include "check/run.h"
#include "receive/entry_times.h"
#include "receive/questionnaire.h"
#include "store/schema.h"

#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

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

std::string sha256Hex(std::string_view bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(2 * SHA256_DIGEST_LENGTH, '\0');
    for (std::size_t i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    return out;
}

namespace {

// The bytes that the archives being read may hold in memory at once, raw and
// inflated, whatever the number of threads. A request larger than the whole
// is cut to it, so one archive alone always goes through.
class ByteBudget {
public:
    explicit ByteBudget(std::uint64_t capacity) : capacity_(std::max<std::uint64_t>(capacity, 1)) {}
    std::uint64_t acquire(std::uint64_t n)
    {
        n = std::min(n, capacity_);
        if (tryAcquire(n))
            return n;
        std::unique_lock lock(mutex_);
        ++waiters_;
        freed_.wait(lock, [&] { return tryAcquire(n); });
        --waiters_;
        return n;
    }
    // Without a lock: every thread of the run takes and gives back bytes
    // twice per archive, and a shared lock there is felt at many threads.
    bool tryAcquire(std::uint64_t n)
    {
        std::uint64_t used = used_.load();
        do {
            if (used + n > capacity_)
                return false;
        } while (!used_.compare_exchange_weak(used, used + n));
        return true;
    }
    void release(std::uint64_t n)
    {
        if (n == 0)
            return;
        used_.fetch_sub(n);
        // A waiter counts itself before it looks at the bytes in use, and
        // this looks for waiters after giving the bytes back: one of the two
        // sees the other.
        if (waiters_.load() > 0) {
            {
                std::lock_guard lock(mutex_);
            }
            freed_.notify_all();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    const std::uint64_t capacity_;
    std::atomic<std::uint64_t> used_{0};
    std::atomic<unsigned> waiters_{0};
};

// What one archive holds of the budget, given back when it is done.
struct Held {
    ByteBudget* budget = nullptr;
    std::uint64_t bytes = 0;
    ~Held()
    {
        if (budget)
            budget->release(bytes);
    }
};

// The bytes the needed entries will take once inflated, as the directory
// claims them within the reader's limits (the reader holds them to that).
std::uint64_t inflatedClaim(const archive::Archive& a)
{
    std::uint64_t total = 0;
    for (const archive::Entry& e : a.entries)
        if (neededEntry(e.name))
            total += std::min(e.size, a.limits.maxEntryBytes);
    return std::min(total, a.limits.maxTotalBytes);
}

// A ZIP within the archive reader's limits is at most about 64 MiB.
constexpr std::uint64_t kFileCeiling = (64u << 20) + (1u << 20);

Outcome refusedOutcome(std::string path, std::string reason)
{
    Outcome o;
    o.path = std::move(path);
    o.reason = std::move(reason);
    return o;
}

// The tables are read into `answers` (made when empty), which the outcome
// takes when the archive is readable; a refused archive leaves them to the
// caller for its next one. Messages are kept when `messages` says so.
Outcome check(std::string path, std::string_view bytes, archive::ReadResult read,
              std::optional<check::Answers>& answers, bool messages)
{
    Outcome o;
    o.path = std::move(path);
    o.sha256 = sha256Hex(bytes);
    if (!read.ok) {
        o.reason = read.reason;
        return o;
    }
    o.latestEntry = latestEntryTime(bytes);
    if (!answers)
        answers.emplace();
    const std::string refused = loadQuestionnaire(bytes, read.archive, *answers);
    if (!refused.empty()) {
        o.reason = refused;
        return o;
    }
    // Resolved once: these four are read from every archive.
    static const check::FieldSlot numcad = check::resolveSlot("T_CAD", "NUMCAD"),
                                  cnpj = check::resolveSlot("T_CAD", "V028"),
                                  formType = check::resolveSlot("T_CAD", "TIPO_FORM"),
                                  name = check::resolveSlot("T_CAD", "V021");
    o.numcad = answers->at(numcad);
    o.cnpj = answers->at(cnpj);
    o.formType = answers->at(formType);
    o.name = answers->at(name);

    const char* prefix = archivePrefix(o.formType);
    const std::string base = upper(fs::path(o.path).filename().string());
    o.nameMatches = prefix != nullptr && base.rfind(prefix, 0) == 0;
    if (!o.nameMatches)
        o.reason = prefix
                       ? "nome do arquivo não corresponde ao tipo de formulário " + o.formType + " (" + prefix + ".ZIP)"
                       : "tipo de formulário desconhecido: \"" + o.formType + "\"";

    check::ErrorList list;
    const check::RunResult run = check::runCheck(o.formType, *answers, list);
    if (!run.status) {
        o.reason = "a crítica não pôde ser feita: " + run.status.message();
        return o;
    }
    o.errorCount = list.items().size();
    o.situation = o.errorCount == 0 ? Situation::Ok : Situation::Errors;
    if (messages)
        o.messages = list.items();
    o.data = std::move(answers);
    answers.reset();
    return o;
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

Outcome processFileWithin(const std::string& path, ByteBudget* budget, std::optional<check::Answers>& answers,
                          bool messages)
{
    // Without blocking: a FIFO or a device put in an archive's place would
    // otherwise hang the run; anything but a regular file is refused.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0)
        return refusedOutcome(path, "não foi possível abrir o arquivo: " + std::string(std::strerror(errno)));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return refusedOutcome(path, "não foi possível ler o arquivo");
    if (!S_ISREG(st.st_mode))
        return refusedOutcome(path, "não é um arquivo comum (FIFO, dispositivo ou soquete): não foi lido");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kFileCeiling)
        return refusedOutcome(path, "arquivo grande demais para um questionário");

    Held held{budget, budget ? budget->acquire(size) : 0};
    std::string bytes;
    if (!archive::readWhole(f.fd, bytes, size))
        return refusedOutcome(path, "não foi possível ler o arquivo");
    archive::ReadResult read =
        bytes.empty() ? archive::readArchive(bytes) : archive::readDirectory(bytes, 0, bytes.size());
    if (budget && read.ok) {
        const std::uint64_t claim = inflatedClaim(read.archive);
        if (budget->tryAcquire(claim)) {
            held.bytes += claim;
        } else {
            // Wait holding nothing, then read again: others finish meanwhile.
            std::string().swap(bytes);
            budget->release(held.bytes);
            held.bytes = budget->acquire(size + claim);
            if (!archive::readWhole(f.fd, bytes, size))
                return refusedOutcome(path, "não foi possível ler o arquivo");
            read = archive::readDirectory(bytes, 0, bytes.size());
        }
    }
    return check(path, bytes, std::move(read), answers, messages);
}

} // namespace

Outcome processArchive(std::string path, std::string_view bytes)
{
    archive::ReadResult read =
        bytes.empty() ? archive::readArchive(bytes) : archive::readDirectory(bytes, 0, bytes.size());
    std::optional<check::Answers> answers;
    return check(std::move(path), bytes, std::move(read), answers, true);
}

Outcome processFile(const std::string& path)
{
    std::optional<check::Answers> answers;
    return processFileWithin(path, nullptr, answers, true);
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

namespace {

// About the memory kept tables hold: a place per field and their texts.
std::size_t answersBytes(const check::Answers& answers)
{
    std::size_t total = 0;
    for (const store::TableSchema& t : store::schema()) {
        const int n = check::Answers::columns(t.id);
        total += static_cast<std::size_t>(n) * 2 * sizeof(std::uint32_t);
        for (int c = 0; c < n; ++c)
            total += answers.at(t.id, c).size();
    }
    return total;
}

// Tables given back by written outcomes, for later archives to be read
// into: a run that keeps them for its outputs makes only as many as it
// holds at once, and frees none on the way.
class AnswerPool {
public:
    std::optional<check::Answers> take()
    {
        std::lock_guard lock(mutex_);
        if (free_.empty())
            return std::nullopt;
        std::optional<check::Answers> a(std::move(free_.back()));
        free_.pop_back();
        return a;
    }
    void give(std::vector<check::Answers>& some)
    {
        std::lock_guard lock(mutex_);
        for (check::Answers& a : some)
            free_.push_back(std::move(a));
        some.clear();
    }

private:
    std::mutex mutex_;
    std::vector<check::Answers> free_;
};

// The run's threads live as long as the run. Each takes the next archive in
// path order as long as what the outcomes read ahead of the writing hold
// stays within `bytesAhead`; the chunk to write next is always taken. So no
// thread waits for the slowest archive of a chunk while others could go on,
// and memory stays bounded. The calling thread writes the chunks in order
// and reads archives while the next chunk to write is not complete.
class Pipeline {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Pipeline(const std::vector<std::string>& paths, const std::vector<Sink*>& sinks, std::size_t chunkSize,
             std::uint64_t bytesAhead, ByteBudget& budget)
        : paths_(paths), sinks_(sinks), chunkSize_(chunkSize), bytesAhead_(bytesAhead), budget_(budget),
          keepData_(std::any_of(sinks.begin(), sinks.end(), [](const Sink* s) { return s->readsOutcomeData(); })),
          messages_(!sinks.empty())
    {
        slots_.resize(chunks());
        mustRead_.store(std::min(paths.size(), chunkSize));
    }

    std::size_t chunks() const { return (paths_.size() + chunkSize_ - 1) / chunkSize_; }

    // Reads archives until every one is taken or the run stops.
    void work()
    {
        for (;;) {
            if (const std::size_t i = claim(); i != kNone) {
                process(i);
                continue;
            }
            std::unique_lock lock(mutex_);
            workReady_.wait(lock, [&] { return stopping_.load() || mayTake(next_.load()); });
            if (stopping_.load())
                return;
        }
    }

    // Chunk k once every archive of it is read (helping meanwhile).
    struct Chunk {
        std::vector<Outcome>& outcomes;
        std::vector<std::vector<std::unique_ptr<Prepared>>>& prepared; // by sink, then by outcome
    };
    Chunk complete(std::size_t k)
    {
        armThrough(k * chunkSize_);
        Slot& s = *slots_[k];
        while (s.done.load() < s.n) {
            if (const std::size_t i = claim(); i != kNone) {
                process(i);
                continue;
            }
            // Every archive of this chunk is taken: only wait.
            std::unique_lock lock(mutex_);
            chunkReady_.wait(lock, [&] { return s.done.load() == s.n; });
        }
        return {s.outcomes, s.prepared};
    }

    // Chunk k is written: its outcomes go to the summary without their
    // tables (kept for later archives), messages and prepared rows, and the
    // threads may read further.
    void written(std::size_t k, std::vector<Outcome>& summary)
    {
        std::unique_ptr<Slot> s = std::move(slots_[k]);
        std::vector<check::Answers> back;
        for (Outcome& o : s->outcomes) {
            if (o.data)
                back.push_back(std::move(*o.data));
            o.data.reset();
            o.messages = {};
            summary.push_back(std::move(o));
        }
        pool_.give(back);
        const std::uint64_t held = s->held.load();
        s.reset();
        {
            std::lock_guard lock(mutex_);
            held_.fetch_sub(held);
            mustRead_.store(std::min(paths_.size(), (k + 2) * chunkSize_));
        }
        workReady_.notify_all();
    }

    // No archive is taken any more; those in hand are finished.
    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_.store(true);
        }
        workReady_.notify_all();
    }

private:
    struct Slot {
        std::size_t start = 0, n = 0;
        std::vector<Outcome> outcomes;
        std::vector<std::vector<std::unique_ptr<Prepared>>> prepared;
        std::atomic<std::uint64_t> held{0};           // what its outcomes hold for the outputs
        alignas(64) std::atomic<std::size_t> done{0}; // archives of the chunk read, on a line of its own
    };

    // Archive i may be taken now: it is of the chunk to write next, or the
    // outcomes read ahead hold less than the bound.
    bool mayTake(std::size_t i) const
    {
        return i < paths_.size() && (i < mustRead_.load() || held_.load() <= bytesAhead_);
    }

    // Every chunk up to the one of archive i has its place.
    void armThrough(std::size_t i)
    {
        std::lock_guard lock(armMutex_);
        while (armedEnd_.load() <= i) {
            const std::size_t k = armedEnd_.load() / chunkSize_;
            auto s = std::make_unique<Slot>();
            s->start = k * chunkSize_;
            s->n = std::min(chunkSize_, paths_.size() - s->start);
            s->outcomes.resize(s->n);
            s->prepared.resize(sinks_.size());
            for (auto& p : s->prepared)
                p.resize(s->n);
            slots_[k] = std::move(s);
            armedEnd_.store(std::min(paths_.size(), (k + 1) * chunkSize_));
        }
    }

    // The next archive, or kNone when none may be taken now.
    std::size_t claim()
    {
        std::size_t i = next_.load();
        for (;;) {
            if (stopping_.load() || !mayTake(i))
                return kNone;
            if (i >= armedEnd_.load()) {
                armThrough(i);
                i = next_.load();
                continue;
            }
            if (next_.compare_exchange_weak(i, i + 1))
                return i;
        }
    }

    void process(std::size_t i)
    {
        Slot& s = *slots_[i / chunkSize_];
        // Read before this archive counts as done: once the last one does,
        // the writer may be done with the slot.
        const std::size_t at = i - s.start, n = s.n;
        // The tables this thread read its last archive into, when the
        // outputs did not keep them, or tables a written outcome gave back.
        thread_local std::optional<check::Answers> spare;
        std::optional<check::Answers> answers = keepData_ ? pool_.take() : std::nullopt;
        if (!answers)
            answers.swap(spare);
        Outcome& o = s.outcomes[at];
        o = processFileWithin(paths_[i], &budget_, answers, messages_);
        if (answers)
            spare.swap(answers); // refused: not taken by the outcome
        std::uint64_t held = 0;
        for (std::size_t k = 0; k < sinks_.size(); ++k) {
            auto& made = s.prepared[k][at];
            made = sinks_[k]->prepare(o);
            if (made)
                held += made->heldBytes();
        }
        if (!keepData_) {
            if (o.data)
                spare.swap(o.data);
            o.data.reset();
            o.messages = {};
        } else {
            if (o.data)
                held += answersBytes(*o.data);
            for (const std::string& m : o.messages)
                held += sizeof m + m.capacity();
        }
        if (held != 0) {
            s.held.fetch_add(held);
            held_.fetch_add(held);
        }
        if (s.done.fetch_add(1) + 1 == n) {
            {
                std::lock_guard lock(mutex_);
            }
            chunkReady_.notify_all();
        }
    }

    const std::vector<std::string>& paths_;
    const std::vector<Sink*>& sinks_;
    const std::size_t chunkSize_;
    const std::uint64_t bytesAhead_;
    ByteBudget& budget_;
    const bool keepData_, messages_;
    AnswerPool pool_;
    std::vector<std::unique_ptr<Slot>> slots_; // by chunk, from its first taking to its writing
    std::mutex armMutex_;
    // Apart, so that taking an archive does not disturb the lines the bounds are read from.
    alignas(64) std::atomic<std::size_t> next_{0};
    alignas(64) std::atomic<std::size_t> armedEnd_{0}; // archives below this have their chunk's place
    alignas(64) std::atomic<std::size_t> mustRead_{0}; // the end of the chunk to write next
    std::atomic<std::uint64_t> held_{0};
    std::atomic<bool> stopping_{false};
    alignas(64) std::mutex mutex_;
    std::condition_variable workReady_, chunkReady_;
};

// The helpers joined on every way out.
struct Helpers {
    Pipeline& pipeline;
    std::vector<std::thread> threads;
    ~Helpers()
    {
        pipeline.stop();
        for (auto& t : threads)
            t.join();
    }
};

} // namespace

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

    Status failed;
    if (!paths.empty()) {
        ByteBudget budget(options.bytesInFlight);
        Pipeline pipeline(paths, sinks, chunkSize, options.bytesAhead, budget);
        Helpers helpers{pipeline, {}};
        const std::size_t count = std::min<std::size_t>(threads - 1, paths.size() - 1);
        helpers.threads.reserve(count);
        for (std::size_t t = 0; t < count; ++t)
            helpers.threads.emplace_back([&pipeline] { pipeline.work(); });

        for (std::size_t k = 0; k < pipeline.chunks(); ++k) {
            auto [outcomes, prepared] = pipeline.complete(k);
            Status written;
            for (std::size_t s = 0; s < sinks.size() && written; ++s)
                written = sinks[s]->chunk(outcomes, prepared[s]);
            if (!written) {
                failed = std::move(written); // the helpers stop after the archive in hand
                break;
            }
            pipeline.written(k, result.summary);
            if (options.progress)
                options.progress(result.summary.size(), paths.size());
            if (options.afterChunk)
                options.afterChunk(k + 1);
        }
    }
    if (!failed)
        return stop(std::move(failed));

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
