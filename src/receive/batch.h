// The receiving end: every received archive read in memory, checked with the
// respondent's own rule sets, and handed in a stable order (sorted by path)
// to the outputs, chunk by chunk, whatever the number of threads.
#pragma once

#include "check/answers.h"
#include "paradox/status.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::receive {

enum class Situation { Ok, Errors, Refused };

// "ok", "erros", "recusado"
const char* situationText(Situation s);

// What one archive gave. Everything but `data` and `messages` is kept for
// the whole run (the summary); those two only until its chunk is written,
// or until it is prepared when no output reads them later.
struct Outcome {
    std::string path; // as found
    std::string sha256;
    std::string numcad, cnpj, formType, name;
    Situation situation = Situation::Refused;
    std::size_t errorCount = 0;
    std::string reason;                 // refusal, or a remark on a readable archive (its name)
    bool duplicate = false;             // another archive of the run carries the same NUMCAD
    bool current = false;               // the latest archive of the run for its NUMCAD (readable only)
    std::int64_t latestEntry = 0;       // the newest entry time in the archive (entry_times.h; 0: none)
    bool nameMatches = true;            // the file name begins as its form type's archive does
    std::vector<std::string> messages;  // as the error list shows them, in its order
    std::optional<check::Answers> data; // the tables (readable archives only)
};

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits: by it a
// received archive is known, whatever the file is called.
std::string sha256Hex(std::string_view bytes);

// Reads and checks one archive given as its bytes (thread-safe).
Outcome processArchive(std::string path, std::string_view bytes);
// The same, reading the file first.
Outcome processFile(const std::string& path);

// Every archive named by the entries: files as given, folders searched
// recursively for names ending in ".zip" in any case; sorted by path, each
// once. Returns "" or the reason an entry cannot be used.
std::string collectArchives(const std::vector<std::string>& entries, std::vector<std::string>& out);

// Block tag and code of a message "Bloco05 Erro: 302 - ...": {"05", "302"}.
std::pair<std::string, std::string> messageParts(std::string_view message);

using paradox::Status;

// What an output made of one outcome ahead of its turn: rows, bytes.
struct Prepared {
    virtual ~Prepared() = default;
    // About the memory this holds, by which the batch bounds its reading ahead.
    virtual std::size_t heldBytes() const { return 0; }
};

// An output of the run. A failed Status stops the run, and abandon() then
// removes what is unfinished.
class Sink {
public:
    virtual ~Sink() = default;
    virtual Status begin() = 0;
    // Called on a worker thread as soon as an outcome is read, for each
    // outcome, while other threads prepare others: so it reads only the
    // outcome and what begin() set up. Returns null when there is nothing to
    // make ahead.
    virtual std::unique_ptr<Prepared> prepare(const Outcome&) const { return nullptr; }
    // Whether chunk() reads the outcomes' `data` and `messages` (or what
    // prepare() made points into them). An output that takes all it needs
    // of them in prepare() says no; when every output does, the batch keeps
    // neither past prepare() and reads the next archive into the same tables.
    virtual bool readsOutcomeData() const { return true; }
    // One chunk, in order; prepared[i] is what prepare() made of outcomes[i].
    // Outcomes keep their data and messages unless no output reads them.
    virtual Status chunk(const std::vector<Outcome>& outcomes,
                         const std::vector<std::unique_ptr<Prepared>>& prepared) = 0;
    // The whole run's summary (no data, no messages), duplicates settled.
    virtual Status finish(const std::vector<Outcome>& summary) = 0;
    virtual void abandon() = 0;
};

// What prepare() made of outcomes[i] for `sink`; for a caller that
// prepared nothing, made now and kept in `own`.
template <class Made>
const Made& preparedFor(const Sink& sink, const std::vector<std::unique_ptr<Prepared>>& prepared, std::size_t i,
                        const Outcome& outcome, std::unique_ptr<Prepared>& own)
{
    if (const auto* made = dynamic_cast<const Made*>(prepared.size() > i ? prepared[i].get() : nullptr))
        return *made;
    own = sink.prepare(outcome);
    return static_cast<const Made&>(*own);
}

struct BatchOptions {
    unsigned threads = 1;
    std::size_t chunkSize = 64;
    // The archives' bytes held in memory at once, raw and inflated, across
    // all threads.
    std::uint64_t bytesInFlight = 256u << 20;
    // About the memory the outcomes read ahead of their chunk's writing may
    // hold (tables and messages kept for the outputs, what prepare() made).
    // The chunk to write next is always read, whatever this says.
    std::uint64_t bytesAhead = 64u << 20;
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Called after each chunk has gone to every output, with the number of
    // chunks written so far (a step for tests that stop a run at a known point).
    std::function<void(std::size_t chunks)> afterChunk;
};

struct BatchResult {
    std::vector<Outcome> summary;
    std::size_t clean = 0, withErrors = 0, refused = 0, duplicates = 0, current = 0;
    Status output; // failed: an output failed and the run stopped
};

BatchResult runBatch(const std::vector<std::string>& paths, const std::vector<Sink*>& sinks,
                     const BatchOptions& options);

} // namespace orv::receive
