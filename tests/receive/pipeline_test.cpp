// How a run hands its archives to the outputs, whatever the number of
// threads and the size of a chunk: every chunk whole and in path order, each
// outcome prepared once with its tables, and an output that fails stops the
// run with every output abandoned and nothing written after it.
#include "receive/batch.h"
#include "testing/received_archives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

namespace {

using orv::receive::Outcome;
using orv::receive::Prepared;
using orv::receive::Status;
using paradox_test::TempDir;

// 30 archives: real questionnaires of the three form types and a few files
// that are not archives, so that refused and read outcomes mix in a chunk.
struct Received {
    // Must outlive every run, since each path kept below points into this directory.
    TempDir dir;
    std::vector<std::string> paths;
    Received()
    {
        const char* types[] = {"H", "D", "S"};
        const char* names[] = {"HOSP", "DIAG", "SIMP"};
        std::vector<std::string> zips;
        for (int t = 0; t < 3; ++t) {
            const std::string work = dir.file(std::string("q") + types[t]);
            // One questionnaire per form type, numbered 0000000110, 0000000111 and 0000000112. It
            // is zipped once and then written under several names, so archives of the same type
            // hold the same bytes.
            orv::test::writeQuestionnaire(work, orv::test::identified(types[t], "00000001" + std::to_string(10 + t)));
            zips.push_back(orv::test::zipFiles(orv::test::tableFiles(work)));
        }
        for (int i = 0; i < 30; ++i) {
            const std::string name = std::string(names[i % 3]) + "_" + std::to_string(100 + i) + ".zip";
            paths.push_back(dir.file(name));
            // i % 7 == 3 holds for 3, 10, 17 and 24, so four files are plain text, spread over the
            // three name prefixes. The first test counts on exactly these four being refused. Name
            // and content share the index i % 3, so a prefix never stands on another type's
            // questionnaire.
            paradox_test::writeBytes(paths.back(), i % 7 == 3 ? std::string(100, 'x') : zips[i % 3]);
        }
        // The loop makes HOSP_100, DIAG_101, SIMP_102 and so on, while the tests compare what the
        // outputs receive with this vector. Sorting puts the DIAG names first; with three digits
        // in every number, text order is also number order within a prefix.
        std::sort(paths.begin(), paths.end());
    }
};

// Built on first use and then shared by the tests, which spares writing the archives again. A test
// that changed these files or paths would alter what the later ones see.
Received& received()
{
    static Received r;
    return r;
}

// Carries the path of the outcome it was made from, so that chunk() can tell whether it was paired
// with the right one.
struct Mark : Prepared {
    std::string path;
    // A fixed size, far above the single byte that the memory-bound test allows.
    std::size_t heldBytes() const override { return 1000; }
};

// Records what reaches it; fails the chunk numbered `failAt` (1-based) when set.
class Recorder : public orv::receive::Sink {
public:
    // The default 0 stands for an output that never fails, as chunk() counts from 1.
    explicit Recorder(std::size_t failAt = 0, bool readsData = true) : failAt_(failAt), readsData_(readsData) {}
    Status begin() override { return {}; }
    bool readsOutcomeData() const override { return readsData_; }
    std::unique_ptr<Prepared> prepare(const Outcome& o) const override
    {
        // This method is const, so what it writes is mutable, and atomic so that calls from
        // several threads at once still add up.
        prepares.fetch_add(1);
        // A refused archive may lack tables, so just the ones that were read are held to having
        // them.
        if (o.situation != orv::receive::Situation::Refused && !o.data)
            preparedWithoutData = true;
        // One outcome with messages is enough to raise this flag; it shows that messages do get
        // this far, not that every outcome has some.
        if (!o.messages.empty())
            preparedWithMessages = true;
        auto m = std::make_unique<Mark>();
        m->path = o.path;
        return m;
    }
    Status chunk(const std::vector<Outcome>& outcomes, const std::vector<std::unique_ptr<Prepared>>& prepared) override
    {
        // Counted before the comparison with failAt_, which makes the chunk numbers start at 1.
        ++chunks;
        // How many outcomes had been prepared when this chunk arrived. Less the outcomes handed
        // over so far, it tells how far the reading has run ahead.
        preparedAtChunk.push_back(prepares.load());
        if (abandoned)
            afterAbandon = true;
        sizes.push_back(outcomes.size());
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            order.push_back(outcomes[i].path);
            // The cast gives null for a missing Prepared as well as for one of another type, and
            // at() throws if there are fewer of them than outcomes. The path then catches a swap
            // within the chunk.
            const auto* m = dynamic_cast<const Mark*>(prepared.at(i).get());
            if (m == nullptr || m->path != outcomes[i].path)
                mismatched = true;
            if (outcomes[i].situation != orv::receive::Situation::Refused && !outcomes[i].data)
                withoutData = true;
            // Not the opposite of withoutData: a chunk with tables in some outcomes and none in
            // others raises both flags. A test that expects exactly one of them thus also rules
            // out the mixture.
            if (outcomes[i].data || !outcomes[i].messages.empty())
                withData = true;
        }
        // Placed after the recording, so the failing chunk is itself counted and its paths are in
        // order.
        if (failAt_ != 0 && chunks == failAt_)
            return Status::error(Status::Code::IoError, "disco cheio");
        return {};
    }
    Status finish(const std::vector<Outcome>& summary) override
    {
        // Stays 0 unless finish() is called, as the runs here have 30 outcomes to sum up.
        finished = summary.size();
        return {};
    }
    void abandon() override
    {
        // The flag lets chunk() notice a late call, and the counter shows an output abandoned
        // twice.
        abandoned = true;
        ++abandons;
    }

