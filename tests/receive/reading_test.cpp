// The receiving end's reading of collected archives: a FIFO or a device put
// in an archive's place is refused without waiting on it, and a run whose
// bytes in flight are bounded to almost nothing still reads every archive,
// giving what an unbounded run gives.
#include "receive/batch.h"
#include "testing/received_archives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using paradox_test::TempDir;

// There is no time limit here: opening a FIFO for reading with no writer blocks, so a reader that
// did so would hang the test rather than fail it.
TEST(Reading, RefusesAFifoOrADeviceInAnArchivesPlaceWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("HOSP_1.zip").c_str(), 0600), 0);
    std::vector<std::string> paths = {dir.file("HOSP_1.zip")};
    // Making a device node takes privileges, so other users test the FIFO alone.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(dir.file("HOSP_2.zip").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0); // like /dev/zero
        paths.push_back(dir.file("HOSP_2.zip"));
    }
    const auto r = orv::receive::runBatch(paths, {}, orv::receive::BatchOptions{});
    ASSERT_EQ(r.summary.size(), paths.size());
    for (const auto& o : r.summary) {
        EXPECT_EQ(o.situation, orv::receive::Situation::Refused) << o.path;
        EXPECT_NE(o.reason.find("não é um arquivo comum"), std::string::npos) << o.path << ": " << o.reason;
    }
}

TEST(Reading, ABoundOnTheBytesInFlightChangesNothingButHowManyAreHeld)
{
    TempDir dir;
    std::vector<std::string> paths;
    const char* types[] = {"H", "D", "S"};
    const char* names[] = {"HOSP", "DIAG", "SIMP"};
    // Twelve archives, four of each type. The last digit is i % 10, which keeps the number at ten
    // digits and gives archives 10 and 11 the numbers of 0 and 1, under another form type.
    for (int i = 0; i < 12; ++i) {
        const std::string folder = dir.file("q" + std::to_string(i));
        orv::test::writeQuestionnaire(folder,
                                      orv::test::identified(types[i % 3], "000000010" + std::to_string(i % 10)));
        paths.push_back(dir.file(std::string(names[i % 3]) + "_" + std::to_string(10 + i) + ".zip"));
        paradox_test::writeBytes(paths.back(), orv::test::zipFiles(orv::test::tableFiles(folder)));
    }
    // At 50000 bytes this one file is larger than the two lower bounds tried below, and it is the
    // sole refusal expected.
    paradox_test::writeBytes(dir.file("lixo.zip"), std::string(50000, 'x'));
    paths.push_back(dir.file("lixo.zip"));
    std::sort(paths.begin(), paths.end());

    orv::receive::BatchOptions free;
    // The reference run has one thread and leaves the bound at its default.
    free.threads = 1;
    const auto expected = orv::receive::runBatch(paths, {}, free);
    // The bounds go from less than any archive here, through one that the junk file exceeds on its
    // own, to 1048576 bytes. An archive larger than the bound still has to be read, or the run
    // would never end.
    for (const std::uint64_t bound : {std::uint64_t{1}, std::uint64_t{30000}, std::uint64_t{1} << 20}) {
        orv::receive::BatchOptions held;
        // Eight threads for thirteen files in chunks of four, so that several compete for the
        // bytes allowed.
        held.threads = 8;
        held.chunkSize = 4;
        held.bytesInFlight = bound;
        const auto r = orv::receive::runBatch(paths, {}, held);
        ASSERT_EQ(r.summary.size(), expected.summary.size()) << bound;
        for (std::size_t i = 0; i < r.summary.size(); ++i) {
            const auto& a = r.summary[i];
            const auto& b = expected.summary[i];
            EXPECT_EQ(a.path, b.path);
            EXPECT_EQ(a.situation, b.situation) << a.path << " " << bound;
            // The reason is compared too, so an archive held back by the bound cannot pass as one
            // refused for another cause.
            EXPECT_EQ(a.reason, b.reason) << a.path << " " << bound;
            EXPECT_EQ(a.sha256, b.sha256) << a.path << " " << bound;
            EXPECT_EQ(a.errorCount, b.errorCount) << a.path << " " << bound;
        }
        EXPECT_EQ(r.refused, 1u) << bound;
    }
}

} // namespace