    mutable std::atomic<std::size_t> prepares{0};
    mutable std::atomic<bool> preparedWithoutData{false}, preparedWithMessages{false};
    std::size_t chunks = 0, abandons = 0, finished = 0;
    std::vector<std::size_t> sizes, preparedAtChunk;
    std::vector<std::string> order;
    bool mismatched = false, withoutData = false, withData = false, abandoned = false, afterAbandon = false;

private:
    std::size_t failAt_;
    bool readsData_;
};

TEST(Pipeline, EveryChunkReachesTheOutputsWholeAndInPathOrderWhateverTheThreads)
{
    const auto& paths = received().paths;
    // The 30 archives make 30, 8, 5 and 1 chunks for these sizes, so there are cases with more
    // threads than chunks and one where a single chunk is never filled.
    for (const unsigned threads : {1u, 2u, 5u, 16u})
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{4}, std::size_t{7}, std::size_t{64}}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", chunk " + std::to_string(chunk));
            // Two outputs alike, to see that the second gets just what the first gets.
            Recorder a, b;
            orv::receive::BatchOptions options;
            options.threads = threads;
            options.chunkSize = chunk;
            std::vector<std::size_t> progress, steps;
            // The callbacks append without a lock, so this test relies on their being called one
            // at a time.
            options.progress = [&](std::size_t done, std::size_t total) {
                EXPECT_EQ(total, paths.size());
                progress.push_back(done);
            };
            options.afterChunk = [&](std::size_t n) { steps.push_back(n); };
            const auto r = orv::receive::runBatch(paths, {&a, &b}, options);
            ASSERT_TRUE(r.output) << r.output.message();
            for (const Recorder* s : {&a, &b}) {
                EXPECT_EQ(s->order, paths);
                // As many calls as paths; together with the pairing check this means one Prepared
                // per archive and output.
                EXPECT_EQ(s->prepares.load(), paths.size());
                EXPECT_FALSE(s->mismatched);
                EXPECT_FALSE(s->withoutData);
                EXPECT_EQ(s->finished, paths.size());
                EXPECT_EQ(s->abandons, 0u);
                ASSERT_FALSE(s->sizes.empty());
                // Written as k + 1 < size to leave out the last chunk, which may be short, without
                // subtracting from an unsigned size.
                for (std::size_t k = 0; k + 1 < s->sizes.size(); ++k)
                    EXPECT_EQ(s->sizes[k], chunk) << k;
                // The last chunk takes what the full ones leave: with chunks of 7 the sizes are 7,
                // 7, 7, 7 and 2, that is 30 - 7 * 4.
                EXPECT_EQ(s->sizes.back(), paths.size() - chunk * (s->sizes.size() - 1));
            }
            ASSERT_EQ(steps.size(), a.chunks);
            for (std::size_t k = 0; k < steps.size(); ++k) {
                EXPECT_EQ(steps[k], k + 1);
                // The count grows by whole chunks and is capped at the total: 7, 14, 21, 28, 30
                // for chunks of 7.
                EXPECT_EQ(progress[k], std::min(paths.size(), (k + 1) * chunk));
            }
            ASSERT_EQ(r.summary.size(), paths.size());
            for (std::size_t i = 0; i < paths.size(); ++i)
                EXPECT_EQ(r.summary[i].path, paths[i]);
            EXPECT_EQ(r.refused, 4u); // the files that are not archives
        }
}

TEST(Pipeline, WithNoOutputTheSummaryAndTheProgressKeepThePathOrder)
{
    const auto& paths = received().paths;
    orv::receive::BatchOptions one;
    one.threads = 1;
    // With an output the tables are kept for it; without, they are not, and
    // the summary must not tell the difference.
    Recorder recorder;
    // The reference run: one thread, the default chunk size and an output that reads the tables.
    // The runs below differ from it in all three.
    const auto expected = orv::receive::runBatch(paths, {&recorder}, one);
    ASSERT_TRUE(expected.output);
    for (const unsigned threads : {2u, 5u, 16u})
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", chunk " + std::to_string(chunk));
            orv::receive::BatchOptions options;
            options.threads = threads;
            options.chunkSize = chunk;
            std::vector<std::size_t> progress;
            options.progress = [&](std::size_t done, std::size_t) { progress.push_back(done); };
            const auto r = orv::receive::runBatch(paths, {}, options);
            ASSERT_EQ(r.summary.size(), paths.size());
            for (std::size_t i = 0; i < paths.size(); ++i) {
                EXPECT_EQ(r.summary[i].path, paths[i]);
                EXPECT_EQ(r.summary[i].situation, expected.summary[i].situation) << paths[i];
                EXPECT_EQ(r.summary[i].sha256, expected.summary[i].sha256) << paths[i];
                EXPECT_EQ(r.summary[i].errorCount, expected.summary[i].errorCount) << paths[i];
                EXPECT_EQ(r.summary[i].reason, expected.summary[i].reason) << paths[i];
                EXPECT_EQ(r.summary[i].numcad, expected.summary[i].numcad) << paths[i];
                EXPECT_EQ(r.summary[i].formType, expected.summary[i].formType) << paths[i];
                EXPECT_EQ(r.summary[i].name, expected.summary[i].name) << paths[i];
                EXPECT_FALSE(r.summary[i].data) << paths[i];
            }
            // Division rounded up, one call per chunk: (30 + 6) / 7 gives 5, and chunks of 1 give
            // 30.
            ASSERT_EQ(progress.size(), (paths.size() + chunk - 1) / chunk);
            for (std::size_t k = 0; k < progress.size(); ++k)
                EXPECT_EQ(progress[k], std::min(paths.size(), (k + 1) * chunk));
            EXPECT_EQ(r.clean + r.withErrors, expected.clean + expected.withErrors);
        }
}

TEST(Pipeline, AFailedOutputStopsTheRunAndEveryOutputIsAbandoned)
{
    const auto& paths = received().paths;
    for (const unsigned threads : {1u, 3u, 16u})
        for (const std::size_t failAt : {std::size_t{1}, std::size_t{3}, std::size_t{15}}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", failing chunk " + std::to_string(failAt));
            // The failing output stands between two others, to tell those served before it from
            // those served after it.
            Recorder first, failing(failAt), last;
            orv::receive::BatchOptions options;
            options.threads = threads;
            options.chunkSize = 2;
            std::size_t steps = 0;
            options.afterChunk = [&](std::size_t) { ++steps; };
            const auto r = orv::receive::runBatch(paths, {&first, &failing, &last}, options);
            EXPECT_FALSE(r.output);
            EXPECT_EQ(r.output.message(), "disco cheio");
            // The failing output is abandoned too, once like the others, and finish() is not
            // reached on any of the three.
            for (const Recorder* s : {&first, &failing, &last}) {
                EXPECT_EQ(s->abandons, 1u);
                EXPECT_FALSE(s->afterAbandon);
                EXPECT_EQ(s->finished, 0u);
            }
            EXPECT_EQ(first.chunks, failAt);
            EXPECT_EQ(failing.chunks, failAt);
            EXPECT_EQ(last.chunks, failAt - 1); // the outputs after the failing one never see its chunk
            // The step callback counts chunks that every output has taken, so the failing one is
            // left out.
            EXPECT_EQ(steps, failAt - 1);
        }
}

TEST(Pipeline, TablesAndMessagesReachChunksOnlyWhenAnOutputReadsThemThere)
{
    const auto& paths = received().paths;
    struct Case {
        bool firstReads, secondReads, chunksSeeData;
    };
    // One output that reads the tables is enough to keep them for both, because the outputs are
    // handed the same outcomes. The case of both reading is the default of Recorder, used by the
    // first test.
    for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}})
        for (const unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::to_string(c.firstReads) + std::to_string(c.secondReads) + ", threads " +
                         std::to_string(threads));
            Recorder a(0, c.firstReads), b(0, c.secondReads);
            orv::receive::BatchOptions options;
            options.threads = threads;
            options.chunkSize = 4;
            const auto r = orv::receive::runBatch(paths, {&a, &b}, options);
            ASSERT_TRUE(r.output) << r.output.message();
            for (const Recorder* s : {&a, &b}) {
                EXPECT_EQ(s->order, paths);
                EXPECT_FALSE(s->mismatched);
                // prepare() always sees the tables and the messages.
                EXPECT_FALSE(s->preparedWithoutData.load());
                EXPECT_TRUE(s->preparedWithMessages.load()); // the questionnaires are mostly blank
                // These two lines together ask for all or nothing: either the read outcomes keep
                // their tables, or no outcome carries tables or messages.
                EXPECT_EQ(s->withData, c.chunksSeeData);
                EXPECT_EQ(s->withoutData, !c.chunksSeeData);
            }
            // Whatever the outputs keep, the summary is the same.
            Recorder reference;
            const auto expected = orv::receive::runBatch(paths, {&reference}, {});
            ASSERT_EQ(r.summary.size(), expected.summary.size());
            for (std::size_t i = 0; i < paths.size(); ++i) {
                EXPECT_EQ(r.summary[i].errorCount, expected.summary[i].errorCount) << paths[i];
                EXPECT_EQ(r.summary[i].numcad, expected.summary[i].numcad) << paths[i];
                EXPECT_FALSE(r.summary[i].data) << paths[i];
                EXPECT_TRUE(r.summary[i].messages.empty()) << paths[i];
            }
        }
}

TEST(Pipeline, ReadingAheadStopsAtTheMemoryBoundButTheNextChunkIsAlwaysRead)
{
    const auto& paths = received().paths;
    for (const unsigned threads : {2u, 5u, 16u})
        for (const bool readsData : {false, true}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + (readsData ? ", tables kept" : ""));
            Recorder a(0, readsData);
            orv::receive::BatchOptions options;
            options.threads = threads;
            options.chunkSize = 3;
            options.bytesAhead = 1; // less than one outcome holds
            const auto r = orv::receive::runBatch(paths, {&a}, options);
            ASSERT_TRUE(r.output) << r.output.message();
            // The order is complete although a single outcome already passes the bound; a run that
            // waited for room before reading the next chunk would hang here.
            EXPECT_EQ(a.order, paths);
            // When chunk k is handed over, the archives read beyond it are
            // at most one per thread, taken at a moment nothing was held.
            ASSERT_EQ(a.preparedAtChunk.size(), (paths.size() + 2) / 3);
            // The first chunk may come with at most 3 + threads outcomes prepared, 5 with two
            // threads, and the second with 6 + threads. A reader that ignored the bound could have
            // prepared many more by then.
            for (std::size_t k = 0; k < a.preparedAtChunk.size(); ++k)
                EXPECT_LE(a.preparedAtChunk[k], (k + 1) * options.chunkSize + threads) << k;
        }
}

} // namespace
